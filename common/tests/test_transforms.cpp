// Surface transforms on small known surfaces.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display_engine.h"
#include "transforms.h"

namespace {

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitDisplayForTests(display_, 16, 16, 1, 0, nullptr), 1); }
  // A w x h surface with the given pixels (row-major) and, when given, alpha bytes.
  static void Make(Surface& s, int w, int h, const std::vector<uint16_t>& px, const std::vector<uint8_t>& alpha = {}) {
    ASSERT_TRUE(GrowPixels(s, w, h));
    s.width = w;
    s.height = h;
    memcpy(s.pixels, px.data(), px.size() * 2);
    if (!alpha.empty()) {
      ASSERT_TRUE(GrowAlpha(s, w, h));
      memcpy(s.alpha, alpha.data(), alpha.size());
    } else {
      s.alphaBytes = 0;
    }
  }
  static std::vector<uint16_t> Pixels(const Surface& s) {
    return std::vector<uint16_t>(s.pixels, s.pixels + (size_t)s.width * s.height);
  }
  DisplayEngine display_;
};

TEST_F(TransformTest, ScaleSizes) {
  Surface src, dst;
  Make(src, 100, 50, std::vector<uint16_t>(5000, 0x1234));
  ASSERT_EQ(ScaleSurface(dst, display_, src, 50, 0, 0, 0), 1);
  EXPECT_EQ(dst.width, 50);
  EXPECT_EQ(dst.height, 50);  // h 0 takes the source height
  ASSERT_EQ(ScaleSurface(dst, display_, src, 50, 50, 0, 1), 1);
  EXPECT_EQ(dst.width, 50);
  EXPECT_EQ(dst.height, 25);
  Surface empty;
  EXPECT_EQ(ScaleSurface(dst, display_, empty, 10, 10, 0, 0), 0);
}

TEST_F(TransformTest, NearestRepeatsAndSmoothBlends) {
  const uint16_t a = 0x0000, b = 0xF81F;  // black and magenta: red 31, green 0, blue 31
  Surface src, dst;
  Make(src, 2, 1, {a, b}, {32, 0});
  ASSERT_EQ(ScaleSurface(dst, display_, src, 4, 1, 0, 0), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{a, a, b, b}));
  ASSERT_EQ(dst.alphaBytes, 4u);
  EXPECT_EQ(std::vector<uint8_t>(dst.alpha, dst.alpha + 4), (std::vector<uint8_t>{32, 32, 0, 0}));
  ASSERT_EQ(ScaleSurface(dst, display_, src, 4, 1, 1, 0), 1);
  // First pixel, an even blend, then the second twice (the right neighbour held at the edge).
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{a, (uint16_t)(15 << 11 | 15), b, b}));
}

// The two pixel formats: how many bits green has, where red sits.
struct PixelFormat {
  const char* name;
  int engineFormat, redShift, greenBits;
};
const PixelFormat kPixelFormats[] = {{"RGB565", 1, 11, 6}, {"RGB555", 2, 10, 5}};

// A picture that differs in every pixel and channel, the red channel's lowest bit included
// (it sits next to green's top bit in RGB555).
std::vector<uint16_t> Varied(const PixelFormat& f, int w, int h) {
  std::vector<uint16_t> px;
  const int gmax = (1 << f.greenBits) - 1;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int r = (7 * x + 11 * y + 3) % 32, g = (13 * x + 5 * y + 1) % (gmax + 1), b = (3 * x + 17 * y + 9) % 32;
      px.push_back((uint16_t)(r << f.redShift | g << 5 | b));
    }
  return px;
}

// Bilinear scaling written out channel by channel: 8.8 steps, the neighbour held at the
// last row and column, rows blended after columns.
uint16_t ModelSmooth(const PixelFormat& f, const std::vector<uint16_t>& src, int sw, int sh, int tw, int th, int j,
                     int i) {
  const uint32_t fx = ((uint32_t)sw << 8) / tw, fy = ((uint32_t)sh << 8) / th;
  const int sx = (int)((j * fx) >> 8), sy = (int)((i * fy) >> 8);
  const int ax = (int)((j * fx) & 0xFF), ay = (int)((i * fy) & 0xFF);
  const int sx1 = std::min(sx + 1, sw - 1), sy1 = std::min(sy + 1, sh - 1);
  const int gmask = (1 << f.greenBits) - 1;
  auto chan = [&](uint16_t p, int c) { return c == 0 ? p >> f.redShift : c == 1 ? (p >> 5) & gmask : p & 31; };
  int out[3];
  for (int c = 0; c < 3; c++) {
    int p00 = chan(src[sy * sw + sx], c), p10 = chan(src[sy * sw + sx1], c);
    int p01 = chan(src[sy1 * sw + sx], c), p11 = chan(src[sy1 * sw + sx1], c);
    int top = (p00 * (256 - ax) + p10 * ax) >> 8, bottom = (p01 * (256 - ax) + p11 * ax) >> 8;
    out[c] = ((top * (256 - ay) + bottom * ay) >> 8) & 0xFF;
  }
  return (uint16_t)(out[1] << 5 | out[0] << f.redShift | out[2]);
}

