// Drawing for the device's own small applications (the music player, the home screen):
// they paint plain rectangles straight into the frame buffer, in the screen's current
// orientation, while they are in front. Header only: each application is one program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ce.h"
#include "ipc/ops_core.h"

namespace app {

struct Screen {
  RawFrameBufferInfo fb{};
  int orientation = 0;
  int width = 0, height = 0;  // in the current orientation
};

// False when the display has no raw frame buffer.
inline bool OpenScreen(Screen& s) {
  HDC dc = GetDC(nullptr);
  int ok = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof s.fb, reinterpret_cast<LPSTR>(&s.fb));
  ReleaseDC(nullptr, dc);
  if (ok <= 0 || !s.fb.pFramePointer) return false;
  DEVMODEW dm{};
  dm.dmSize = 192;
  dm.dmFields = DM_DISPLAYORIENTATION;
  s.orientation = ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr) == DISP_CHANGE_SUCCESSFUL
                      ? (int)(dm.dmDisplayOrientation & 0xFF)
                      : 0;
  s.width = GetSystemMetrics(SM_CXSCREEN);
  s.height = GetSystemMetrics(SM_CYSCREEN);
  return true;
}

// A 96-dpi length on this screen.
inline int Scaled(int n) {
  HDC dc = GetDC(nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi >= 192 ? n * 2 : n;
}

// Fills [x1,x2) x [y1,y2) of the screen as shown with an 0xRRGGBB colour.
inline void Fill(const Screen& s, int x1, int y1, int x2, int y2, uint32_t rgb) {
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  uint16_t c = s.fb.wFormat == FORMAT_555 ? (uint16_t)((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
                                          : (uint16_t)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  int W = s.fb.cxPixels, H = s.fb.cyPixels;
  uint8_t* base = static_cast<uint8_t*>(s.fb.pFramePointer);
  for (int y = y1; y < y2; y++) {
    for (int x = x1; x < x2; x++) {
      int px = x, py = y;
      if (s.orientation == 1) {
        px = y;
        py = H - 1 - x;
      } else if (s.orientation == 2) {
        px = W - 1 - x;
        py = H - 1 - y;
      } else if (s.orientation == 4) {
        px = W - 1 - y;
        py = x;
      }
      if (px < 0 || py < 0 || px >= W || py >= H) continue;
      *reinterpret_cast<uint16_t*>(base + py * s.fb.cyStride + px * s.fb.cxStride) = c;
    }
  }
}

// One line of events.log: a thing a person would see or hear on the phone.
inline void LogEvent(const std::string& line) {
  wire::Writer w;
  w.str8(line);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpCtlLog, w, reply);
}

}  // namespace app
