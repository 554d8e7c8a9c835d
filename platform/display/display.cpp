// The display calls of the CE-shaped API: metrics, orientation and the driver escapes.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "cedisplay.h"
#include "cekernel.h"
#include "display/device_config.h"
#include "display/display_internal.h"
#include "display/hw_ops.h"
#include "ipc/device_page.h"

namespace platform {

// Answers the display questions of programs and of the other platform code. Fixed facts such as
// size and density come from the device configuration, while orientation, surface epoch and panel
// power belong to the daemon and are asked for each time. Changes go to the daemon as requests and
// aren't stored here. The pixels are reached through one shared mapping of the device's
// framebuffer file.
int DeviceDpi() { return Config().dpi; }
int DevicePanelWidth() { return Config().width; }
int DevicePanelHeight() { return Config().height; }

bool QueryDisplayState(DisplayState& out) {
  // The daemon keeps its display state on the state page: no round trip (every DirectDraw
  // Lock asks), while the connection stands.
  if (const wire::DevicePage* p = wire::DevicePageOfDevice(); p && wire::Connected()) {
    out.orientation = (int)wire::PageLoad(p->orientation);
    out.surfaceEpoch = wire::PageLoad(p->surfaceEpoch);
    out.panelPower = (int)wire::PageLoad(p->panelPower);
    return true;
  }
  // Without the page or the connection, the daemon is asked directly. The fields must be read in
  // the order it writes them: orientation, epoch, power.
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpDisplayState, wire::Writer(), reply)) return false;
  wire::Reader r(reply);
  out.orientation = (int)r.u32();
  out.surfaceEpoch = r.u32();
  out.panelPower = (int)r.u32();
  // out has been written by now even if the reply was short, so callers may use it only on true.
  return !r.failed();
}

int DeviceOrientation() {
  DisplayState s;
  // A failed query looks the same as the upright orientation; callers that must tell them apart
  // use QueryDisplayState.
  return QueryDisplayState(s) ? s.orientation : 0;
}

uint16_t* FrameBufferAddress() {
  // Mapped once per device root (a test process moves from one device to the next); an
  // earlier mapping stays, since pointers into it may still be held.
  // Never destroyed, so programs' own static objects can still draw at exit.
  static std::mutex lock;
  static std::string& mappedRoot = *new std::string;
  static uint16_t* mapped = nullptr;
  std::lock_guard<std::mutex> lk(lock);
  std::string root = DeviceRootOfProcess();
  if (root.empty()) return nullptr;
  // Testing mapped as well means a failed attempt is tried again at the next call.
  if (root == mappedRoot && mapped) return mapped;
  // Cleared before the attempt, so a failure can't leave the previous device's pixels paired with
  // the new root.
  mapped = nullptr;
  mappedRoot = root;
  const DeviceConfig& c = Config();
  size_t bytes = (size_t)c.width * c.height * 2;
  std::string path = root + "/framebuffer";
  int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) {
    fprintf(stderr, "display: cannot open %s\n", path.c_str());
    return nullptr;
  }
  struct stat st;
  // Touching mapped pages beyond the end of the file would raise SIGBUS, so a short file is
  // refused now. A 480x800 panel needs 768000 bytes.
  if (fstat(fd, &st) != 0 || (size_t)st.st_size < bytes) {
    fprintf(stderr, "display: %s is smaller than the %dx%d panel\n", path.c_str(), c.width, c.height);
    close(fd);
    return nullptr;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (p == MAP_FAILED) {
    fprintf(stderr, "display: cannot map %s\n", path.c_str());
    return nullptr;
  }
  mapped = static_cast<uint16_t*>(p);
  return mapped;
}

}  // namespace platform

using namespace platform;

int GetSystemMetrics(int index) {
  int w = DevicePanelWidth(), h = DevicePanelHeight();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
      int sw, sh;
      // Metrics follow the rotation: a 480x800 panel in orientation 1 gives 800 for SM_CXSCREEN
      // and 480 for SM_CYSCREEN.
      ScreenSize(w, h, DeviceOrientation(), sw, sh);
      return (index == SM_CXSCREEN || index == SM_CXFULLSCREEN) ? sw : sh;
    }
    case SM_CXICON:
    case SM_CYICON:
      // There are just two icon sizes, with 192 dpi as the step: 191 still gets 32.
      return DeviceDpi() >= 192 ? 64 : 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return DeviceDpi() >= 192 ? 32 : 16;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    default:
      return 0;
  }
}

