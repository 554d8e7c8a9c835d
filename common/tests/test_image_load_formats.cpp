// Pictures drawn at their own size reach the surface in the display's format exactly as
// (G >> greenShift) << 5 | (R >> 3) << redShift | B >> 3, in both pixel formats, for the
// plain loader and the GIF strip.
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "../../platform/tests/image_fixtures.h"
#include "display_engine.h"
#include "image_load.h"

namespace {

namespace fs = std::filesystem;

TEST(ImageLoadFormats, EveryColourConvertsByTheFormula) {
  const fs::path root = fs::temp_directory_path() / ("image-formats-" + std::to_string(getpid()));
  fs::create_directories(root / "fs");
  setenv("PHONESIM_ROOT", root.c_str(), 1);
  const int w = 37, h = 5;  // rows with padding, and not a multiple of any vector width
  std::mt19937 rng(3);
  std::vector<uint32_t> px((size_t)w * h);
  for (uint32_t& p : px) p = 0xFF000000u | (rng() & 0xFFFFFF);
  ASSERT_TRUE(fixtures::WriteFile((root / "fs" / "c.bmp").string(), fixtures::Bmp24(w, h, px)));
  for (int format : {1, 2}) {
    DisplayEngine d;
    ASSERT_EQ(InitDisplayForTests(d, 48, 80, format, 0, nullptr), 1);
    auto expected = [&](uint32_t p) {
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      return (uint16_t)((g >> d.greenShift) << 5 | (r >> 3) << d.redShift | b >> 3);
    };
    Surface plain, strip;
    int frames = 0;
    ASSERT_TRUE(LoadSurface(plain, d, u"\\c.bmp", FitNone, 0, 0, 0));
    ASSERT_TRUE(LoadGifStrip(strip, d, u"\\c.bmp", &frames));
    ASSERT_EQ(plain.width, w);
    ASSERT_EQ(strip.width, w);
    for (int i = 0; i < w * h; i++) {
      ASSERT_EQ(plain.pixels[i], expected(px[i])) << "format " << format << " pixel " << i;
      ASSERT_EQ(strip.pixels[i], expected(px[i])) << "format " << format << " pixel " << i;
    }
  }
  unsetenv("PHONESIM_ROOT");
  fs::remove_all(root);
}

}  // namespace
