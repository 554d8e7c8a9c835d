// The device's panel as the platform layer sees it, for the other areas of platform/
// (GDI's device caps, DirectDraw, the display calls) and for phonesim's viewers. Read
// from the device configuration that `phonesim start` writes and from the orientation
// the daemon keeps.
#pragma once

#include <cstdint>

namespace platform {

// Dots per inch of the panel (96 or 192).
int DeviceDpi();
// The panel's own portrait size in pixels, whatever the orientation.
int DevicePanelWidth();
int DevicePanelHeight();
// The current orientation: 0, 1 (90), 2 (180) or 4 (270); 0 without a device.
int DeviceOrientation();

// What the daemon says about the display now. False without a device.
struct DisplayState {
  int orientation = 0;
  uint32_t surfaceEpoch = 0;  // bumped whenever the device loses its DirectDraw surfaces
  int panelPower = 1;         // VideoPowerOn / VideoPowerOff
};
bool QueryDisplayState(DisplayState& out);

// The frame buffer mapped into this program (read and write), mapped on first use; null
// without a device or when the file cannot be mapped (the reason is logged to stderr).
uint16_t* FrameBufferAddress();

// The screen as a person sees it, turned by orientation o, for a panel of w x h (portrait):
// its size, and the panel pixel behind screen pixel (x, y).
inline void ScreenSize(int w, int h, int o, int& sw, int& sh) {
  bool turned = (o == 1 || o == 4);
  sw = turned ? h : w;
  sh = turned ? w : h;
}
inline void PanelPixelOf(int w, int h, int o, int x, int y, int& px, int& py) {
  switch (o) {
    case 1: px = y; py = h - 1 - x; break;
    case 2: px = w - 1 - x; py = h - 1 - y; break;
    case 4: px = w - 1 - y; py = x; break;
    default: px = x; py = y; break;
  }
}
// A 16-bit pixel as 8-bit red, green, blue (the low bits repeat the high ones, so white
// stays white).
inline void PixelToRgb(uint16_t p, bool rgb555, uint8_t& r, uint8_t& g, uint8_t& b) {
  unsigned r5, g6, b5;
  if (rgb555) {
    r5 = (p >> 10) & 0x1F;
    g6 = ((p >> 5) & 0x1F) << 1 | ((p >> 9) & 1);
    b5 = p & 0x1F;
  } else {
    r5 = (p >> 11) & 0x1F;
    g6 = (p >> 5) & 0x3F;
    b5 = p & 0x1F;
  }
  r = (uint8_t)(r5 << 3 | r5 >> 2);
  g = (uint8_t)(g6 << 2 | g6 >> 4);
  b = (uint8_t)(b5 << 3 | b5 >> 2);
}

}  // namespace platform
