// Thumbnails of 100 JPEG pictures of 2048 x 1536 and 100 PNG pictures of 1024 x 768:
// pictures per second through the grid's worker thread (decode at thumbnail size and the
// draw into the grid), next to the floors of the same decodes by libjpeg's scaled decode
// (1/8) and by libpng alone; and, for a folder of the JPEGs, the time from the request to
// the grid's first drawn screen next to the time the worker needs for the whole folder.
// The pictures are made once in a temporary device root (no daemon is needed for files).
// Built in CI, not run there.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/tests/image_fixtures.h"
#include "bench_screen.h"
#include "chooser_frame.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "thumbnail_grid.h"
#include "thumbnail_worker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 100;

// A picture with detail everywhere, so the codecs have real work.
std::vector<uint32_t> Noise(int w, int h, uint32_t seed) {
  std::vector<uint32_t> p((size_t)w * h);
  uint32_t s = seed;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      s = s * 1664525u + 1013904223u;
      p[(size_t)y * w + x] = 0xFF000000u | ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | (s >> 24);
    }
  return p;
}

struct Pictures {
  std::string root;
  std::vector<std::string> jpegs, pngs;  // host paths
  Pictures() {
    char tmpl[] = "/tmp/tovi-bench-thumbs-XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    root = tmpl;
    setenv("PHONESIM_ROOT", root.c_str(), 1);
    fs::create_directories(root + "/fs/Jpeg");
    fs::create_directories(root + "/fs/Png");
    const fixtures::Bytes jpeg = fixtures::Jpeg(2048, 1536, Noise(2048, 1536, 1), 85);
    const fixtures::Bytes png = fixtures::Png(1024, 768, Noise(1024, 768, 2), false);
    for (int i = 0; i < kPictures; i++) {
      char name[32];
      snprintf(name, sizeof name, "/p%03d", i);
      jpegs.push_back(root + "/fs/Jpeg" + name + ".jpg");
      pngs.push_back(root + "/fs/Png" + name + ".png");
      fixtures::WriteFile(jpegs.back(), jpeg);
      fixtures::WriteFile(pngs.back(), png);
    }
  }
  ~Pictures() { fs::remove_all(root); }
};

Pictures& ThePictures() {
  static Pictures pictures;
  return pictures;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> data;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    fseek(f, 0, SEEK_END);
    data.resize((size_t)ftell(f));
    fseek(f, 0, SEEK_SET);
    if (fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
    fclose(f);
  }
  return data;
}

void OpenChooser() {
  if (!OpenBenchScreen()) return;
  LayoutGrid();
  StartThumbnailWorker();
}

// The grid of a device folder built as the chooser builds it, and the worker's pass over
// it waited for.
void WaitForPass() {
  while (!GridPassComplete()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void WorkerThumbnails(benchmark::State& state, const char16_t* folder) {
  ThePictures();
  OpenChooser();
  for (auto _ : state) {
    state.PauseTiming();
    StopDrawThumbnail();
    wcscpy_s(OpenFolder, folder);
    LoadTN(0);
    state.ResumeTiming();
    StartThumbnailPass();
    WaitForPass();
  }
  if (PictureCount != kPictures) state.SkipWithError("the grid missed pictures");
  state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_WorkerJpeg2048(benchmark::State& state) { WorkerThumbnails(state, u"\\Jpeg"); }
BENCHMARK(BM_WorkerJpeg2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkerPng1024(benchmark::State& state) { WorkerThumbnails(state, u"\\Png"); }
BENCHMARK(BM_WorkerPng1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// libjpeg alone: each file read and decoded at 1/8 (256 x 192, the smallest size that
// still covers a thumbnail box) into BGRA rows.
void BM_LibjpegScaledDecode(benchmark::State& state) {
  Pictures& p = ThePictures();
  std::vector<uint32_t> pixels;
  for (auto _ : state) {
    for (const std::string& path : p.jpegs) {
      const std::vector<uint8_t> data = Bytes(path);
      jpeg_decompress_struct cinfo;
      jpeg_error_mgr err;
      cinfo.err = jpeg_std_error(&err);
      jpeg_create_decompress(&cinfo);
      jpeg_mem_src(&cinfo, data.data(), (unsigned long)data.size());
      jpeg_read_header(&cinfo, TRUE);
      cinfo.out_color_space = JCS_EXT_BGRA;
      cinfo.scale_num = 1;
      cinfo.scale_denom = 8;
      jpeg_start_decompress(&cinfo);
      pixels.resize((size_t)cinfo.output_width * cinfo.output_height);
      while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + (size_t)cinfo.output_scanline * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
      }
      jpeg_finish_decompress(&cinfo);
      jpeg_destroy_decompress(&cinfo);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_LibjpegScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// libpng alone: each file read and decoded in full (PNG has no smaller decode) to BGRA.
void BM_LibpngDecode(benchmark::State& state) {
  Pictures& p = ThePictures();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    for (const std::string& path : p.pngs) {
      const std::vector<uint8_t> data = Bytes(path);
      png_image image = {};
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        state.SkipWithError("libpng refused the picture");
        return;
      }
      image.format = PNG_FORMAT_BGRA;
      pixels.resize(PNG_IMAGE_SIZE(image));
      png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The request for a folder of 100 JPEGs to the first drawn grid (list, sort, grid surface,
// title, the frame composed), with the worker started as the chooser starts it; the
// counters give when that screen was drawn and when the worker finished the folder.
void BM_GridFirstScreen(benchmark::State& state) {
  ThePictures();
  OpenChooser();
  double firstMs = 0, passMs = 0;
  for (auto _ : state) {
    StopDrawThumbnail();
    const Clock::time_point start = Clock::now();
    wcscpy_s(OpenFolder, u"\\Jpeg");
    ViewMode = ThumbnailGrid;
    ScrollOffset = 0;
    LoadTN(0);
    StartThumbnailPass();
    BeginDraw(Display);
    DrawViewContent();
    EndDraw(Display);
    const Clock::time_point first = Clock::now();
    state.PauseTiming();
    const bool passDoneFirst = GridPassComplete();
    WaitForPass();
    const Clock::time_point done = Clock::now();
    if (passDoneFirst) state.SkipWithError("the worker finished before the first screen");
    firstMs += std::chrono::duration<double, std::milli>(first - start).count();
    passMs += std::chrono::duration<double, std::milli>(done - start).count();
    state.ResumeTiming();
  }
  state.counters["first_screen_ms"] = firstMs / (double)state.iterations();
  state.counters["worker_done_ms"] = passMs / (double)state.iterations();
}
// Each iteration waits for the whole folder, so a few are enough.
BENCHMARK(BM_GridFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
