// The vectorised blits and passes on rows long enough for their wide loops, in both pixel
// formats, against the spread arithmetic pixel by pixel: every alpha (also above 32),
// plane bytes within and beyond 0..32, keyed and plain, in the orientations that walk
// forwards, backwards and turned.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "display_engine.h"
#include "surface.h"

namespace {

struct Format {
  const char* name;
  int engine;  // InitDisplayForTests format
  unsigned s;
  uint32_t m;
};
const Format kFormats[] = {{"RGB565", 1, 16, 0x7E0F81F}, {"RGB555", 2, 15, 0x1F07C1F}};

// One destination pixel under the raster-operation table, with the arithmetic written
// out as the blitters' reference form.
uint16_t Expected(const Format& f, DWORD rop, bool plane, uint32_t g, uint16_t d, uint16_t p, uint8_t ab,
                  uint16_t key) {
  if (plane) {
    if (g == 0 || (rop == RopPixelAlpha && p == key)) return d;
    const uint32_t a = (ab * g) >> 5;
    return a == 0 ? d : a == 32 ? p : BlendPixel(d, p, a, f.s, f.m);
  }
  switch (rop) {
    case RopBlend: return g == 32 ? p : g == 0 ? d : BlendPixel(d, p, g, f.s, f.m);
    case RopColorKey: return p == key ? d : g == 32 ? p : g == 0 ? d : BlendPixel(d, p, g, f.s, f.m);
    case SRCCOPY: return p;
    default: return d;
  }
}

class WideBlit : public ::testing::TestWithParam<Format> {};

TEST_P(WideBlit, DrawImageMatchesTheSpreadFormOnLongRows) {
  const Format& f = GetParam();
  std::mt19937 rng(2024);
  const int pw = 67, ph = 301;  // rows longer than the vector loops, with ragged tails
  for (int o : {0, 2, 1})
    for (bool plane : {false, true})
      for (DWORD rop : {RopBlend, RopColorKey, RopPixelAlpha, (DWORD)SRCCOPY})
        for (uint32_t g : {0u, 1u, 7u, 16u, 31u, 32u, 33u, 100u, 255u}) {
          DisplayEngine d;
          ASSERT_EQ(InitDisplayForTests(d, pw, ph, f.engine, o, nullptr), 1);
          for (uint32_t i = 0; i < d.pixelCount; i++) d.backBuffer[i] = (uint16_t)rng();
          Surface s;
          ASSERT_EQ(CreateBlank(s, d, d.logicalWidth - 3, d.logicalHeight - 2, 0, plane, 0), 1);
          for (int i = 0; i < s.width * s.height; i++) {
            // Some key-coloured pixels; plane bytes 0..32 except in every fifth row.
            s.pixels[i] = i % 9 == 0 ? 0 : (uint16_t)rng();
            if (plane) s.alpha[i] = (uint8_t)((i / s.width) % 5 == 4 ? rng() % 256 : rng() % 33);
          }
          std::vector<uint16_t> expected(d.backBuffer, d.backBuffer + d.pixelCount);
          ASSERT_EQ(DrawImage(s, d, 2, 1, 0, 0, 0, 0, rop, (int)g), 1);
          for (int y = 0; y < s.height; y++)
            for (int x = 0; x < s.width; x++) {
              const int lx = 2 + x, ly = 1 + y;
              int px = lx, py = ly;
              if (o == 1) px = ly, py = ph - 1 - lx;
              if (o == 2) px = pw - 1 - lx, py = ph - 1 - ly;
              const int si = y * s.width + x;
              uint16_t& e = expected[(size_t)py * pw + px];
              e = Expected(f, rop, plane, g, e, s.pixels[si], plane ? s.alpha[si] : 0, s.pixels[0]);
            }
          for (uint32_t i = 0; i < d.pixelCount; i++)
            ASSERT_EQ(d.backBuffer[i], expected[i]) << f.name << " o=" << o << " plane=" << plane << " rop=" << rop
                                                    << " alpha=" << g << " at " << i % pw << "," << i / pw;
        }
}

TEST_P(WideBlit, DimAndGrayMatchTheirFormulasForEveryAlpha) {
  const Format& f = GetParam();
  std::mt19937 rng(77);
  DisplayEngine d;
  ASSERT_EQ(InitDisplayForTests(d, 61, 37, f.engine, 0, nullptr), 1);
  Surface s;
  ASSERT_EQ(CreateBlank(s, d, 0, 0, 0, 0, 0), 1);
  for (int i = 0; i < s.width * s.height; i++) s.pixels[i] = (uint16_t)rng();
  for (int a = 0; a <= 40; a++) {
    if (a == 32) continue;  // a plain copy
    ASSERT_EQ(DrawFullScreen(s, d, a), 1);
    for (uint32_t i = 0; i < d.pixelCount; i++)
      ASSERT_EQ(d.backBuffer[i], DimPixel(s.pixels[i], (uint32_t)a, f.s, f.m)) << f.name << " a=" << a << " at " << i;
  }
  const unsigned rs = d.redShift, gs = d.spreadShift - 10u;
  for (uint32_t i = 0; i < d.pixelCount; i++) d.backBuffer[i] = s.pixels[i];
  GrayScreen(d);
  for (uint32_t i = 0; i < d.pixelCount; i++) {
    const uint16_t p = s.pixels[i];
    const uint32_t v = ((uint32_t)(p >> rs) + ((p & d.greenMask) >> gs) + (p & 0x1Fu)) / 3;
    ASSERT_EQ(d.backBuffer[i], (uint16_t)(v << rs | v << gs | v)) << f.name << " at " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WideBlit, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& i) { return std::string(i.param.name); });

}  // namespace
