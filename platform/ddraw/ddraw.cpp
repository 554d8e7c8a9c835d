// DirectDraw over the shared frame buffer. The surfaces' "lost" state follows the device's
// surface epoch: the daemon bumps it when the display loses its surfaces (a rotation, or
// `phonesim ctl display lose-surface`), and a surface made or restored under an older
// epoch is lost. Lock reads the epoch from the device's state page, without a round trip;
// each Unlock counts a presented frame on the device's frames page.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ce.h"
#include "ddraw/ddraw_view.h"
#include "display/device_config.h"
#include "display/display_internal.h"
#include "ipc/device_page.h"

namespace {

// Gives programs direct access to the frame buffer through one primary surface. DirectDrawCreate
// makes the DirectDraw object, which must be given a cooperative level before it creates the
// surface. Lock describes the panel's memory as turned by the current orientation, and the program
// then draws straight into it, with no copy made here. Object and surface point at each other
// without counting references, so each one's Release has to undo the link. A surface whose epoch
// no longer matches the daemon's refuses Lock until it is restored.
struct DirectDrawImpl;

struct SurfaceImpl : IDirectDrawSurface {
  ULONG refs = 1;
  // Not a counted reference. Null once the DirectDraw object is gone, which makes the surface lost
  // for good.
  DirectDrawImpl* owner;
  DWORD caps;
  uint32_t epoch;
  // Depth of nested Locks, so that only the last Unlock counts a frame.
  int locks = 0;

  SurfaceImpl(DirectDrawImpl* o, DWORD c, uint32_t e) : owner(o), caps(c), epoch(e) {}
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPRECT rect) override;
  HRESULT IsLost() override;
  HRESULT Restore() override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
  void Describe(LPDDSURFACEDESC desc, int orientation, bool withMemory);
};

struct DirectDrawImpl : IDirectDraw {
  ULONG refs = 1;
  bool cooperative = false;
  // Not counted either: a surface takes itself out in its Release. CreateSurface refuses a second
  // one while this isn't empty.
  std::vector<SurfaceImpl*> surfaces;

  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    if (--refs) return refs;
    // Surfaces the program still holds outlive their DirectDraw, as lost orphans.
    for (SurfaceImpl* s : surfaces) s->owner = nullptr;
    delete this;
    return 0;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD) override {
    cooperative = true;
    return DD_OK;
  }
  HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) override;
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, void* outer) override;
  HRESULT RestoreAllSurfaces() override {
    // Asked once before any epoch is changed, so a failure leaves the surfaces as they were.
    platform::DisplayState s;
    if (!platform::QueryDisplayState(s)) return DDERR_GENERIC;
    for (SurfaceImpl* sf : surfaces) sf->epoch = s.surfaceEpoch;
    return DD_OK;
  }
};

// Callers may pass either of two structure sizes. Describe relies on this check, since it clears
// as many bytes as dwSize allows.
bool DescSizeOk(const DDSURFACEDESC* d) {
  return d && (d->dwSize == sizeof(DDSURFACEDESC) || d->dwSize == DDSURFACEDESC_DEVICE_SIZE);
}

void FillCaps(LPDDCAPS c) {
  DWORD size = c->dwSize;
  memset(c, 0, sizeof *c);
  c->dwSize = size;
  c->dwCaps = DDCAPS_BLT;
  c->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
  const platform::DeviceConfig& cfg = platform::Config();
  // Free memory plus one 16-bit screen: with the default 480x800 panel, 4194304 + 768000 = 4962304
  // bytes.
  c->dwVidMemTotal = cfg.vidMemFree + (DWORD)cfg.width * cfg.height * 2;
  c->dwVidMemFree = cfg.vidMemFree;
}

HRESULT DirectDrawImpl::GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) {
  if (!driverCaps && !helCaps) return DDERR_INVALIDPARAMS;
  // Both sizes are checked before either structure is filled, so a refused call changes nothing.
  if ((driverCaps && driverCaps->dwSize != sizeof(DDCAPS)) || (helCaps && helCaps->dwSize != sizeof(DDCAPS)))
    return DDERR_INVALIDPARAMS;
  if (driverCaps) FillCaps(driverCaps);
  if (helCaps) FillCaps(helCaps);
  return DD_OK;
}