// Smooth scaling of a varied picture, up and down with different steps across and down,
// in both pixel formats: every pixel as the channel model gives it.
TEST(SmoothScale, EveryPixelMatchesTheChannelModelInBothFormats) {
  for (const PixelFormat& f : kPixelFormats) {
    DisplayEngine display;
    ASSERT_EQ(InitDisplayForTests(display, 16, 16, f.engineFormat, 0, nullptr), 1);
    const int sw = 5, sh = 4;
    std::vector<uint16_t> px = Varied(f, sw, sh);
    Surface src;
    ASSERT_TRUE(GrowPixels(src, sw, sh));
    src.width = sw, src.height = sh;
    std::copy(px.begin(), px.end(), src.pixels);
    for (auto [tw, th] : {std::pair{9, 7}, std::pair{3, 6}, std::pair{8, 3}}) {
      Surface dst;
      ASSERT_EQ(ScaleSurface(dst, display, src, tw, th, 1, 0), 1);
      ASSERT_EQ(dst.width, tw);
      ASSERT_EQ(dst.height, th);
      for (int i = 0; i < th; i++)
        for (int j = 0; j < tw; j++)
          ASSERT_EQ(dst.pixels[i * tw + j], ModelSmooth(f, px, sw, sh, tw, th, j, i))
              << f.name << " " << tw << "x" << th << " at " << j << "," << i;
    }
  }
  // One pixel worked by hand (RGB565): a quarter of the way across and down a 2 x 2 of
  // red 0/8, green 0/16 columns and blue 0/16 rows lands on red 2, green 4, blue 4.
  DisplayEngine display;
  ASSERT_EQ(InitDisplayForTests(display, 16, 16, 1, 0, nullptr), 1);
  Surface src, dst;
  ASSERT_TRUE(GrowPixels(src, 2, 2));
  src.width = 2, src.height = 2;
  const uint16_t q[] = {0, 8 << 11 | 16 << 5, 16, 8 << 11 | 16 << 5 | 16};
  std::copy(std::begin(q), std::end(q), src.pixels);
  ASSERT_EQ(ScaleSurface(dst, display, src, 8, 8, 1, 0), 1);
  EXPECT_EQ(dst.pixels[1 * 8 + 1], 2 << 11 | 4 << 5 | 4);
}

TEST_F(TransformTest, SmoothScaleKeepsOnlyAnAlphaPlaneOfTheNewSize) {
  Surface src, dst;
  Make(src, 2, 2, {1, 2, 3, 4});
  Make(dst, 4, 1, {0, 0, 0, 0}, {32, 32, 32, 32});  // 4 bytes, the new size
  ASSERT_EQ(ScaleSurface(dst, display_, src, 2, 2, 1, 0), 1);
  EXPECT_EQ(dst.alphaBytes, 4u);
  Make(dst, 3, 1, {0, 0, 0}, {32, 32, 32});  // 3 bytes: stale
  ASSERT_EQ(ScaleSurface(dst, display_, src, 2, 2, 1, 0), 1);
  EXPECT_EQ(dst.alphaBytes, 0u);
  // Nearest from an opaque source always drops the plane.
  Make(dst, 2, 2, {0, 0, 0, 0}, {32, 32, 32, 32});
  ASSERT_EQ(ScaleSurface(dst, display_, src, 2, 2, 0, 0), 1);
  EXPECT_EQ(dst.alphaBytes, 0u);
}

TEST_F(TransformTest, RotationWalks) {
  // 3 x 2:  1 2 3
  //         4 5 6
  Surface src, dst;
  Make(src, 3, 2, {1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16});
  struct Case {
    int orientation, w, h;
    std::vector<uint16_t> px;
  } cases[] = {
      {1, 2, 3, {4, 1, 5, 2, 6, 3}},  // bottom-left pixel at the top-left
      {2, 3, 2, {6, 5, 4, 3, 2, 1}},  // upside down
      {4, 2, 3, {3, 6, 2, 5, 1, 4}},  // top-right pixel at the top-left
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {3, 3, 2, {1, 2, 3, 4, 5, 6}},  // any other value copies
  };
  for (auto& c : cases) {
    ASSERT_EQ(RotateSurface(dst, src, c.orientation), 1);
    EXPECT_EQ(dst.width, c.w) << c.orientation;
    EXPECT_EQ(dst.height, c.h) << c.orientation;
    EXPECT_EQ(Pixels(dst), c.px) << c.orientation;
    ASSERT_EQ(dst.alphaBytes, 6u);
    for (int i = 0; i < 6; i++) EXPECT_EQ(dst.alpha[i], c.px[i] + 10) << c.orientation;
  }
}

