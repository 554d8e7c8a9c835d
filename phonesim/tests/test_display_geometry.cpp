// The geometry of the turned screen: DirectDraw's rotated views, the screenshot's
// mapping of screen pixels to panel pixels, and the pixel formats.
#include <gtest/gtest.h>

#include "ddraw/ddraw_view.h"
#include "display/display_internal.h"
#include "display/screen_image.h"

namespace {

struct StrideCase {
  int orientation;
  long xPitch, pitch;
  int firstX, firstY;  // panel pixel of lpSurface
};

TEST(DirectDrawView, StridesOfTheRotatedViews) {
  const int W = 480, H = 800;
  const StrideCase cases[] = {
      {0, 2, 2 * W, 0, 0},
      {1, -2 * W, 2, 0, H - 1},
      {2, -2, -2 * W, W - 1, H - 1},
      {4, 2 * W, -2, W - 1, 0},
  };
  for (const StrideCase& c : cases) {
    platform::SurfaceView v = platform::ViewOfPanel(W, H, c.orientation);
    EXPECT_EQ(v.xPitch, c.xPitch) << "orientation " << c.orientation;
    EXPECT_EQ(v.pitch, c.pitch) << "orientation " << c.orientation;
    EXPECT_EQ(v.firstPixel, (size_t)c.firstY * W + c.firstX) << "orientation " << c.orientation;
    bool turned = c.orientation == 1 || c.orientation == 4;
    EXPECT_EQ(v.width, turned ? H : W);
    EXPECT_EQ(v.height, turned ? W : H);
  }
}

// Walking the view with its steps visits every panel pixel once and lands where the
// screenshot says that screen pixel is: the two mappings agree.
TEST(DirectDrawView, StepsAgreeWithTheScreenMapping) {
  const int W = 6, H = 10;
  for (int o : {0, 1, 2, 4}) {
    platform::SurfaceView v = platform::ViewOfPanel(W, H, o);
    std::vector<int> seen(W * H, 0);
    for (int y = 0; y < v.height; y++) {
      for (int x = 0; x < v.width; x++) {
        long byte = (long)v.firstPixel * 2 + x * v.xPitch + y * v.pitch;
        ASSERT_GE(byte, 0);
        ASSERT_LT(byte, W * H * 2);
        int px, py;
        platform::PanelPixelOf(W, H, o, x, y, px, py);
        EXPECT_EQ(byte / 2, (long)py * W + px) << "o=" << o << " x=" << x << " y=" << y;
        seen[byte / 2]++;
      }
    }
    for (int n : seen) EXPECT_EQ(n, 1) << "o=" << o;
  }
}

TEST(ScreenImage, TurnsThePanelAsAPersonSeesIt) {
  // A 2x3 panel with one red pixel at panel (0, 0), the top-left of the portrait panel.
  const int W = 2, H = 3;
  std::vector<uint16_t> fb(W * H, 0);
  fb[0] = 0xF800;
  struct {
    int o, sx, sy;  // where the red pixel shows on the turned screen
  } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 1, 2}, {4, 0, 1}};
  for (auto& c : cases) {
    int sw, sh;
    std::vector<uint8_t> rgb = platform::ScreenRgb(fb.data(), W, H, false, c.o, sw, sh);
    bool turned = c.o == 1 || c.o == 4;
    ASSERT_EQ(sw, turned ? H : W);
    ASSERT_EQ(sh, turned ? W : H);
    for (int y = 0; y < sh; y++)
      for (int x = 0; x < sw; x++) {
        uint8_t r = rgb[(y * sw + x) * 3];
        EXPECT_EQ(r, (x == c.sx && y == c.sy) ? 255 : 0) << "o=" << c.o << " at " << x << "," << y;
      }
  }
}

TEST(ScreenImage, PixelFormats) {
  uint8_t r, g, b;
  platform::PixelToRgb(0xFFFF, false, r, g, b);
  EXPECT_EQ((int)r + g + b, 3 * 255);
  platform::PixelToRgb(0x07E0, false, r, g, b);  // RGB565 green
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
  platform::PixelToRgb(0x03E0, true, r, g, b);  // RGB555 green
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
  platform::PixelToRgb(0x7C00, true, r, g, b);  // RGB555 red
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  platform::PixelToRgb(0x0010, false, r, g, b);  // half blue
  EXPECT_EQ(b, 132);
}

}  // namespace
