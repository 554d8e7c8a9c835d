// DrawImage and DrawBand into a tiny back buffer in every orientation, checked pixel by
// pixel at their physical addresses.

#include <gtest/gtest.h>

#include <vector>

#include "display_engine.h"
#include "surface.h"

namespace {

constexpr int W = 5, H = 7;  // physical panel; not square, so swapped axes show
constexpr uint16_t kBackground = 0x1234;

// Physical pixel of logical (x, y): the panel turned by the orientation.
void LogicalToPhysical(int o, int x, int y, int* px, int* py) {
  switch (o) {
    case 1: *px = y, *py = H - 1 - x; break;
    case 2: *px = W - 1 - x, *py = H - 1 - y; break;
    case 4: *px = W - 1 - y, *py = x; break;
    default: *px = x, *py = y; break;
  }
}
int LogicalWidth(int o) { return (o == 1 || o == 4) ? H : W; }
int LogicalHeight(int o) { return (o == 1 || o == 4) ? W : H; }

uint16_t ModelBlend(uint16_t d, uint16_t p, int a) {  // RGB565, per channel
  auto mix = [a](int x, int y) { return x + ((a * (y - x)) >> 5); };
  int r = mix(d >> 11, p >> 11), g = mix((d >> 5) & 63, (p >> 5) & 63), b = mix(d & 31, p & 31);
  return (uint16_t)(r << 11 | g << 5 | b);
}

// What one source pixel does to its destination pixel under the raster-operation table.
uint16_t ModelPixel(DWORD rop, bool plane, int g, uint16_t d, uint16_t p, int ab, uint16_t key) {
  if (plane) {
    if (rop == RopPixelAlpha && p == key) return d;
    int a = (ab * g) >> 5;
    return a == 0 ? d : a == 32 ? p : ModelBlend(d, p, a);
  }
  switch (rop) {
    case RopBlend: return g == 32 ? p : ModelBlend(d, p, g);
    case RopColorKey: return p == key ? d : g == 32 ? p : ModelBlend(d, p, g);
    case SRCCOPY: return p;
    default: return d;
  }
}

struct Fixture {
  DisplayEngine display;
  explicit Fixture(int o) {
    EXPECT_EQ(InitDisplayForTests(display, W, H, 1, o, nullptr), 1);
    for (uint32_t i = 0; i < display.pixelCount; i++) display.backBuffer[i] = (uint16_t)(kBackground + i * 0x0841);
  }
  uint16_t& At(int px, int py) { return display.backBuffer[py * W + px]; }
};

void Fill(Surface& s, int w, int h, bool plane) {
  DisplayEngine scratch;
  InitDisplayForTests(scratch, 1, 1, 1, 0, nullptr);
  ASSERT_EQ(CreateBlank(s, scratch, w, h, 0, plane, 0), 1);
  const uint8_t alphas[] = {32, 0, 16, 8, 32, 24, 1, 31};
  for (int i = 0; i < w * h; i++) {
    // Pixel 0 is the key; it recurs so keying shows.
    s.pixels[i] = i % 5 == 0 ? 0xF81F : (uint16_t)(0x9A31 * (i + 1));
    if (plane) s.alpha[i] = alphas[i % 8];
  }
}

struct Placement {
  int x, y, w, h, srcX, srcY;
};

const DWORD kRops[] = {RopBlend, RopColorKey, RopPixelAlpha, SRCCOPY, 0x00550009};
const int kAlphas[] = {0, 16, 32};
const Placement kPlacements[] = {
    {1, 1, 0, 0, 0, 0},     // inside
    {-1, 2, 0, 0, 0, 0},    // cut on the left
    {-10, 0, 0, 0, 0, 0},   // shows columns 10 onwards from column 0
    {2, 5, 0, 0, 0, 0},     // partly below the screen
    {3, -2, 0, 0, 0, 0},    // partly above
    {40, 40, 0, 0, 0, 0},   // entirely off-screen
    {-20, 1, 0, 0, 0, 0},   // entirely left
    {0, 0, 2, 3, 4, 1},     // part of the surface
    {1, 0, 30, 30, 9, 2},   // part larger than what is left of the surface
};

class BlitMatrix : public ::testing::TestWithParam<int> {};

TEST_P(BlitMatrix, DrawImageMatchesThePerPixelModel) {
  const int o = GetParam();
  for (bool plane : {false, true}) {
    Surface s;
    Fill(s, 13, 4, plane);
    for (DWORD rop : kRops)
      for (int g : kAlphas)
        for (const Placement& pl : kPlacements) {
          Fixture f(o);
          std::vector<uint16_t> before(f.display.backBuffer, f.display.backBuffer + W * H);
          ASSERT_EQ(DrawImage(s, f.display, pl.x, pl.y, pl.w, pl.h, pl.srcX, pl.srcY, rop, g), 1);
          std::vector<uint16_t> expected = before;
          const int cw = pl.w ? pl.w : s.width, ch = pl.h ? pl.h : s.height;
          for (int j = 0; j < ch; j++)
            for (int i = 0; i < cw; i++) {
              const int sx = pl.srcX + i, sy = pl.srcY + j, lx = pl.x + i, ly = pl.y + j;
              if (sx >= s.width || sy >= s.height) continue;
              if (lx < 0 || ly < 0 || lx >= LogicalWidth(o) || ly >= LogicalHeight(o)) continue;
              int px, py;
              LogicalToPhysical(o, lx, ly, &px, &py);
              const int si = sy * s.width + sx;
              uint16_t& e = expected[py * W + px];
              e = ModelPixel(rop, plane, g, e, s.pixels[si], plane ? s.alpha[si] : 0, s.pixels[0]);
            }
          for (int i = 0; i < W * H; i++)
            ASSERT_EQ(f.display.backBuffer[i], expected[i])
                << "o=" << o << " plane=" << plane << " rop=" << rop << " alpha=" << g << " at (" << pl.x << ","
                << pl.y << ") physical " << i % W << "," << i / W;
        }
  }
}

// Row i of a band has the surface's pixel i; rows clipped off the top skip as many.
TEST_P(BlitMatrix, DrawBandRowColours) {
  const int o = GetParam();
  Surface s;
  Fill(s, 1, 9, false);
  for (DWORD rop : kRops)
    for (int g : kAlphas)
      for (const Placement& pl : {Placement{1, -2, 3, 0, 0, 0}, Placement{-1, 1, 4, 3, 0, 0},
                                  Placement{2, 3, 40, 40, 0, 0}, Placement{0, 0, 0, 0, 0, 0}}) {
        Fixture f(o);
        std::vector<uint16_t> expected(f.display.backBuffer, f.display.backBuffer + W * H);
        ASSERT_EQ(DrawBand(s, f.display, pl.x, pl.y, pl.w, pl.h, rop, g), 1);
        const int rows = std::min(pl.h ? pl.h : s.height, s.height);
        for (int j = 0; j < rows; j++)
          for (int i = 0; i < pl.w; i++) {
            const int lx = pl.x + i, ly = pl.y + j;
            if (lx < 0 || ly < 0 || lx >= LogicalWidth(o) || ly >= LogicalHeight(o)) continue;
            int px, py;
            LogicalToPhysical(o, lx, ly, &px, &py);
            uint16_t& e = expected[py * W + px];
            e = ModelPixel(rop, false, g, e, s.pixels[j], 0, s.pixels[0]);
          }
        for (int i = 0; i < W * H; i++)
          ASSERT_EQ(f.display.backBuffer[i], expected[i]) << "o=" << o << " rop=" << rop << " alpha=" << g;
      }
}

INSTANTIATE_TEST_SUITE_P(Orientations, BlitMatrix, ::testing::Values(0, 1, 2, 4));

TEST(DrawImage, LogicalOriginLandsOnThePhysicalCornerOfEachOrientation) {
  // Two pixels at logical (0, 0) and (1, 0).
  struct Case {
    int o;
    int p0x, p0y, p1x, p1y;
  } cases[] = {{0, 0, 0, 1, 0}, {1, 0, H - 1, 0, H - 2}, {2, W - 1, H - 1, W - 2, H - 1}, {4, W - 1, 0, W - 1, 1}};
  for (const Case& c : cases) {
    Fixture f(c.o);
    Surface s;
    Fill(s, 2, 1, false);
    s.pixels[0] = 0xAAAA;
    s.pixels[1] = 0x5555;
    DrawImage(s, f.display, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
    EXPECT_EQ(f.At(c.p0x, c.p0y), 0xAAAA) << "o=" << c.o;
    EXPECT_EQ(f.At(c.p1x, c.p1y), 0x5555) << "o=" << c.o;
  }
}

TEST(DrawImage, EmptySurfaceReturnsZeroAndDrawsNothing) {
  Fixture f(0);
  std::vector<uint16_t> before(f.display.backBuffer, f.display.backBuffer + W * H);
  Surface empty;
  EXPECT_EQ(DrawImage(empty, f.display, 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 0);
  EXPECT_EQ(DrawBand(empty, f.display, 0, 0, 3, 0, SRCCOPY, 32), 0);
  EXPECT_EQ(std::vector<uint16_t>(f.display.backBuffer, f.display.backBuffer + W * H), before);
}

TEST(DrawImage, NegativeSourceOffsetDrawsNothing) {
  Fixture f(0);
  std::vector<uint16_t> before(f.display.backBuffer, f.display.backBuffer + W * H);
  Surface s;
  Fill(s, 3, 3, false);
  EXPECT_EQ(DrawImage(s, f.display, 0, 0, 0, 0, -1, 0, SRCCOPY, 32), 1);
  EXPECT_EQ(DrawImage(s, f.display, 0, 0, 0, 0, 0, -2, SRCCOPY, 32), 1);
  EXPECT_EQ(std::vector<uint16_t>(f.display.backBuffer, f.display.backBuffer + W * H), before);
}

// With an alpha plane a band has one opacity: the plane byte of the first drawn row.
TEST(DrawBand, AlphaPlaneGivesOneOpacityForTheBand) {
  for (DWORD rop : {RopPixelAlpha, SRCCOPY, RopBlend}) {
    Fixture f(0);
    Surface s;
    Fill(s, 1, 4, true);
    s.pixels[0] = 0x0000, s.pixels[1] = 0xFFFF, s.pixels[2] = 0x0000, s.pixels[3] = 0xFFFF;
    s.alpha[0] = 0, s.alpha[1] = 32, s.alpha[2] = 0, s.alpha[3] = 0;
    for (int i = 0; i < W * H; i++) f.display.backBuffer[i] = 0x8410;
    // y = -1: one row clipped, so the band's opacity is alpha[1] = 32 for every row.
    DrawBand(s, f.display, 0, -1, 2, 0, rop, 32);
    EXPECT_EQ(f.At(0, 0), 0xFFFF) << rop;
    // Row 1 is key-coloured (pixel 0): skipped only by RopPixelAlpha.
    EXPECT_EQ(f.At(1, 1), rop == RopPixelAlpha ? 0x8410 : 0x0000) << rop;
    EXPECT_EQ(f.At(0, 2), 0xFFFF) << rop;
    EXPECT_EQ(f.At(2, 0), 0x8410) << rop;  // w = 2
  }
}

// On a surface wider than one pixel, the band's opacity is the plane byte of the first
// drawn row's first pixel: index (rows clipped off the top) x width, not the pixel count.
TEST(DrawBand, AlphaOfAWideSurfaceComesFromTheFirstDrawnRow) {
  struct Case {
    int y;         // band position; rows above 0 are clipped
    int rowAlpha;  // plane byte at (clipped rows) x width
    uint16_t expected;
  } cases[] = {{0, 32, 0xFFFF}, {-1, 32, 0xFFFF}, {-2, 16, 0x7BEF}, {-1, 0, 0x0000}};
  for (const Case& c : cases) {
    Fixture f(0);
    for (int i = 0; i < W * H; i++) f.display.backBuffer[i] = 0x0000;
    Surface s;
    Fill(s, 3, 4, true);  // 3 wide, 4 rows
    for (int i = 0; i < 12; i++) s.pixels[i] = 0xFFFF, s.alpha[i] = (uint8_t)(i == 0 ? 32 : 0);
    // Every byte that a wrong offset (pixel count, next row) would read differs.
    const int skip = -c.y;
    s.alpha[skip * 3] = (uint8_t)c.rowAlpha;
    if (skip > 0) s.alpha[skip] = (uint8_t)(32 - c.rowAlpha);
    DrawBand(s, f.display, 0, c.y, 2, 0, SRCCOPY, 32);
    EXPECT_EQ(f.At(0, 0), c.expected) << "y=" << c.y;
    EXPECT_EQ(f.At(1, 0), c.expected) << "y=" << c.y;
    EXPECT_EQ(f.At(2, 0), 0x0000) << "y=" << c.y;  // the band is 2 wide
  }
}

TEST(DrawBand, ZeroWidthDrawsNothing) {
  Fixture f(1);
  std::vector<uint16_t> before(f.display.backBuffer, f.display.backBuffer + W * H);
  Surface s;
  Fill(s, 1, 3, false);
  EXPECT_EQ(DrawBand(s, f.display, 0, 0, 0, 0, SRCCOPY, 32), 1);
  EXPECT_EQ(std::vector<uint16_t>(f.display.backBuffer, f.display.backBuffer + W * H), before);
}

TEST(DrawFullScreen, CopiesDimsClearsAndRefusesOtherSizes) {
  Fixture f(1);  // physical order whatever the orientation
  Surface s;
  Fill(s, W, H, false);
  EXPECT_EQ(DrawFullScreen(s, f.display, 32), 1);
  for (int i = 0; i < W * H; i++) ASSERT_EQ(f.display.backBuffer[i], s.pixels[i]);

  for (int i = 0; i < W * H; i++) f.display.backBuffer[i] = 0x1111;
  EXPECT_EQ(DrawFullScreen(s, f.display, 16), 1);
  for (int i = 0; i < W * H; i++) ASSERT_EQ(f.display.backBuffer[i], DimPixel(s.pixels[i], 16, 16, 0x7E0F81F));

  // A surface of another size (even with as many pixels) is not copied raw.
  Surface turned;
  Fill(turned, H, W, false);
  std::vector<uint16_t> before(f.display.backBuffer, f.display.backBuffer + W * H);
  EXPECT_EQ(DrawFullScreen(turned, f.display, 32), 1);
  Surface big;
  Fill(big, W + 3, H + 3, false);
  EXPECT_EQ(DrawFullScreen(big, f.display, 32), 1);
  EXPECT_EQ(std::vector<uint16_t>(f.display.backBuffer, f.display.backBuffer + W * H), before);

  Surface empty;
  EXPECT_EQ(DrawFullScreen(empty, f.display, 32), 0);
  for (int i = 0; i < W * H; i++) ASSERT_EQ(f.display.backBuffer[i], 0);
}

}  // namespace

namespace {

// Larger than one tile of the rotated walk in both directions, with ragged edges.
TEST(DrawImage, LargeRotatedBlitsMatchTheModel) {
  const int pw = 45, ph = 290;
  for (int o : {1, 4, 2})
    for (bool plane : {true, false})
    for (DWORD rop : {(DWORD)SRCCOPY, RopPixelAlpha, RopBlend, RopColorKey}) {
      DisplayEngine d;
      ASSERT_EQ(InitDisplayForTests(d, pw, ph, 1, o, nullptr), 1);
      for (uint32_t i = 0; i < d.pixelCount; i++) d.backBuffer[i] = (uint16_t)(i * 7);
      std::vector<uint16_t> expected(d.backBuffer, d.backBuffer + d.pixelCount);
      Surface s;
      DisplayEngine scratch;
      InitDisplayForTests(scratch, 1, 1, 1, 0, nullptr);
      ASSERT_EQ(CreateBlank(s, scratch, 283, 41, 0, plane, 0), 1);
      for (int i = 0; i < 283 * 41; i++) {
        s.pixels[i] = i % 7 == 0 ? 0 : (uint16_t)(i * 40503u);
        if (plane) s.alpha[i] = (uint8_t)(i % 33);
      }
      const int x = 3, y = 2, g = rop == RopBlend ? 16 : 32;
      ASSERT_EQ(DrawImage(s, d, x, y, 0, 0, 0, 0, rop, g), 1);
      for (int j = 0; j < s.height; j++)
        for (int i = 0; i < s.width; i++) {
          const int lx = x + i, ly = y + j;
          if (lx >= d.logicalWidth || ly >= d.logicalHeight) continue;
          int px = lx, py = ly;
          if (o == 1) px = ly, py = ph - 1 - lx;
          if (o == 2) px = pw - 1 - lx, py = ph - 1 - ly;
          if (o == 4) px = pw - 1 - ly, py = lx;
          const int si = j * s.width + i;
          uint16_t& e = expected[py * pw + px];
          e = ModelPixel(rop, plane, g, e, s.pixels[si], plane ? s.alpha[si] : 0, s.pixels[0]);
        }
      for (uint32_t i = 0; i < d.pixelCount; i++)
        ASSERT_EQ(d.backBuffer[i], expected[i])
            << "o=" << o << " plane=" << plane << " rop=" << rop << " at " << i % pw << "," << i / pw;
    }
}

}  // namespace
