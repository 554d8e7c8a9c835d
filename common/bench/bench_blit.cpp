// The blitters and the full-screen passes against their floors: memcpy of the same bytes
// (the memory-bandwidth yardstick), a plain loop of the same formula, and pixman doing
// the same composite. Blends run at 240 x 320, 480 x 800 and 1080 x 1920 (the cost must
// grow with the pixels and nothing else).
//
// In orientation 1 the surface has the turned screen's size, so every case writes the
// same pixels; pixman gets the matching 90-degree source transform.

#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "../../bench/bench_ratio.h"
#include "blit_kernels.h"
#include "display_engine.h"
#include "surface.h"

namespace {

// Times one drawing operation per benchmark on a freshly built scene, then hands the results to
// benchratio::Main as pairs of our benchmark and its baseline. A Scene owns the display, the
// source surface and a premultiplied copy of it. Ours and Pixman build theirs from the same two
// arguments, size index and orientation, so both start from identical pixels. Scenes are built
// before the timed loop and the back buffer is not restored between iterations. The registered
// names, arguments included, are what ties a benchmark to its row in main.
struct Size {
  int w, h;
};
// The index is part of the benchmark names and the full-screen passes use index 1 directly, so
// reordering this table changes what a row such as BM_Blend16/1/0 measures.
constexpr Size kSizes[] = {{240, 320}, {480, 800}, {1080, 1920}};

struct Scene {
  DisplayEngine display;
  Surface surface;
  std::vector<uint32_t> argb;  // the same picture as premultiplied a8r8g8b8, for pixman

  Scene(Size size, int orientation, bool plane) {
    // The display comes first: the surface takes its logical size from it, and orientation decides
    // whether that is the physical size or its sides swapped.
    InitDisplayForTests(display, size.w, size.h, 1, orientation, nullptr);
    const int w = display.logicalWidth, h = display.logicalHeight;
    CreateBlank(surface, display, w, h, 0, plane, 32);
    // The fixed seed gives two scenes with equal arguments the same back buffer, picture and
    // alpha, which the comparison with pixman needs.
    std::mt19937 rng(99);
    for (uint32_t i = 0; i < display.pixelCount; i++) display.backBuffer[i] = (uint16_t)rng();
    argb.resize((size_t)w * h);
    for (int i = 0; i < w * h; i++) {
      const uint16_t p = (uint16_t)rng();
      surface.pixels[i] = p;
      // Alpha runs from 0 to 32 inclusive, hence the modulus 33; without a plane the pixel counts
      // as opaque.
      const uint32_t a = plane ? rng() % 33 : 32;
      if (plane) surface.alpha[i] = (uint8_t)a;
      // 32 has to become 255, since 32 * 8 = 256 would spill out of the byte. The colours are
      // premultiplied because pixman's OVER expects it: alpha 16 gives a8 = 128, and full red 31
      // becomes 248 * 128 / 255 = 124.
      const uint32_t a8 = a >= 32 ? 255 : a * 8;
      const uint32_t r = ((p >> 11) << 3) * a8 / 255, g = (((p >> 5) & 63) << 2) * a8 / 255,
                     b = ((p & 31) << 3) * a8 / 255;
      argb[i] = a8 << 24 | r << 16 | g << 8 | b;
    }
  }
  size_t Bytes() const { return display.backBytes; }
};

void Done(benchmark::State& state, const Scene& scene) {
  // The product is taken in 64 bits: a 1080 x 1920 frame is 4,147,200 bytes, so 518 iterations
  // already pass the range of a signed 32-bit int.
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)scene.Bytes());
}

