// A minimal DirectDraw over the device's frame buffer: one primary surface, in system or
// "video" memory (both are the shared frame buffer), that reports the strides of the
// screen as the current orientation shows it. Objects are plain C++ classes with the
// method names and results the drawing programs use; Release frees them at count 0.
//
// Rotated views (Wp x Hp = the panel's portrait size): Lock gives lpSurface at the panel
// pixel that is the top-left of the turned screen, and steps that may be negative:
//   orientation 0: lXPitch 2,      lPitch 2*Wp,   lpSurface at (0, 0)
//   orientation 1: lXPitch -2*Wp,  lPitch 2,      lpSurface at (0, Hp-1)
//   orientation 2: lXPitch -2,     lPitch -2*Wp,  lpSurface at (Wp-1, Hp-1)
//   orientation 4: lXPitch 2*Wp,   lPitch -2,     lpSurface at (Wp-1, 0)
// dwWidth x dwHeight are those of the turned screen.
//
// A surface becomes lost when the device loses its surfaces (a rotation, or
// `phonesim ctl display lose-surface`): Lock then fails with DDERR_SURFACELOST and IsLost
// says so, until Restore or IDirectDraw::RestoreAllSurfaces.
#pragma once

#include "cetypes.h"

#define DD_OK S_OK
#define DD_FALSE S_FALSE
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_INVALIDOBJECT ((HRESULT)0x88760082)
#define DDERR_NOCOOPERATIVELEVELSET ((HRESULT)0x887600D4)
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_PRIMARYSURFACEALREADYEXISTS ((HRESULT)0x88760234)
#define DDERR_NOTLOCKED ((HRESULT)0x887602B2)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AE)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2)
#define DDERR_WRONGMODE ((HRESULT)0x8876024B)

// Cooperative levels (SetCooperativeLevel flags); 0 is the normal level.
#define DDSCL_NORMAL 0x00000000
#define DDSCL_FULLSCREEN 0x00000001

// DDSCAPS.dwCaps
#define DDSCAPS_PRIMARYSURFACE 0x00000040
#define DDSCAPS_SYSTEMMEMORY 0x00000080
#define DDSCAPS_VIDEOMEMORY 0x00000100
#define DDSCAPS_FLIP 0x00000008
#define DDSCAPS_BACKBUFFER 0x00000004

// DDSURFACEDESC.dwFlags
#define DDSD_CAPS 0x00000001
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_XPITCH 0x00000010
#define DDSD_PIXELFORMAT 0x00001000
#define DDSD_LPSURFACE 0x00000800
#define DDSD_SURFACESIZE 0x00080000

// DDPIXELFORMAT.dwFlags
#define DDPF_RGB 0x00000040

// Lock flags (accepted; the surface is always ready at once).
#define DDLOCK_WAITNOTBUSY 0x00000008
#define DDLOCK_DISCARD 0x00000004
#define DDLOCK_READONLY 0x00000001
#define DDLOCK_WRITEONLY 0x00000002

struct DDSCAPS {
  DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

// 108 bytes on the device (32-bit pointer); callers set dwSize to sizeof(DDSURFACEDESC)
// or to the device's 108, both accepted.
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;   // bytes from one row of the view to the next (may be negative)
  LONG lXPitch;  // bytes from one pixel of the view to the next (may be negative)
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
  DWORD dwSurfaceSize;
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;
#define DDSURFACEDESC_DEVICE_SIZE 108

// dwCaps: the driver's capability bits (DDCAPS_BLT ...); ddsCaps.dwCaps: the kinds of
// surface that can be made (DDSCAPS_PRIMARYSURFACE, _SYSTEMMEMORY, _VIDEOMEMORY).
#define DDCAPS_BLT 0x00000040
struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DWORD dwPalCaps;
  DDSCAPS ddsCaps;
  DWORD dwReserved[8];
};
typedef DDCAPS* LPDDCAPS;

struct IDirectDrawSurface {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // rect must be NULL (the whole surface). Fills lpSurface, lPitch, lXPitch, dwWidth,
  // dwHeight, ddpfPixelFormat and ddsCaps of desc (dwSize must be set).
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(LPRECT rect) = 0;
  // DD_OK, or DDERR_SURFACELOST.
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;

 protected:
  virtual ~IDirectDrawSurface() = default;
};
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

struct IDirectDraw {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) = 0;
  // Only the primary surface (DDSD_CAPS with DDSCAPS_PRIMARYSURFACE) can be made, once per
  // DirectDraw object while it lives. outer must be NULL.
  virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, void* outer) = 0;
  virtual HRESULT RestoreAllSurfaces() = 0;

 protected:
  virtual ~IDirectDraw() = default;
};
typedef IDirectDraw* LPDIRECTDRAW;

// guid must be NULL (the display driver); outer NULL. Fails with DDERR_UNSUPPORTED when
// the device has no DirectDraw (ddraw.dll absent).
HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* dd, void* outer);
typedef HRESULT (*LPDIRECTDRAWCREATE)(GUID*, LPDIRECTDRAW*, void*);
