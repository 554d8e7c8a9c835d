// Lines and rectangles in the back buffer.

#include <algorithm>

#include "display_engine.h"

namespace {

// The step counts pixels, not bytes, so callers pass half of a byte step. A length of zero or less
// paints nothing.
void PaintRun(uint16_t* p, ptrdiff_t step, int n, uint16_t colour, uint32_t a, const DisplayEngine& d) {
  if (a == kAlphaFull) {
    for (int i = 0; i < n; i++) p[i * step] = colour;
  } else {
    for (int i = 0; i < n; i++) p[i * step] = BlendPixel(p[i * step], colour, a, d.spreadShift, d.spreadMask);
  }
}

// The steps are in bytes, hence the uint8_t arithmetic. Nothing is checked here: callers clip
// first, and a start column equal to the screen width comes with a run of length 0.
uint16_t* PixelAt(const DisplayEngine& d, int x, int y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(d.backBuffer) + (ptrdiff_t)y * d.bufYStep +
                                     (ptrdiff_t)x * d.bufXStep);
}

}  // namespace

int DrawHLine(DisplayEngine& display, int x1, int y, int x2, int y2, uint16_t colour, int alpha) {
  const int w = display.screenWidth, h = display.screenHeight;
  if (!display.backBuffer || y2 != y || y < 0 || y >= h) return 1;
  if ((x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w)) return 1;
  if (x1 > x2) std::swap(x1, x2);
  // The right end is exclusive: on a screen 240 wide, x1 = -5 and x2 = 10 paint columns 0 to 9,
  // and equal ends paint nothing.
  x1 = std::clamp(x1, 0, w);
  x2 = std::clamp(x2, 0, w);
  PaintRun(PixelAt(display, x1, y), display.bufXStep / 2, x2 - x1, colour, (uint32_t)(alpha & 0xFF), display);
  return 1;
}

int DrawVLine(DisplayEngine& display, int x, int y1, int x2, int y2, uint16_t colour, int alpha) {
  const int w = display.screenWidth, h = display.screenHeight;
  if (!display.backBuffer || x2 != x || x < 0 || x >= w) return 1;
  if ((y1 < 0 && y2 < 0) || (y1 >= h && y2 >= h)) return 1;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::clamp(y1, 0, h);
  y2 = std::clamp(y2, 0, h);
  // One row down, in pixels: a packed row of 240 pixels is 480 bytes, so the step is 240.
  PaintRun(PixelAt(display, x, y1), display.bufYStep / 2, y2 - y1, colour, (uint32_t)(alpha & 0xFF), display);
  return 1;
}

void DrawLine(DisplayEngine& display, int x1, int y1, int x2, int y2, int orientation, uint16_t colour,
              int alpha) {
  const int w = display.screenWidth, h = display.screenHeight;
  switch (orientation) {
    case 1:
      // The exclusive end makes up for the absent - 1. With h = 320, x from 10 to 20 becomes 310
      // to 300, which DrawVLine swaps and paints as rows 300 to 309: h - 1 - x for x = 10 to 19.
      DrawVLine(display, y1, h - x1, y2, h - x2, colour, alpha);
      break;
    case 2:
      // The row names one line of pixels and needs the - 1; the x values are edges of a half-open
      // run and do not.
      DrawHLine(display, w - x1, h - y1 - 1, w - x2, h - y2 - 1, colour, alpha);
      break;
    case 4:
      // Logical (x, y) is physical (W - 1 - y, x), as the blitters map it.
      DrawVLine(display, w - 1 - y1, x1, w - 1 - y2, x2, colour, alpha);
      break;
    default:
      DrawHLine(display, x1, y1, x2, y2, colour, alpha);
      break;
  }
}

int FillRectangleRaw(DisplayEngine& display, int x1, int y1, int x2, int y2, int alpha) {
  if (!display.backBuffer || !display.brush) return 1;  // nothing to paint with
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clamping both edges collapses a rectangle that lies wholly outside to zero width or height, so
  // nothing is painted.
  x1 = std::clamp(x1, 0, display.screenWidth);
  x2 = std::clamp(x2, 0, display.screenWidth);
  y1 = std::clamp(y1, 0, display.screenHeight);
  y2 = std::clamp(y2, 0, display.screenHeight);
  const uint16_t colour = display.brush->colour;
  const uint32_t a = (uint32_t)(alpha & 0xFF);
  for (int y = y1; y < y2; y++) PaintRun(PixelAt(display, x1, y), display.bufXStep / 2, x2 - x1, colour, a, display);
  return 1;
}

int FillRectangle(DisplayEngine& display, int x1, int y1, int x2, int y2, int alpha, int orientation, int) {
  const int w = display.screenWidth, h = display.screenHeight;
  switch (orientation) {
    case 1:
      // All four values are edges of half-open ranges, so no orientation needs a - 1 here. In
      // orientation 4 with w = 240, y from 0 to 10 becomes columns 230 to 239.
      return FillRectangleRaw(display, y1, h - x1, y2, h - x2, alpha);
    case 2:
      return FillRectangleRaw(display, w - x1, h - y1, w - x2, h - y2, alpha);
    case 4:
      return FillRectangleRaw(display, w - y1, x1, w - y2, x2, alpha);
    default:
      return FillRectangleRaw(display, x1, y1, x2, y2, alpha);
  }
}
