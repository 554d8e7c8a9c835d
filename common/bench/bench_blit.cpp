// Full-screen blits into a 480 x 800 RGB565 back buffer, against pixman doing the same
// composite and memcpy of the same bytes (the memory-bandwidth yardstick).
//
// In orientation 1 the surface has the turned screen's size (800 x 480), so every case
// writes the same 384000 pixels; pixman gets the matching 90-degree source transform.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "display_engine.h"
#include "surface.h"

namespace {

constexpr int kW = 480, kH = 800;
constexpr size_t kBytes = (size_t)kW * kH * 2;

struct Scene {
  DisplayEngine display;
  Surface surface;
  std::vector<uint32_t> argb;  // the same picture as premultiplied a8r8g8b8, for pixman

  Scene(int orientation, bool plane) {
    InitDisplayForTests(display, kW, kH, 1, orientation, nullptr);
    const int w = display.logicalWidth, h = display.logicalHeight;
    CreateBlank(surface, display, w, h, 0, plane, 32);
    std::mt19937 rng(99);
    for (uint32_t i = 0; i < display.pixelCount; i++) display.backBuffer[i] = (uint16_t)rng();
    argb.resize((size_t)w * h);
    for (int i = 0; i < w * h; i++) {
      const uint16_t p = (uint16_t)rng();
      surface.pixels[i] = p;
      const uint32_t a = plane ? rng() % 33 : 32;
      if (plane) surface.alpha[i] = (uint8_t)a;
      const uint32_t a8 = a >= 32 ? 255 : a * 8;
      const uint32_t r = ((p >> 11) << 3) * a8 / 255, g = (((p >> 5) & 63) << 2) * a8 / 255,
                     b = ((p & 31) << 3) * a8 / 255;
      argb[i] = a8 << 24 | r << 16 | g << 8 | b;
    }
  }
};

void Ours(benchmark::State& state, DWORD rop, int alpha, bool plane) {
  Scene scene((int)state.range(0), plane);
  for (auto _ : state) {
    DrawImage(scene.surface, scene.display, 0, 0, 0, 0, 0, 0, rop, alpha);
    benchmark::DoNotOptimize(scene.display.backBuffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
}

void BM_Ours_Blend16(benchmark::State& s) { Ours(s, RopBlend, 16, false); }
void BM_Ours_PixelAlpha(benchmark::State& s) { Ours(s, RopPixelAlpha, 32, true); }
void BM_Ours_SrcCopy(benchmark::State& s) { Ours(s, SRCCOPY, 32, false); }

enum class PixmanCase { Blend16, PixelAlpha, SrcCopy };

void Pixman(benchmark::State& state, PixmanCase which) {
  const int o = (int)state.range(0);
  Scene scene(o, which == PixmanCase::PixelAlpha);
  const int sw = scene.display.logicalWidth, sh = scene.display.logicalHeight;
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_r5g6b5, kW, kH, reinterpret_cast<uint32_t*>(scene.display.backBuffer), kW * 2);
  pixman_image_t* src =
      which == PixmanCase::PixelAlpha
          ? pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, scene.argb.data(), sw * 4)
          : pixman_image_create_bits(PIXMAN_r5g6b5, sw, sh, reinterpret_cast<uint32_t*>(scene.surface.pixels), sw * 2);
  pixman_image_t* mask = nullptr;
  if (which == PixmanCase::Blend16) {
    pixman_color_t half = {0, 0, 0, 0x8000};
    mask = pixman_image_create_solid_fill(&half);
  }
  if (o == 1) {
    // Physical (x, y) reads logical (H - 1 - y, x): logical (x, y) is physical (y, H - 1 - x).
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    pixman_transform_rotate(&t, nullptr, 0, pixman_fixed_1);
    pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(kH), 0);
    pixman_image_set_transform(src, &t);
  }
  const pixman_op_t op = which == PixmanCase::SrcCopy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  if (which == PixmanCase::SrcCopy) {
    // Both must write the same picture, or the comparison means nothing.
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    std::vector<uint16_t> theirs(scene.display.backBuffer, scene.display.backBuffer + kW * kH);
    DrawImage(scene.surface, scene.display, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
    if (memcmp(theirs.data(), scene.display.backBuffer, kBytes) != 0) state.SkipWithError("pixman and ours differ");
  }
  for (auto _ : state) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::DoNotOptimize(scene.display.backBuffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

void BM_Pixman_Blend16(benchmark::State& s) { Pixman(s, PixmanCase::Blend16); }
void BM_Pixman_PixelAlpha(benchmark::State& s) { Pixman(s, PixmanCase::PixelAlpha); }
void BM_Pixman_SrcCopy(benchmark::State& s) { Pixman(s, PixmanCase::SrcCopy); }

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kBytes, 1), to(kBytes, 2);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
}

// A whole frame: present of the back buffer (one block copy).
void BM_Flip(benchmark::State& state) {
  std::vector<uint16_t> frame((size_t)kW * kH);
  DisplayEngine display;
  InitDisplayForTests(display, kW, kH, 1, 0, reinterpret_cast<uint8_t*>(frame.data()));
  for (auto _ : state) {
    Flip(display);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
}

}  // namespace

BENCHMARK(BM_Ours_Blend16)->Arg(0)->Arg(1);
BENCHMARK(BM_Pixman_Blend16)->Arg(0)->Arg(1);
BENCHMARK(BM_Ours_PixelAlpha)->Arg(0)->Arg(1);
BENCHMARK(BM_Pixman_PixelAlpha)->Arg(0)->Arg(1);
BENCHMARK(BM_Ours_SrcCopy)->Arg(0)->Arg(1);
BENCHMARK(BM_Pixman_SrcCopy)->Arg(0)->Arg(1);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_Flip);

BENCHMARK_MAIN();
