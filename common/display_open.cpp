// Opening the display: the raw frame buffer escape and DirectDraw's primary surface.

#include "display_open.h"

#include "ce.h"
#include "utils.h"

namespace {

// Entry points come back as FARPROC; going through void (*)() says the cast is meant.
template <class F>
F EntryPoint(HMODULE module, const WCHAR* name) {
  // A missing export gives null, which callers must test before calling through it.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddressW(module, name)));
}

// Keeps a more precise error already set by the system. This works because both openers clear the
// last error first.
void FailWith(DWORD fallback) {
  if (GetLastError() == 0) SetLastError(fallback);
}

// FORMAT_565 or FORMAT_555 for a 16-bit RGB surface with those masks, else 0.
int SurfacePixelFormat(const DDSURFACEDESC& desc) {
  const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  // The masks mean something only when both flags are set. Both accepted layouts have blue in the
  // low five bits, so a surface with red and blue exchanged is refused here.
  if (!(desc.dwFlags & DDSD_PIXELFORMAT) || !(pf.dwFlags & DDPF_RGB) || pf.dwRGBBitCount != 16 || pf.dwBBitMask != 0x001F)
    return 0;
  if (pf.dwRBitMask == 0xF800 && pf.dwGBitMask == 0x07E0) return FORMAT_565;
  if (pf.dwRBitMask == 0x7C00 && pf.dwGBitMask == 0x03E0) return FORMAT_555;
  return 0;
}

// The surface goes before the object that created it. The pointers are cleared so that a repeated
// call does nothing and a later attempt starts afresh.
void ReleaseDirectDrawObjects(DisplayEngine& d) {
  if (d.primarySurface) {
    d.primarySurface->Release();
    d.primarySurface = nullptr;
  }
  if (d.directDraw) {
    d.directDraw->Release();
    d.directDraw = nullptr;
  }
}

}  // namespace

bool OpenRawBuffer(DisplayEngine& d) {
  SetLastError(0);
  HDC dc = GetDC(d.window);
  RawFrameBufferInfo info = {};
  const int result = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof(info), reinterpret_cast<LPSTR>(&info));
  ReleaseDC(d.window, dc);
  // Only a positive result is success: 0 is "not supported", negative "bad arguments".
  if (result <= 0 || !info.pFramePointer) {
    FailWith(ERROR_NOT_SUPPORTED);
    return false;
  }
  if (info.wFormat != FORMAT_565 && info.wFormat != FORMAT_555) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  // The engine's fields are written only from here on, after every check has passed, so a failed
  // attempt leaves them untouched for the DirectDraw fallback.
  d.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  d.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  d.frameXStride = info.cxStride;
  d.frameYStride = info.cyStride;
  d.frameBuffer = static_cast<uint8_t*>(info.pFramePointer);
  SetDisplayPixelFormat(d, info.wFormat == FORMAT_565);
  return true;
}

bool OpenDirectDraw(DisplayEngine& d) {
  SetLastError(0);
  d.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  d.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (!d.ddrawLibrary) d.ddrawLibrary = LoadLibraryW(u"ddraw.dll");
  if (!d.ddrawLibrary) {
    FailWith(ERROR_MOD_NOT_FOUND);
    return false;
  }
  auto create = EntryPoint<LPDIRECTDRAWCREATE>(d.ddrawLibrary, u"DirectDrawCreate");
  if (!create) {
    FailWith(ERROR_PROC_NOT_FOUND);
    return false;
  }
  HRESULT hr = create(nullptr, &d.directDraw, nullptr);
  if (FAILED(hr) || !d.directDraw) {
    d.directDraw = nullptr;
    SetLastError((DWORD)hr);
    return false;
  }
  d.directDraw->SetCooperativeLevel(d.window, DDSCL_NORMAL);

  DDCAPS caps = {};
  caps.dwSize = sizeof(caps);
  hr = d.directDraw->GetCaps(&caps, nullptr);
  DWORD memoryKind = 0;
  // Bytes for one screen at 16 bits per pixel, 153600 for 240 x 320. The 64-bit product cannot
  // overflow, and a negative size counts as 0.
  const uint64_t need = 2ull * (uint64_t)(d.screenWidth > 0 ? d.screenWidth : 0) *
                        (uint64_t)(d.screenHeight > 0 ? d.screenHeight : 0);
  if (SUCCEEDED(hr)) {
    // Video memory is preferred when a whole screen still fits into it; otherwise system memory is
    // used if the driver offers it.
    if ((caps.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) && caps.dwVidMemFree >= need)
      memoryKind = DDSCAPS_VIDEOMEMORY;
    else if (caps.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY)
      memoryKind = DDSCAPS_SYSTEMMEMORY;
  }
  // A failed GetCaps also ends here, since memoryKind is then still 0.
  if (!memoryKind || !(caps.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)) {
    SetLastError(FAILED(hr) ? (DWORD)hr : ERROR_NOT_SUPPORTED);
    ReleaseDirectDrawObjects(d);
    return false;
  }

  d.surfaceDesc = {};
  // DirectDraw checks dwSize to recognise the structure, so it has to be set again after the
  // clearing.
  d.surfaceDesc.dwSize = sizeof(d.surfaceDesc);
  d.surfaceDesc.dwFlags = DDSD_CAPS;
  d.surfaceDesc.ddsCaps.dwCaps = memoryKind | DDSCAPS_PRIMARYSURFACE;
  hr = d.directDraw->CreateSurface(&d.surfaceDesc, &d.primarySurface, nullptr);
  if (FAILED(hr) || !d.primarySurface) {
    d.primarySurface = nullptr;
    SetLastError((DWORD)hr);
    ReleaseDirectDrawObjects(d);
    return false;
  }

  // This lock draws nothing: it has the driver fill surfaceDesc with the address, pitches and
  // pixel format read below. Flip takes a lock of its own for each frame.
  hr = d.primarySurface->Lock(nullptr, &d.surfaceDesc, DDLOCK_WAITNOTBUSY, nullptr);
  if (FAILED(hr) || !d.surfaceDesc.lpSurface) {
    SetLastError(FAILED(hr) ? (DWORD)hr : ERROR_INVALID_DATA);
    ReleaseDirectDrawObjects(d);
    return false;
  }
  d.frameYStride = d.surfaceDesc.lPitch;
  d.frameXStride = d.surfaceDesc.lXPitch;
  d.frameBuffer = static_cast<uint8_t*>(d.surfaceDesc.lpSurface);
  d.primarySurface->Unlock(nullptr);
  // The back buffer is copied to the surface as it stands, so it must be drawn in the
  // surface's own format: RGB565 or RGB555 by its masks; anything else is refused, as the
  // raw buffer refuses an unknown format, so the engine can try the other way in.
  const int format = SurfacePixelFormat(d.surfaceDesc);
  if (!format) {
    SetLastError(ERROR_NOT_SUPPORTED);
    ReleaseDirectDrawObjects(d);
    return false;
  }
  SetDisplayPixelFormat(d, format == FORMAT_565);
  return true;
}