HRESULT DirectDrawImpl::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* out, void* outer) {
  if (!out || outer || !DescSizeOk(desc) || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  DWORD caps = desc->ddsCaps.dwCaps;
  if (!(caps & DDSCAPS_PRIMARYSURFACE)) return DDERR_UNSUPPORTED;
  if (!cooperative) return DDERR_NOCOOPERATIVELEVELSET;
  // Releasing the surface empties the list, after which a new primary can be made.
  if (!surfaces.empty()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const platform::DeviceConfig& cfg = platform::Config();
  // Applies only when video memory is asked for by name. A 480x800 panel needs 768000 bytes free.
  if ((caps & DDSCAPS_VIDEOMEMORY) && cfg.vidMemFree < (unsigned)cfg.width * cfg.height * 2)
    return DDERR_OUTOFMEMORY;
  platform::DisplayState s;
  if (!platform::QueryDisplayState(s) || !platform::FrameBufferAddress()) return DDERR_GENERIC;
  if (!(caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY))) caps |= DDSCAPS_VIDEOMEMORY;
  // Starts under the current epoch, so a new surface isn't lost until the daemon next bumps it.
  SurfaceImpl* sf = new SurfaceImpl(this, caps, s.surfaceEpoch);
  surfaces.push_back(sf);
  *out = sf;
  return DD_OK;
}

ULONG SurfaceImpl::Release() {
  if (--refs) return refs;
  if (owner) {
    auto& v = owner->surfaces;
    // Without this the owner would keep a dangling pointer and later write through it in Release
    // or RestoreAllSurfaces.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  delete this;
  return 0;
}

// Width, height and pitches are those of the turned screen. For a 480x800 panel in orientation 1
// that is 800x480, with lXPitch -960 and lPitch 2: a step right goes up one panel row, and a step
// down goes one pixel to the right.
void SurfaceImpl::Describe(LPDDSURFACEDESC d, int orientation, bool withMemory) {
  const platform::DeviceConfig& cfg = platform::Config();
  platform::SurfaceView v = platform::ViewOfPanel(cfg.width, cfg.height, orientation);
  // Saved because the memset wipes it; the size also limits the clearing, so a shorter structure
  // isn't overrun.
  DWORD size = d->dwSize;
  memset(d, 0, size == sizeof(DDSURFACEDESC) ? sizeof(DDSURFACEDESC) : DDSURFACEDESC_DEVICE_SIZE);
  d->dwSize = size;
  d->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_XPITCH | DDSD_PIXELFORMAT;
  d->dwWidth = (DWORD)v.width;
  d->dwHeight = (DWORD)v.height;
  d->lPitch = (LONG)v.pitch;
  d->lXPitch = (LONG)v.xPitch;
  d->ddsCaps.dwCaps = caps;
  d->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  d->ddpfPixelFormat.dwFlags = DDPF_RGB;
  d->ddpfPixelFormat.dwRGBBitCount = 16;
  if (cfg.rgb555) {
    d->ddpfPixelFormat.dwRBitMask = 0x7C00;
    d->ddpfPixelFormat.dwGBitMask = 0x03E0;
  } else {
    d->ddpfPixelFormat.dwRBitMask = 0xF800;
    d->ddpfPixelFormat.dwGBitMask = 0x07E0;
  }
  d->ddpfPixelFormat.dwBBitMask = 0x001F;
  if (withMemory) {
    d->dwFlags |= DDSD_LPSURFACE | DDSD_SURFACESIZE;
    // firstPixel counts pixels and the address is a uint16_t pointer, so no factor of 2 belongs
    // here. In orientation 1 on 480x800 it is 799 * 480 = 383520.
    d->lpSurface = platform::FrameBufferAddress() + v.firstPixel;
    d->dwSurfaceSize = (DWORD)cfg.width * cfg.height * 2;
  }
}

HRESULT SurfaceImpl::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD, HANDLE) {
  if (rect || !DescSizeOk(desc)) return DDERR_INVALIDPARAMS;
  // One query gives both the epoch to compare and the orientation to describe. The pitches may
  // differ at the next Lock, so a program shouldn't keep them across a rotation.
  platform::DisplayState s;
  if (!platform::QueryDisplayState(s)) return DDERR_GENERIC;
  if (!owner || s.surfaceEpoch != epoch) return DDERR_SURFACELOST;
  Describe(desc, s.orientation, true);
  locks++;
  return DD_OK;
}

HRESULT SurfaceImpl::Unlock(LPRECT) {
  if (locks == 0) return DDERR_NOTLOCKED;
  // A frame is on the screen: the device's frame count (a shared page, nothing sent).
  if (--locks == 0) wire::CountFrame();
  return DD_OK;
}

HRESULT SurfaceImpl::IsLost() {
  platform::DisplayState s;
  if (!platform::QueryDisplayState(s)) return DDERR_GENERIC;
  return (!owner || s.surfaceEpoch != epoch) ? DDERR_SURFACELOST : DD_OK;
}

HRESULT SurfaceImpl::Restore() {
  if (!owner) return DDERR_SURFACELOST;
  platform::DisplayState s;
  if (!platform::QueryDisplayState(s)) return DDERR_GENERIC;
  // Taking the current epoch is all a restore needs, as the pixels live in the shared frame buffer
  // and not in the surface.
  epoch = s.surfaceEpoch;
  return DD_OK;
}

HRESULT SurfaceImpl::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  if (!DescSizeOk(desc)) return DDERR_INVALIDPARAMS;
  platform::DisplayState s;
  if (!platform::QueryDisplayState(s)) return DDERR_GENERIC;
  // Works on a lost surface too, and gives no memory pointer; that comes only from Lock.
  Describe(desc, s.orientation, false);
  return DD_OK;
}

}  // namespace

HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* dd, void* outer) {
  if (!dd || guid || outer) return DDERR_INVALIDPARAMS;
  *dd = nullptr;
  if (!platform::Config().ddraw) return DDERR_UNSUPPORTED;
  platform::DisplayState s;
  if (!platform::QueryDisplayState(s)) return DDERR_GENERIC;
  *dd = new DirectDrawImpl();
  return DD_OK;
}
