// The chooser's image output: the cropped wallpaper's BMP bytes against a golden file
// (in both of the display's pixel formats), its write through a temporary file, the
// thumbnail cache's header checks, quarter turns in place and turns by any angle, and
// the zoomed window of a retained picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../platform/tests/image_fixtures.h"
#include "chooser_unit_support.h"
#include "image_load.h"
#include "image_output.h"

namespace {

using chooserunit::ChooserWindowTest;

std::vector<uint8_t> HostBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// w x h pixels given row by row (top row first).
void Fill(Surface& s, int w, int h, const std::vector<uint16_t>& pixels) {
  ASSERT_TRUE(GrowPixels(s, w, h));
  s.width = w;
  s.height = h;
  for (size_t i = 0; i < pixels.size(); i++) s.pixels[i] = pixels[i];
}

std::vector<uint16_t> Pixels(const Surface& s) { return std::vector<uint16_t>(s.pixels, s.pixels + s.width * s.height); }

// The 78 bytes of a 3 x 2 wallpaper: the header with its zero sizes, then the bottom row
// first, blue, green, red, each row of 9 bytes padded to 12. A full green channel is 0xFC
// in RGB565 and 0xF8 in RGB555 (the low bits are 0); the mix's green 0x84 or 0x80.
std::vector<uint8_t> Golden3x2(uint8_t fullGreen, uint8_t mixGreen) {
  return {
      'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,           // file header
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,        // size, width, height, planes, bits
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // the rest 0
      // bottom row: white, black, pure blue
      0xF8, fullGreen, 0xF8, 0, 0, 0, 0xF8, 0, 0, 0, 0, 0,
      // top row: pure red, pure green, a mix
      0, 0, 0xF8, 0, fullGreen, 0, 0x40, mixGreen, 0x88, 0, 0, 0,
  };
}

class ImageOutput : public ChooserWindowTest {};

TEST_F(ImageOutput, WallpaperBmpMatchesTheGoldenBytesInBothPixelFormats) {
  struct Case {
    int format;
    std::vector<uint16_t> pixels;  // the same six colours in the display's format
  };
  // red, green, (136, 132, 64); white, black, blue
  const Case cases[] = {
      {1, {0xF800, 0x07E0, (17 << 11) | (33 << 5) | 8, 0xFFFF, 0x0000, 0x001F}},
      {2, {0x7C00, 0x03E0, (17 << 10) | (16 << 5) | 8, 0x7FFF, 0x0000, 0x001F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    DisplayEngine display;
    ASSERT_EQ(InitDisplayForTests(display, 16, 16, c.format, 0, nullptr), 1);
    Surface s;
    Fill(s, 3, 2, c.pixels);
    ASSERT_TRUE(SaveBmp(s, display, u"\\wall.bmp"));
    EXPECT_EQ(HostBytes(dev().HostPath("\\wall.bmp")), c.format == 1 ? Golden3x2(0xFC, 0x84) : Golden3x2(0xF8, 0x80));
    ReleaseDisplay(display);
  }
}

TEST_F(ImageOutput, AWallpaperIsReplacedWholeOrNotAtAll) {
  Surface s;
  Fill(s, 3, 2, std::vector<uint16_t>(6, 0x001F));
  ASSERT_TRUE(fixtures::WriteFile(dev().HostPath("\\wall.bmp"), {'o', 'l', 'd'}));
  ASSERT_TRUE(SaveBmp(s, Display, u"\\wall.bmp"));
  EXPECT_EQ(HostBytes(dev().HostPath("\\wall.bmp")).size(), 78u);
  EXPECT_FALSE(std::ifstream(dev().HostPath("\\wall.bmp.tmp")).good()) << "no temporary file stays";

  // A folder that does not exist: nothing written, the reason kept.
  EXPECT_FALSE(SaveBmp(s, Display, u"\\nowhere\\wall.bmp"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  // A surface without pixels leaves the old file.
  Surface empty;
  EXPECT_FALSE(SaveBmp(empty, Display, u"\\wall.bmp"));
  EXPECT_EQ(HostBytes(dev().HostPath("\\wall.bmp")).size(), 78u);
}

TEST_F(ImageOutput, ThumbnailCacheRoundTripsAndRefusesHeadersThatLie) {
  Surface s;
  std::vector<uint16_t> pixels(60 * 60);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint16_t)(i * 7);
  Fill(s, 60, 60, pixels);
  ASSERT_TRUE(SaveThumbCache(s, u"\\t.pixa"));
  const std::vector<uint8_t> file = HostBytes(dev().HostPath("\\t.pixa"));
  ASSERT_EQ(file.size(), 20u + 7200u);

  Surface back;
  Fill(back, 1, 1, {0});
  FILETIME stamp = {};
  ASSERT_TRUE(LoadThumbCache(back, u"\\t.pixa", &stamp));
  EXPECT_EQ(back.width, 60);
  EXPECT_EQ(back.height, 60);
  EXPECT_EQ(Pixels(back), pixels);
  EXPECT_EQ(stamp.dwLowDateTime, (DWORD)(file[12] | file[13] << 8 | file[14] << 16 | (uint32_t)file[15] << 24));

  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto header = [](int32_t w, int32_t h, uint32_t n) {
    std::vector<uint8_t> b(20, 0);
    for (int i = 0; i < 4; i++) {
      b[i] = (uint8_t)(w >> (8 * i));
      b[4 + i] = (uint8_t)(h >> (8 * i));
      b[8 + i] = (uint8_t)(n >> (8 * i));
    }
    return b;
  };
  std::vector<uint8_t> cut(file.begin(), file.begin() + 20 + 100);
  std::vector<uint8_t> lying = header(60, 60, 100);
  lying.resize(20 + 100);
  const Bad bad[] = {
      {"cut after 100 pixel bytes", cut},
      {"a byte count that is not the size", lying},
      {"a negative width", header(-60, 60, 7200)},
      {"a 65535 x 65535 surface", header(65535, 65535, 0xFFFE0002u)},
      {"shorter than a header", std::vector<uint8_t>(file.begin(), file.begin() + 19)},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    ASSERT_TRUE(fixtures::WriteFile(dev().HostPath("\\bad.pixa"), b.bytes));
    Surface into;
    Fill(into, 2, 2, {1, 2, 3, 4});
    EXPECT_FALSE(LoadThumbCache(into, u"\\bad.pixa", nullptr));
    EXPECT_LE((int64_t)into.width * into.height * 2, (int64_t)into.pixelBytes) << "never larger than its pixels";
  }
  Surface never;
  EXPECT_FALSE(LoadThumbCache(never, u"\\t.pixa", nullptr)) << "a surface that never held pixels";
}

// 3 x 2 with distinct pixels and alpha, turned by each code: as the screen shows it.
TEST_F(ImageOutput, QuarterTurnsInPlaceCarryTheAlphaPlane) {
  struct Case {
    int code;
    int w, h;
    std::vector<uint16_t> pixels;
  };
  // a b c
  // d e f
  const Case cases[] = {
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {1, 2, 3, {4, 1, 5, 2, 6, 3}},  // a quarter clockwise
      {2, 3, 2, {6, 5, 4, 3, 2, 1}},
      {4, 2, 3, {3, 6, 2, 5, 1, 4}},
      {3, 3, 2, {1, 2, 3, 4, 5, 6}},  // no code: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Surface s;
    Fill(s, 3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(GrowAlpha(s, 3, 2));
    for (int i = 0; i < 6; i++) s.alpha[i] = (uint8_t)(i + 1);
    ASSERT_TRUE(RotateInPlace(s, c.code));
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
    EXPECT_EQ(Pixels(s), c.pixels);
    std::vector<uint16_t> alpha(s.alpha, s.alpha + 6);
    EXPECT_EQ(alpha, c.pixels) << "the alpha plane turns with the pixels";
  }
  Surface four;
  Fill(four, 3, 2, {1, 2, 3, 4, 5, 6});
  for (int i = 0; i < 4; i++) ASSERT_TRUE(RotateInPlace(four, 1));
  EXPECT_EQ(Pixels(four), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
  Surface none;
  EXPECT_FALSE(RotateInPlace(none, 1));
}

TEST_F(ImageOutput, TurnByAngleKeepsTheFillOutsideThePicture) {
  Surface src;
  std::vector<uint16_t> pixels(40 * 20);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint16_t)(0x1000 + i);
  Fill(src, 40, 20, pixels);

  Surface same;
  ASSERT_TRUE(RotateByAngle(same, src, 0, 0xAB));
  EXPECT_EQ(same.width, 40);
  EXPECT_EQ(same.height, 20);
  EXPECT_EQ(Pixels(same), pixels);

  Surface quarter;
  ASSERT_TRUE(RotateByAngle(quarter, src, 90, 0xAB));
  EXPECT_EQ(quarter.width, 20);
  EXPECT_EQ(quarter.height, 40);

  Surface tilted;
  ASSERT_TRUE(RotateByAngle(tilted, src, 30, 0xAB));
  ASSERT_GT(tilted.width, 40);
  const int w = tilted.width, h = tilted.height;
  for (int corner : {0, w - 1, (h - 1) * w, h * w - 1}) EXPECT_EQ(tilted.pixels[corner], 0xABAB) << corner;
  // The middle is the picture's.
  const uint16_t mid = tilted.pixels[(h / 2) * w + w / 2];
  EXPECT_GE(mid, 0x1000);
  EXPECT_LT(mid, 0x1000 + 800);
}

// The window of a 1000 x 800 zoom at a pan, from a picture kept by the decoder.
TEST_F(ImageOutput, ZoomWindowOfARetainedPicture) {
  std::vector<uint32_t> argb(100 * 80);
  for (int y = 0; y < 80; y++)
    for (int x = 0; x < 100; x++) argb[(size_t)y * 100 + x] = x < 50 ? 0xFFFF0000 : 0xFF0000FF;
  ASSERT_TRUE(fixtures::WriteFile(dev().HostPath("\\p.png"), fixtures::Png(100, 80, argb, false)));
  Surface picture;
  ASSERT_TRUE(LoadSurface(picture, Display, u"\\p.png", FitNone, 0, 0, 1));
  ASSERT_NE(picture.retainedImage, nullptr);

  struct Case {
    int panX, panY, orientation;
    int w, h;
  };
  const Case cases[] = {
      {-100, -50, 0, 480, 640},
      {-600, 0, 0, 400, 640},  // the zoom's right end cuts the window
      {20, 30, 0, 1000, 800},  // a positive pan (a view smaller than the screen) is all of it
      {-100, -50, 1, 640, 480},
      {-100, -50, 2, 480, 640},
      {-100, -50, 4, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.panX << "," << c.panY << " o" << c.orientation);
    Surface window;
    ASSERT_TRUE(RenderImageRegion(window, Display, picture, 1000, 800, c.panX, c.panY, 480, 640, c.orientation));
    EXPECT_EQ(window.width, c.w);
    EXPECT_EQ(window.height, c.h);
  }
  // From (100, 50) of the unturned zoom: the red half up to x 500, then blue.
  Surface window;
  ASSERT_TRUE(RenderImageRegion(window, Display, picture, 1000, 800, -100, -50, 480, 640, 0));
  EXPECT_EQ(window.pixels[10 * 480 + 390], MakeColor(Display, 255, 0, 0));
  EXPECT_EQ(window.pixels[10 * 480 + 410], MakeColor(Display, 0, 0, 255));
}

}  // namespace

namespace {

// Blits in the panel's own coordinates, whatever the layout: copied, keyed on the drawn
// region's top-left pixel, and clipped at the panel's edges.
TEST_F(ImageOutput, PhysicalBlitsCopyKeyAndClipAtThePanel) {
  DisplayEngine panel;
  ASSERT_EQ(InitDisplayForTests(panel, 8, 6, 1, 1, nullptr), 1);  // a turned layout
  const int W = panel.screenWidth;
  ASSERT_GT(W, 0);
  Surface s;
  Fill(s, 3, 2, {7, 1, 2, 3, 7, 4});
  auto at = [&](int x, int y) { return panel.backBuffer[(size_t)y * W + x]; };
  for (int i = 0; i < panel.screenWidth * panel.screenHeight; i++) panel.backBuffer[i] = 9;

  EXPECT_EQ(DrawImagePhysical(s, panel, 1, 1, 0, 0, 0, 0, SRCCOPY, 32), 1);
  EXPECT_EQ(at(1, 1), 7);
  EXPECT_EQ(at(3, 1), 2);
  EXPECT_EQ(at(2, 2), 7);

  for (int i = 0; i < panel.screenWidth * panel.screenHeight; i++) panel.backBuffer[i] = 9;
  EXPECT_EQ(DrawImagePhysical(s, panel, 1, 1, 0, 0, 0, 0, RopColorKey, 32), 1);
  EXPECT_EQ(at(1, 1), 9) << "the key colour is left out";
  EXPECT_EQ(at(2, 2), 9);
  EXPECT_EQ(at(2, 1), 1);
  EXPECT_EQ(at(3, 2), 4);

  // Half off the panel's left and bottom edges: only what lies on it is drawn.
  for (int i = 0; i < panel.screenWidth * panel.screenHeight; i++) panel.backBuffer[i] = 9;
  EXPECT_EQ(DrawImagePhysical(s, panel, -1, panel.screenHeight - 1, 0, 0, 0, 0, SRCCOPY, 32), 1);
  EXPECT_EQ(at(0, panel.screenHeight - 1), 1);
  EXPECT_EQ(at(1, panel.screenHeight - 1), 2);
  EXPECT_EQ(at(2, panel.screenHeight - 1), 9);

  Surface none;
  EXPECT_EQ(DrawImagePhysical(none, panel, 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 0);
  ReleaseDisplay(panel);
}

}  // namespace
