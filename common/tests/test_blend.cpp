// The blend and dim arithmetic against a per-channel model, in both pixel formats.

#include <gtest/gtest.h>

#include <random>

#include "display_engine.h"
#include "surface.h"

namespace {

// Checks the packed 16-bit blend and dim formulas against a slow model that splits a pixel into
// channels, works on each as a plain integer and joins them again. Both pixel formats run through
// the same tests as parameters, with fixed random seeds so that a failure repeats. A last test
// ties the constants used here to those a display engine sets up.
struct Format {
  const char* name;
  int engineFormat;
  unsigned shift;
  uint32_t mask;
  int redShift, greenBits;
};
// Each mask keeps red and blue in place and green moved up by the shift: in RGB565 green bits
// 5..10 land on 21..26.
const Format kFormats[] = {{"RGB565", 1, 16, 0x7E0F81F, 11, 6}, {"RGB555", 2, 15, 0x1F07C1F, 10, 5}};

struct Channels {
  int r, g, b;
};
Channels Split(const Format& f, uint16_t p) {
  return {(p >> f.redShift) & 31, (p >> 5) & ((1 << f.greenBits) - 1), p & 31};
}
// Does not mask, so each channel must already fit its field.
uint16_t Join(const Format& f, Channels c) { return (uint16_t)(c.r << f.redShift | c.g << 5 | c.b); }

// Each channel moves from d towards p by a/32 of the way, rounded down (towards -inf).
uint16_t ReferenceBlend(const Format& f, uint16_t d, uint16_t p, int a) {
  Channels cd = Split(f, d), cp = Split(f, p);
  // The shift rounds down for negative differences too: from 10 to 3 at a = 16 gives 10 + (-112 >>
  // 5) = 6, where truncation would give 7.
  auto mix = [a](int x, int y) { return x + ((a * (y - x)) >> 5); };
  return Join(f, {mix(cd.r, cp.r), mix(cd.g, cp.g), mix(cd.b, cp.b)});
}
uint16_t ReferenceDim(const Format& f, uint16_t p, int a) {
  Channels c = Split(f, p);
  return Join(f, {(c.r * a) >> 5, (c.g * a) >> 5, (c.b * a) >> 5});
}

uint16_t RandomPixel(const Format& f, std::mt19937& rng) {
  uint16_t p = (uint16_t)rng();
  // RGB555 leaves bit 15 unused and the spread mask drops it; left set, the alpha 0 comparison
  // with d would fail.
  return f.engineFormat == 2 ? (uint16_t)(p & 0x7FFF) : p;
}

class BlendTest : public ::testing::TestWithParam<Format> {};

TEST_P(BlendTest, MatchesPerChannelModelOnRandomPixels) {
  const Format& f = GetParam();
  std::mt19937 rng(12345);
  for (int i = 0; i < 200000; i++) {
    uint16_t d = RandomPixel(f, rng), p = RandomPixel(f, rng);
    // 0..32, both ends included.
    int a = (int)(rng() % 33);
    ASSERT_EQ(BlendPixel(d, p, (uint32_t)a, f.shift, f.mask), ReferenceBlend(f, d, p, a))
        << std::hex << "d=" << d << " p=" << p << std::dec << " a=" << a;
    ASSERT_EQ(DimPixel(p, (uint32_t)a, f.shift, f.mask), ReferenceDim(f, p, a)) << std::hex << p << " a=" << a;
  }
}

TEST_P(BlendTest, AlphaZeroKeepsAndAlpha32CopiesEveryPixelPair) {
  const Format& f = GetParam();
  std::mt19937 rng(7);
  for (int i = 0; i < 100000; i++) {
    uint16_t d = RandomPixel(f, rng), p = RandomPixel(f, rng);
    ASSERT_EQ(BlendPixel(d, p, 0, f.shift, f.mask), d);
    // The multiply by 32 may wrap, but the low 27 bits survive the shift back, and both masks lie
    // within them.
    ASSERT_EQ(BlendPixel(d, p, 32, f.shift, f.mask), p);
    ASSERT_EQ(DimPixel(p, 32, f.shift, f.mask), p);
    ASSERT_EQ(DimPixel(p, 0, f.shift, f.mask), 0);
  }
}

// The engine's shift and mask are the ones the blend needs for its format.
TEST_P(BlendTest, EngineCarriesTheFormatsShiftAndMask) {
  const Format& f = GetParam();
  DisplayEngine display;
  ASSERT_EQ(InitDisplayForTests(display, 4, 4, f.engineFormat, 0, nullptr), 1);
  EXPECT_EQ(display.spreadShift, f.shift);
  EXPECT_EQ(display.spreadMask, f.mask);
  EXPECT_EQ(display.redShift, f.redShift);
  EXPECT_EQ(display.pixelFormat, f.engineFormat == 1 ? 0x21006u : 0x21005u);
  // White is the largest value of each field.
  EXPECT_EQ(MakeColor(display, 255, 255, 255), f.engineFormat == 1 ? 0xFFFF : 0x7FFF);
  EXPECT_EQ(MakeColor(display, 255, 0, 0), f.engineFormat == 1 ? 0xF800 : 0x7C00);
  EXPECT_EQ(MakeColor(display, 0, 255, 0), f.engineFormat == 1 ? 0x07E0 : 0x03E0);
  EXPECT_EQ(MakeColor(display, 0, 0, 255), 0x001F);
}

// The format name becomes the suffix of each test's name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Formats, BlendTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