// Turns a surface whose strides run backwards into one that starts at the panel's top left pixel
// with positive steps. It must run while bufXStep and bufYStep still hold the frame strides; when
// both are positive nothing changes.
void NormaliseDirectDrawStrides(DisplayEngine& d) {
  const int32_t xs = d.bufXStep, ys = d.bufYStep;
  if (xs < 0 && ys < 0) {
    d.bufXStep = -xs;
    d.bufYStep = -ys;
    // The address is that of the last pixel. With 240 x 320 and strides -2 and -480 it moves back
    // 320 * 480 - 2 = 153598 bytes.
    d.frameBuffer -= (ptrdiff_t)d.screenHeight * -ys - -xs;
  } else if (xs < 0) {
    // Here x runs up the panel, so width and height change places. A 320 x 240 screen with strides
    // -480 and 2 becomes 240 x 320 with rows of 480 bytes, and the address moves up 319 rows from
    // the bottom left pixel.
    int32_t t = d.screenWidth;
    d.screenWidth = d.screenHeight;
    d.screenHeight = t;
    d.bufXStep = 2;
    d.bufYStep = -xs;
    d.frameBuffer -= (ptrdiff_t)(d.screenHeight - 1) * d.bufYStep;
  } else if (ys < 0) {
    int32_t t = d.screenWidth;
    d.screenWidth = d.screenHeight;
    d.screenHeight = t;
    d.bufXStep = 2;
    d.bufYStep = xs;
    // Here the address is the top right pixel: with strides 480 and -2 and a swapped width of 240,
    // it moves back 478 bytes.
    d.frameBuffer -= (ptrdiff_t)2 * d.screenWidth - 2;
  }
}

int ReadDisplayOrientation() { return GetDisplayOrientation(); }

// The library is optional: without it the pointers stay null and the keys are handled through
// AllKeys. The names are the decorated C++ exports and must match exactly.
void OpenHardwareKeys(DisplayEngine& d) {
  if (d.gxLibrary) return;
  d.gxLibrary = LoadLibraryW(u"GX.dll");
  if (!d.gxLibrary) return;
  d.gxOpenInput = EntryPoint<int (*)()>(d.gxLibrary, u"?GXOpenInput@@YAHXZ");
  d.gxCloseInput = EntryPoint<int (*)()>(d.gxLibrary, u"?GXCloseInput@@YAHXZ");
}

void CloseHardwareKeys(DisplayEngine& d) {
  if (d.gxLibrary) FreeLibrary(d.gxLibrary);
  // The entry points lie inside the unloaded library, so they are cleared with it.
  d.gxLibrary = nullptr;
  d.gxOpenInput = nullptr;
  d.gxCloseInput = nullptr;
}

void CloseDirectDraw(DisplayEngine& d) {
  if (d.mode != DirectDraw) return;
  // The objects' code lives in the library, so they must be released before it is freed.
  ReleaseDirectDrawObjects(d);
  if (d.ddrawLibrary) FreeLibrary(d.ddrawLibrary);
  d.ddrawLibrary = nullptr;
}

bool LockPrimary(DisplayEngine& d) {
  if (!d.primarySurface) return false;
  d.surfaceDesc.dwSize = sizeof(d.surfaceDesc);
  // Discarding lets the driver drop the old content, so the whole frame has to be written under
  // this lock, as Present does. A lost surface is restored and tried once more; only a true result
  // is to be paired with UnlockPrimary.
  HRESULT hr = d.primarySurface->Lock(nullptr, &d.surfaceDesc, DDLOCK_DISCARD, nullptr);
  if (hr == DDERR_SURFACELOST && d.directDraw && SUCCEEDED(d.directDraw->RestoreAllSurfaces()))
    hr = d.primarySurface->Lock(nullptr, &d.surfaceDesc, DDLOCK_DISCARD, nullptr);
  return SUCCEEDED(hr);
}

void UnlockPrimary(DisplayEngine& d) {
  if (d.primarySurface) d.primarySurface->Unlock(nullptr);
}

// Does nothing for the raw buffer or an in-memory engine. Restoring brings back the surface
// memory, not its picture, which the next Flip writes again.
void RestoreSurfaces(DisplayEngine& d) {
  if (d.mode != DirectDraw || !d.primarySurface || !d.directDraw) return;
  if (d.primarySurface->IsLost() == DDERR_SURFACELOST) d.directDraw->RestoreAllSurfaces();
}