TEST_F(TransformTest, OrientStepsMapsCoordinates) {
  // Walk a 3 x 2 source through each orientation and check where (x, y) lands.
  for (int o : {1, 2, 4}) {
    int w = 3, h = 2, xs = 1, ys = 3;
    uint8_t base[6];
    uint8_t* start = base;
    OrientSteps(&w, &h, &xs, &ys, &start, o);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++) {
        ptrdiff_t at = start + x * xs + y * ys - base;
        int dx = (int)(at % w), dy = (int)(at / w);
        int wantX = o == 1 ? 2 - 1 - y : o == 2 ? 3 - 1 - x : y;
        int wantY = o == 1 ? x : o == 2 ? 2 - 1 - y : 3 - 1 - x;
        EXPECT_EQ(dx, wantX) << o << " " << x << "," << y;
        EXPECT_EQ(dy, wantY) << o << " " << x << "," << y;
      }
  }
}

TEST_F(TransformTest, RotationOfAnOpaqueSourceDropsAStalePlane) {
  Surface src, dst;
  Make(src, 3, 2, {1, 2, 3, 4, 5, 6});
  Make(dst, 2, 2, {0, 0, 0, 0}, {32, 32, 32, 32});
  ASSERT_EQ(RotateSurface(dst, src, 1), 1);
  EXPECT_EQ(dst.alphaBytes, 0u);
  Make(dst, 6, 1, {0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9});
  ASSERT_EQ(RotateSurface(dst, src, 1), 1);
  EXPECT_EQ(dst.alphaBytes, 6u);  // already the turned size: left as it was
  EXPECT_EQ(dst.alpha[0], 9);
}

TEST_F(TransformTest, BlurOfAUniformSurface) {
  const uint16_t c = 0x8410;  // red 16, green 32, blue 16
  Surface src, dst;
  Make(src, 5, 4, std::vector<uint16_t>(20, c), std::vector<uint8_t>(20, 32));
  Make(dst, 5, 4, std::vector<uint16_t>(20, 0x0001));
  ASSERT_EQ(BoxBlur(dst, display_, src, 3), 1);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 5; x++) {
      bool inner = x >= 1 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(dst.pixels[y * 5 + x], inner ? c : 0x0001) << x << "," << y;
      EXPECT_EQ(dst.alpha[y * 5 + x], inner ? 32 : 0) << x << "," << y;
    }
}

// The box sum written out: (2 (size >> 1) + 1)^2 pixels centred on the output pixel,
// divided by size^2, each quotient shifted into place uncapped and cut to 16 bits.
uint16_t ModelBlur(const PixelFormat& f, const std::vector<uint16_t>& src, int w, int x, int y, int size) {
  const int g = size >> 1, div = size * size, gmask = (1 << f.greenBits) - 1;
  uint32_t r = 0, gr = 0, b = 0;
  for (int yy = y - g; yy <= y + g; yy++)
    for (int xx = x - g; xx <= x + g; xx++) {
      uint16_t p = src[yy * w + xx];
      r += p >> f.redShift, gr += (p >> 5) & gmask, b += p & 31;
    }
  return (uint16_t)((r / div) << f.redShift | (gr / div) << 5 | (b / div));
}

// Odd and even box sizes over a varied picture and alpha plane: the inner pixels are the
// model's, the border is left as the destination had it and its alpha is 0.
TEST(BoxBlurSizes, VariedPictureMatchesTheBoxModel) {
  for (const PixelFormat& f : kPixelFormats) {
    DisplayEngine display;
    ASSERT_EQ(InitDisplayForTests(display, 16, 16, f.engineFormat, 0, nullptr), 1);
    const int w = 9, h = 8;
    std::vector<uint16_t> px = Varied(f, w, h);
    // Small values, so even the even sizes' uncapped quotients stay in their fields.
    for (uint16_t& p : px) p &= (uint16_t)(0x7 << f.redShift | 0x7 << 5 | 0x7);
    std::vector<uint8_t> alpha(w * h);
    for (int i = 0; i < w * h; i++) alpha[i] = (uint8_t)((i * 7) % 33);
    Surface src;
    ASSERT_TRUE(GrowPixels(src, w, h) && GrowAlpha(src, w, h));
    src.width = w, src.height = h;
    std::copy(px.begin(), px.end(), src.pixels);
    std::copy(alpha.begin(), alpha.end(), src.alpha);
    for (int size = 1; size <= 5; size++) {
      const uint16_t kBorder = 0x5A5A;
      Surface dst;
      ASSERT_TRUE(GrowPixels(dst, w, h));
      std::fill(dst.pixels, dst.pixels + w * h, kBorder);
      ASSERT_EQ(BoxBlur(dst, display, src, size), 1);
      const int g = size >> 1, div = size * size;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          bool inner = x >= g && x < w - g && y >= g && y < h - g;
          int a = 0;
          if (inner) {
            for (int yy = y - g; yy <= y + g; yy++)
              for (int xx = x - g; xx <= x + g; xx++) a += alpha[yy * w + xx];
            a = std::min(a / div, 32);
          }
          ASSERT_EQ(dst.pixels[y * w + x], inner ? ModelBlur(f, px, w, x, y, size) : kBorder)
              << f.name << " size " << size << " at " << x << "," << y;
          ASSERT_EQ(dst.alpha[y * w + x], a) << f.name << " size " << size << " at " << x << "," << y;
        }
    }
  }
}