// Arguments: size index, orientation.
void Ours(benchmark::State& state, DWORD rop, int alpha, bool plane) {
  Scene scene(kSizes[state.range(0)], (int)state.range(1), plane);
  for (auto _ : state) {
    DrawImage(scene.surface, scene.display, 0, 0, 0, 0, 0, 0, rop, alpha);
    // These two calls make the compiler treat the pixels as read, so the drawing cannot be dropped
    // as a dead store.
    benchmark::DoNotOptimize(scene.display.backBuffer);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
}

void BM_Blend16(benchmark::State& s) { Ours(s, RopBlend, 16, false); }
void BM_PixelAlpha(benchmark::State& s) { Ours(s, RopPixelAlpha, 32, true); }
void BM_SrcCopy(benchmark::State& s) { Ours(s, SRCCOPY, 32, false); }

enum class PixmanCase { Blend16, PixelAlpha, SrcCopy };

void Pixman(benchmark::State& state, PixmanCase which) {
  const int o = (int)state.range(1);
  const Size size = kSizes[state.range(0)];
  Scene scene(size, o, which == PixmanCase::PixelAlpha);
  const int sw = scene.display.logicalWidth, sh = scene.display.logicalHeight;
  // Pixman takes the stride in bytes and needs a multiple of 4, which the even widths and heights
  // in kSizes give at 2 bytes a pixel. It draws in the scene's own memory without owning it, so
  // the scene must outlive the images.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r5g6b5, size.w, size.h,
                                                 reinterpret_cast<uint32_t*>(scene.display.backBuffer), size.w * 2);
  pixman_image_t* src =
      which == PixmanCase::PixelAlpha
          ? pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, scene.argb.data(), sw * 4)
          : pixman_image_create_bits(PIXMAN_r5g6b5, sw, sh, reinterpret_cast<uint32_t*>(scene.surface.pixels), sw * 2);
  pixman_image_t* mask = nullptr;
  if (which == PixmanCase::Blend16) {
    // 0x8000 of 0xFFFF is the half that BM_Blend16 asks for as 16 of 32. A solid fill has no
    // extent, so it needs no turn when the source is turned.
    pixman_color_t half = {0, 0, 0, 0x8000};
    mask = pixman_image_create_solid_fill(&half);
  }
  if (o == 1) {
    // Physical (x, y) reads logical (H - 1 - y, x): logical (x, y) is physical (y, H - 1 - x).
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // A pixman transform maps destination to source. The rotation sends (x, y) to (-y, x) and the
    // translation then brings it back into the picture. It is H, not H - 1, because pixel centres
    // are mapped: with H = 800, (0.5, 0.5) goes to (799.5, 0.5), which is logical pixel (799, 0).
    pixman_transform_rotate(&t, nullptr, 0, pixman_fixed_1);
    pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(size.h), 0);
    pixman_image_set_transform(src, &t);
  }
  const pixman_op_t op = which == PixmanCase::SrcCopy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  // Only the copy is compared bit for bit, as it does no arithmetic on the pixels; the blends work
  // on different alpha scales.
  if (which == PixmanCase::SrcCopy) {
    // Both must write the same picture, or the comparison means nothing.
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, size.w, size.h);
    // Pixman's result is saved first because DrawImage overwrites the same back buffer.
    std::vector<uint16_t> theirs(scene.display.backBuffer, scene.display.backBuffer + scene.display.pixelCount);
    DrawImage(scene.surface, scene.display, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
    // After SkipWithError the timed loop runs no iterations, but control still reaches the unrefs
    // below.
    if (memcmp(theirs.data(), scene.display.backBuffer, scene.Bytes()) != 0)
      state.SkipWithError("pixman and ours differ");
  }
  for (auto _ : state) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, size.w, size.h);
    benchmark::DoNotOptimize(scene.display.backBuffer);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

void BM_PixmanBlend16(benchmark::State& s) { Pixman(s, PixmanCase::Blend16); }
void BM_PixmanPixelAlpha(benchmark::State& s) { Pixman(s, PixmanCase::PixelAlpha); }
void BM_PixmanSrcCopy(benchmark::State& s) { Pixman(s, PixmanCase::SrcCopy); }