LONG ChangeDisplaySettingsEx(LPCWSTR deviceName, LPDEVMODEW dm, HWND hwnd, DWORD flags, LPVOID) {
  // The caller's structure must reach to the end of dmDisplayOrientation, the last field used
  // here; a shorter one would be overrun.
  if (deviceName || hwnd || !dm || dm->dmSize < offsetof(DEVMODEW, dmDisplayOrientation) + sizeof(DWORD))
    return DISP_CHANGE_BADPARAM;
  DisplayState s;
  if (!QueryDisplayState(s)) return DISP_CHANGE_FAILED;
  int sw, sh;
  ScreenSize(DevicePanelWidth(), DevicePanelHeight(), s.orientation, sw, sh);
  // The sizes filled in are those before any turn that this same call asks for.
  if (dm->dmFields & DM_PELSWIDTH) dm->dmPelsWidth = (DWORD)sw;
  if (dm->dmFields & DM_PELSHEIGHT) dm->dmPelsHeight = (DWORD)sh;
  if (dm->dmFields & DM_BITSPERPEL) dm->dmBitsPerPel = 16;
  if (dm->dmFields & DM_DISPLAYQUERYORIENTATION) {
    // A mask of the turns on offer, not the current orientation. DMDO_0 is zero and so can't show
    // up in it.
    dm->dmDisplayOrientation = DMDO_90 | DMDO_180 | DMDO_270;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (!(dm->dmFields & DM_DISPLAYORIENTATION)) return DISP_CHANGE_SUCCESSFUL;
  // With CDS_TEST the field is an output: it receives the current orientation and nothing is sent
  // to the daemon.
  if (flags & CDS_TEST) {
    dm->dmDisplayOrientation = (DWORD)s.orientation;
    return DISP_CHANGE_SUCCESSFUL;
  }
  DWORD o = dm->dmDisplayOrientation;
  // Only single values pass; a combination such as the mask returned above is refused.
  if (o != DMDO_0 && o != DMDO_90 && o != DMDO_180 && o != DMDO_270) return DISP_CHANGE_BADMODE;
  wire::Writer w;
  w.u32(o);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpDisplayRotate, w, reply)) return DISP_CHANGE_FAILED;
  wire::Reader r(reply);
  return r.i32();
}

// Returns -1 for a missing or short buffer or a bad power request, 0 for an unknown escape or a
// failure, and 1 for success or a supported query. Structures are copied with memcpy because the
// char buffers needn't be aligned for them.
int ExtEscape(HDC hdc, int escape, int cbInput, LPCSTR input, int cbOutput, LPSTR output) {
  (void)hdc;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (cbInput < (int)sizeof(DWORD) || !input) return -1;
      DWORD which;
      memcpy(&which, input, sizeof which);
      return (which == QUERYESCSUPPORT || which == GETRAWFRAMEBUFFER || which == SETPOWERMANAGEMENT ||
              which == GETPOWERMANAGEMENT)
                 ? 1
                 : 0;
    }
    case GETRAWFRAMEBUFFER: {
      if (cbOutput < (int)sizeof(RawFrameBufferInfo) || !output) return -1;
      uint16_t* fb = FrameBufferAddress();
      if (!fb) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return 0;
      }
      const DeviceConfig& c = Config();
      RawFrameBufferInfo info{};
      info.wFormat = (WORD)c.rawFormat;
      info.wBPP = 16;
      info.pFramePointer = fb;
      info.cxStride = 2;
      // Strides and sizes describe the panel in portrait, whatever the orientation: 480 pixels
      // wide gives 960 bytes per row. The program does any turning itself.
      info.cyStride = 2 * c.width;
      info.cxPixels = c.width;
      info.cyPixels = c.height;
      memcpy(output, &info, sizeof info);
      return 1;
    }
    case SETPOWERMANAGEMENT: {
      if (cbInput < (int)sizeof(VIDEO_POWER_MANAGEMENT) || !input) return -1;
      VIDEO_POWER_MANAGEMENT vpm;
      memcpy(&vpm, input, sizeof vpm);
      // A Length above the structure's size is accepted, a smaller one isn't, and the state must
      // lie between VideoPowerOn and VideoPowerOff.
      if (vpm.Length < sizeof vpm || vpm.PowerState < VideoPowerOn || vpm.PowerState > VideoPowerOff) return -1;
      wire::Writer w;
      w.u32(vpm.PowerState);
      std::vector<uint8_t> reply;
      if (!wire::Call(wire::OpDisplayPanelPower, w, reply)) return 0;
      return 1;
    }
    case GETPOWERMANAGEMENT: {
      if (cbOutput < (int)sizeof(VIDEO_POWER_MANAGEMENT) || !output) return -1;
      DisplayState s;
      if (!QueryDisplayState(s)) return 0;
      VIDEO_POWER_MANAGEMENT vpm{sizeof(VIDEO_POWER_MANAGEMENT), 1, (ULONG)s.panelPower};
      memcpy(output, &vpm, sizeof vpm);
      return 1;
    }
    default:
      return 0;
  }
}