// Size 2 takes a 3 x 3 box and divides by 4: a uniform blue of 4 comes out as 9.
TEST_F(TransformTest, EvenBoxSumsThreeByThreeOverFour) {
  Surface src, dst;
  Make(src, 5, 5, std::vector<uint16_t>(25, 4));
  ASSERT_EQ(BoxBlur(dst, display_, src, 2), 1);
  EXPECT_EQ(dst.pixels[2 * 5 + 2], 9);
  ASSERT_EQ(BoxBlur(dst, display_, src, 4), 1);  // 5 x 5 over 16
  EXPECT_EQ(dst.pixels[2 * 5 + 2], 100 / 16);
}

TEST_F(TransformTest, BlurBelowOnePixelCopies) {
  Surface src, dst;
  Make(src, 2, 2, {1, 2, 3, 4});
  for (int size : {0, -3}) {
    ASSERT_EQ(BoxBlur(dst, display_, src, size), 1) << size;
    EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{1, 2, 3, 4}));
  }
  ASSERT_EQ(BoxBlur(dst, display_, src, 1), 1);  // a one-pixel box is the picture itself
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(dst.alphaBytes, 0u);
}

TEST_F(TransformTest, Reflection) {
  std::vector<uint16_t> px(100);
  for (int i = 0; i < 100; i++) px[i] = (uint16_t)(i / 10);  // each row its number
  Surface src, dst;
  Make(src, 10, 10, px);
  ASSERT_EQ(MakeReflection(dst, src, 0), 1);
  EXPECT_EQ(dst.width, 10);
  EXPECT_EQ(dst.height, 5);
  EXPECT_EQ(dst.pixels[0], 9);
  EXPECT_EQ(dst.pixels[4 * 10], 5);
  ASSERT_EQ(dst.alphaBytes, 50u);
  for (int i = 0; i < 50; i++) EXPECT_EQ(dst.alpha[i], 20);
  // More rows than the source has: cut to the source.
  ASSERT_EQ(MakeReflection(dst, src, 25), 1);
  EXPECT_EQ(dst.height, 10);
  EXPECT_EQ(dst.pixels[9 * 10], 0);
}

TEST_F(TransformTest, FadeTable) {
  Surface s;
  Make(s, 40, 2, std::vector<uint16_t>(80, 0));
  ASSERT_EQ(HorizontalFade(s, 0, 30), 1);
  ASSERT_EQ(s.alphaBytes, 80u);
  for (int c = 0; c < 40; c++) {
    int want = c < 10 ? 3 * (c + 1) : c < 20 ? 32 : c < 30 ? 32 - 3 * (c - 19) : 0;
    EXPECT_EQ(s.alpha[c], want) << c;
    EXPECT_EQ(s.alpha[40 + c], want) << c;
  }
  ASSERT_EQ(HorizontalFade(s, -5, 30), 1);
  EXPECT_EQ(s.alpha[0], 18);
  EXPECT_EQ(s.alpha[4], 30);
  EXPECT_EQ(s.alpha[5], 32);
  EXPECT_EQ(HorizontalFade(s, 41, 30), 0);
}

TEST_F(TransformTest, FadeNarrowerThanThreeIsTransparent) {
  for (int width : {2, 1, 0, -4}) {
    Surface s;
    Make(s, 8, 1, std::vector<uint16_t>(8, 0), std::vector<uint8_t>(8, 32));
    EXPECT_EQ(HorizontalFade(s, 0, width), 0) << width;
    ASSERT_EQ(s.alphaBytes, 8u);
    for (int c = 0; c < 8; c++) EXPECT_EQ(s.alpha[c], 0) << width;
  }
}

TEST(SwapInts, Swaps) {
  int a = 1, b = 2;
  SwapInts(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

}  // namespace