void BM_Memcpy(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  const size_t bytes = (size_t)size.w * size.h * 2;
  // Filling both buffers touches their pages before timing starts, so the yardstick does not
  // include first-use page faults.
  std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

// ---- the full-screen passes, 480 x 800 RGB565, against plain loops of their formulas ----
// The plain loops are built for the same instruction sets as ours, so the comparison is
// of the code, not of the compiler's target.

void BM_GrayScreen(benchmark::State& state) {
  Scene scene(kSizes[1], 0, false);
  for (auto _ : state) {
    GrayScreen(scene.display);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
}

// RGB565: red = p >> 11, green's top five bits = (p & 0x7E0) >> 6, blue = p & 0x1F.
TOVI_BLIT_CLONES __attribute__((noinline)) void PlainGray(uint16_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; i++) {
    // Pure red 0xF800 gives 31 / 3 = 10 and is written as 0x528A. A second pass leaves a gray
    // pixel as it is, since (v + v + v) / 3 = v.
    const uint32_t v = ((uint32_t)(p[i] >> 11) + ((p[i] & 0x7E0u) >> 6) + (p[i] & 0x1Fu)) / 3;
    p[i] = (uint16_t)(v << 11 | v << 6 | v);
  }
}

void BM_PlainGray(benchmark::State& state) {
  Scene scene(kSizes[1], 0, false);
  for (auto _ : state) {
    PlainGray(scene.display.backBuffer, scene.display.pixelCount);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
}

// One pass of FadeOut: the back buffer dimmed in place by 26 / 32.
void BM_FadeOutPass(benchmark::State& state) {
  Scene scene(kSizes[1], 0, false);
  const DisplayEngine& d = scene.display;
  for (auto _ : state) {
    blit::DimRun(d.backBuffer, d.backBuffer, d.pixelCount, 26, d.spreadShift, d.spreadMask);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
}

// Dims all three channels in one multiplication, for a from 0 to 32; d and p may be the same
// buffer.
TOVI_BLIT_CLONES __attribute__((noinline)) void PlainDim(uint16_t* d, const uint16_t* p, uint32_t n, uint32_t a) {
  for (uint32_t i = 0; i < n; i++) {
    // Green moves to the upper half, leaving at least five free bits above every channel, so a
    // factor up to 32 cannot carry into a neighbour.
    const uint32_t s = (p[i] | (uint32_t)p[i] << 16) & 0x7E0F81Fu;
    const uint32_t r = ((s * a) >> 5) & 0x7E0F81Fu;
    // Folds green back between red and blue. White 0xFFFF with a = 26 gives red 25, green 51, blue
    // 25, that is 0xCE79.
    d[i] = (uint16_t)(r | r >> 16);
  }
}

void BM_PlainDimInPlace(benchmark::State& state) {
  Scene scene(kSizes[1], 0, false);
  for (auto _ : state) {
    // Each iteration dims the previous result, as BM_FadeOutPass does: a blue of 31 goes to 25,
    // 20, 16 and on down to 0.
    PlainDim(scene.display.backBuffer, scene.display.backBuffer, scene.display.pixelCount, 26);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
}

void BM_DrawFullScreenDim(benchmark::State& state) {
  Scene scene(kSizes[1], 0, false);
  CreateBlank(scene.surface, scene.display, 0, 0, 0x5A, 0, 0);
  for (auto _ : state) {
    DrawFullScreen(scene.surface, scene.display, 20);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
}

void BM_PlainDim(benchmark::State& state) {
  Scene scene(kSizes[1], 0, false);
  // PlainDim reads pixelCount pixels from this surface, so the zero sizes must yield one at least
  // as large as the back buffer. It replaces the random picture with the same fill as in
  // BM_DrawFullScreenDim.
  CreateBlank(scene.surface, scene.display, 0, 0, 0x5A, 0, 0);
  for (auto _ : state) {
    PlainDim(scene.display.backBuffer, scene.surface.pixels, scene.display.pixelCount, 20);
    benchmark::ClobberMemory();
  }
  Done(state, scene);
}

void AllSizes(benchmark::internal::Benchmark* b) {
  for (int s = 0; s < 3; s++) b->Args({s, 0});
}
// Both orientations at 480 x 800 only; the growth rows use AllSizes instead.
void Turned(benchmark::internal::Benchmark* b) { b->Args({1, 0})->Args({1, 1}); }

}  // namespace

BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1)->Arg(2);
// AllSizes registers only orientation 0, so the turned case is added here for the /1/1 rows in
// main.
BENCHMARK(BM_Blend16)->Apply(AllSizes)->Args({1, 1});
BENCHMARK(BM_PixelAlpha)->Apply(AllSizes)->Args({1, 1});
BENCHMARK(BM_SrcCopy)->Apply(Turned);
BENCHMARK(BM_PixmanBlend16)->Apply(Turned);
BENCHMARK(BM_PixmanPixelAlpha)->Apply(Turned);
BENCHMARK(BM_PixmanSrcCopy)->Apply(Turned);
BENCHMARK(BM_GrayScreen);
BENCHMARK(BM_PlainGray);
BENCHMARK(BM_FadeOutPass);
BENCHMARK(BM_PlainDimInPlace);
BENCHMARK(BM_DrawFullScreenDim);
BENCHMARK(BM_PlainDim);

int main(int argc, char** argv) {
  using benchratio::Figure;
  // A row finds its benchmarks by exact name, so a changed registration must be followed here. The
  // growth rows repeat the number of their 480 x 800 row, each against the memcpy of its own size,
  // so a cost rising faster than the pixels shows up.
  const std::vector<Figure> figures = {
      {"constant-alpha blend (RopBlend 16), 480 x 800 RGB565", "BM_Blend16/1/0", {{1, "BM_Memcpy/1"}},
       "memcpy of the frame", 3.0},
      {"per-pixel alpha onto RGB565, 480 x 800", "BM_PixelAlpha/1/0", {{1, "BM_Memcpy/1"}}, "memcpy of the frame",
       4.0},
      {"GrayScreen, 480 x 800", "BM_GrayScreen", {{1, "BM_PlainGray"}}, "a plain loop of the same formula", 1.2},
      {"FadeOut pass, 480 x 800", "BM_FadeOutPass", {{1, "BM_PlainDimInPlace"}}, "a plain loop of the same formula",
       1.1},
      {"DrawFullScreen dim, 480 x 800", "BM_DrawFullScreenDim", {{1, "BM_PlainDim"}},
       "a plain loop of the same formula", 1.1},
      {"growth: RopBlend 16 at 240 x 320", "BM_Blend16/0/0", {{1, "BM_Memcpy/0"}}, "memcpy of the frame", 3.0},
      {"growth: RopBlend 16 at 1080 x 1920", "BM_Blend16/2/0", {{1, "BM_Memcpy/2"}}, "memcpy of the frame", 3.0},
      {"growth: per-pixel alpha at 240 x 320", "BM_PixelAlpha/0/0", {{1, "BM_Memcpy/0"}}, "memcpy of the frame", 4.0},
      {"growth: per-pixel alpha at 1080 x 1920", "BM_PixelAlpha/2/0", {{1, "BM_Memcpy/2"}}, "memcpy of the frame",
       4.0},
      {"RopBlend 16 beside pixman, 480 x 800", "BM_Blend16/1/0", {{1, "BM_PixmanBlend16/1/0"}}, "pixman", 1.0},
      {"RopBlend 16 beside pixman, turned screen", "BM_Blend16/1/1", {{1, "BM_PixmanBlend16/1/1"}}, "pixman", 1.0},
      {"per-pixel alpha beside pixman, 480 x 800", "BM_PixelAlpha/1/0", {{1, "BM_PixmanPixelAlpha/1/0"}}, "pixman",
       1.0},
      {"per-pixel alpha beside pixman, turned screen", "BM_PixelAlpha/1/1", {{1, "BM_PixmanPixelAlpha/1/1"}},
       "pixman", 1.0},
      {"SRCCOPY beside pixman, turned screen", "BM_SrcCopy/1/1", {{1, "BM_PixmanSrcCopy/1/1"}}, "pixman", 1.0},
  };
  return benchratio::Main(argc, argv, figures);
}
