// Picture loading against its floors: a 2048 x 1536 JPEG decoded and fitted to 480 x 800
// by LoadSurface beside libjpeg-turbo's own reduced decode straight to RGB565, a 20-frame
// GIF strip by LoadGifStrip beside giflib reading the same file alone, and a PNG with
// alpha beside libpng's decode alone. Wallpapers (a JPEG of the screen's size fitted to
// it) and PNGs with alpha are also loaded at 240 x 320, 480 x 800 and 1080 x 1920.
// peak_mb is the resident peak while the benchmark ran (the kernel's high-water mark is
// reset before it starts) and base_mb the resident size just before: their difference is
// what the decode needs at its peak.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <malloc.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "../../bench/bench_ratio.h"
#include "../../platform/tests/image_fixtures.h"
#include "display_engine.h"
#include "image_load.h"

namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{240, 320}, {480, 800}, {1080, 1920}};

// A photo-like picture: smooth gradients with some texture, so the codecs have work.
std::vector<uint32_t> Photo(int w, int h, bool alpha) {
  std::vector<uint32_t> px((size_t)w * h);
  uint32_t seed = 1;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      seed = seed * 1103515245u + 12345u;
      uint32_t n = (seed >> 16) & 15;
      uint32_t a = alpha ? (uint32_t)((x * 255 / w + y) & 0xFF) : 0xFF;
      px[(size_t)y * w + x] = a << 24 | ((x * 255 / w + n) & 0xFF) << 16 | ((y * 255 / h) & 0xFF) << 8 |
                              (((x + y) * 255 / (w + h) + n) & 0xFF);
    }
  return px;
}

struct Files {
  std::string root;
  fixtures::Bytes jpeg, gif;
  fixtures::Bytes wallpaper[3], png[3];
  Files() {
    char tmpl[] = "/tmp/bench-image-XXXXXX";
    root = mkdtemp(tmpl);
    static std::string removeAtExit = root;
    atexit([] { std::filesystem::remove_all(removeAtExit); });
    mkdir((root + "/fs").c_str(), 0700);
    setenv("PHONESIM_ROOT", root.c_str(), 1);
    jpeg = fixtures::Jpeg(2048, 1536, Photo(2048, 1536, false), 85);
    fixtures::WriteFile(root + "/fs/photo.jpg", jpeg);
    // 20 frames of 120 x 120, each a moving bar over the previous frame.
    std::vector<fixtures::GifFrameSpec> frames;
    for (int k = 0; k < 20; k++) {
      fixtures::GifFrameSpec f;
      f.width = f.height = 120;
      f.indices.resize(120 * 120);
      for (int y = 0; y < 120; y++)
        for (int x = 0; x < 120; x++) f.indices[y * 120 + x] = (uint8_t)(((x + k * 6) / 10 + y / 12) % 16);
      f.delay = 8;
      frames.push_back(f);
    }
    std::vector<uint32_t> palette;
    for (int i = 0; i < 16; i++) palette.push_back((uint32_t)(i * 0x0F0F0F));
    gif = fixtures::Gif(120, 120, palette, frames);
    fixtures::WriteFile(root + "/fs/anim.gif", gif);
    for (int i = 0; i < 3; i++) {
      const Size s = kSizes[i];
      wallpaper[i] = fixtures::Jpeg(s.w, s.h, Photo(s.w, s.h, false), 85);
      fixtures::WriteFile(root + "/fs/wall" + std::to_string(i) + ".jpg", wallpaper[i]);
      png[i] = fixtures::Png(s.w, s.h, Photo(s.w, s.h, true), true);
      fixtures::WriteFile(root + "/fs/pic" + std::to_string(i) + ".png", png[i]);
    }
  }
};

Files& TheFiles() {
  static Files f;
  return f;
}

// One display per screen size, made on first use and kept.
DisplayEngine& TheDisplay(int size = 1) {
  static DisplayEngine* d[3] = {};
  if (!d[size]) {
    d[size] = new DisplayEngine();
    InitDisplayForTests(*d[size], kSizes[size].w, kSizes[size].h, 1, 0, nullptr);
  }
  return *d[size];
}

double StatusMb(const char* field) {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  size_t n = strlen(field);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, field, n) == 0) kb = atof(line + n + 1);
  fclose(f);
  return kb / 1024.0;
}

// Resets the high-water mark (Linux: "5" into clear_refs) and returns the current size.
double StartPeak() {
  malloc_trim(0);  // hand the set-up's freed memory back, so the peak is the decode's own
  if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", f);
    fclose(f);
  }
  return StatusMb("VmRSS");
}

void PeakRss(benchmark::State& state, double base) {
  state.counters["base_mb"] = base;
  state.counters["peak_mb"] = StatusMb("VmHWM");
}

void BM_LoadSurfaceJpegFit(benchmark::State& state) {
  TheFiles();
  Surface s;
  double base = StartPeak();
  for (auto _ : state) {
    if (!LoadSurface(s, TheDisplay(), u"\\photo.jpg", FitInside, 480, 800, 0)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(s.pixels);
  }
  state.counters["width"] = s.width;
  state.counters["height"] = s.height;
  PeakRss(state, base);
}
BENCHMARK(BM_LoadSurfaceJpegFit)->Unit(benchmark::kMillisecond);

// libjpeg-turbo straight to RGB565, reduced by scaleDenom in the decoder.
void LibjpegDecode(const fixtures::Bytes& jpeg, int scaleDenom, std::vector<uint16_t>& out) {
  jpeg_decompress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, jpeg.data(), (unsigned long)jpeg.size());
  jpeg_read_header(&c, TRUE);
  c.scale_num = 1;
  c.scale_denom = (unsigned)scaleDenom;
  c.out_color_space = JCS_RGB565;
  c.dither_mode = JDITHER_NONE;
  jpeg_start_decompress(&c);
  out.resize((size_t)c.output_width * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = (JSAMPROW)(out.data() + (size_t)c.output_scanline * c.output_width);
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
}

// The floor: libjpeg-turbo reducing by 4 in the decoder (512 x 384) straight to RGB565,
// without the final fit to 480 x 360.
void BM_LibjpegScaledDecode(benchmark::State& state) {
  const fixtures::Bytes& jpeg = TheFiles().jpeg;
  std::vector<uint16_t> out;
  double base = StartPeak();
  for (auto _ : state) {
    LibjpegDecode(jpeg, 4, out);
    benchmark::DoNotOptimize(out.data());
  }
  PeakRss(state, base);
}
BENCHMARK(BM_LibjpegScaledDecode)->Unit(benchmark::kMillisecond);

// A wallpaper of the screen's size, loaded as the lock screen loads one: fitted inside
// the screen, which it already fills.
void BM_LoadWallpaper(benchmark::State& state) {
  const int i = (int)state.range(0);
  TheFiles();
  const std::u16string path = u"\\wall" + std::u16string(1, (char16_t)(u'0' + i)) + u".jpg";
  Surface s;
  for (auto _ : state) {
    if (!LoadSurface(s, TheDisplay(i), path.c_str(), FitInside, kSizes[i].w, kSizes[i].h, 0) ||
        s.width != kSizes[i].w)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(s.pixels);
  }
}
BENCHMARK(BM_LoadWallpaper)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecode(benchmark::State& state) {
  const fixtures::Bytes& jpeg = TheFiles().wallpaper[state.range(0)];
  std::vector<uint16_t> out;
  for (auto _ : state) {
    LibjpegDecode(jpeg, 1, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LibjpegDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LoadPngAlpha(benchmark::State& state) {
  const int i = (int)state.range(0);
  TheFiles();
  const std::u16string path = u"\\pic" + std::u16string(1, (char16_t)(u'0' + i)) + u".png";
  Surface s;
  for (auto _ : state) {
    if (!LoadSurface(s, TheDisplay(i), path.c_str(), FitNone, 0, 0, 0) || !s.alphaBytes)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(s.pixels);
  }
}
BENCHMARK(BM_LoadPngAlpha)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The floor: libpng's own reader decoding the same file to 32-bit pixels.
void BM_LibpngDecode(benchmark::State& state) {
  const fixtures::Bytes& png = TheFiles().png[state.range(0)];
  std::vector<uint32_t> out;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
      state.SkipWithError("libpng failed");
      break;
    }
    image.format = PNG_FORMAT_BGRA;
    out.resize((size_t)image.width * image.height);
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) state.SkipWithError("libpng failed");
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LibpngDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LoadGifStrip20(benchmark::State& state) {
  TheFiles();
  Surface s;
  int n = 0;
  double base = StartPeak();
  for (auto _ : state) {
    if (!LoadGifStrip(s, TheDisplay(), u"\\anim.gif", &n) || n != 20) state.SkipWithError("strip failed");
    benchmark::DoNotOptimize(s.pixels);
  }
  PeakRss(state, base);
}
BENCHMARK(BM_LoadGifStrip20)->Unit(benchmark::kMillisecond);

int ReadMem(GifFileType* g, GifByteType* buf, int n) {
  auto* p = (std::pair<const uint8_t*, size_t>*)g->UserData;
  size_t take = (size_t)n < p->second ? (size_t)n : p->second;
  memcpy(buf, p->first, take);
  p->first += take;
  p->second -= take;
  return (int)take;
}

// The floor: giflib reading every frame of the same file (no compositing, no conversion).
void BM_GiflibSlurp(benchmark::State& state) {
  const fixtures::Bytes& gif = TheFiles().gif;
  double base = StartPeak();
  for (auto _ : state) {
    std::pair<const uint8_t*, size_t> src(gif.data(), gif.size());
    int err = 0;
    GifFileType* g = DGifOpen(&src, ReadMem, &err);
    if (!g || DGifSlurp(g) != GIF_OK || g->ImageCount != 20) state.SkipWithError("giflib failed");
    benchmark::DoNotOptimize(g);
    DGifCloseFile(g, &err);
  }
  PeakRss(state, base);
}
BENCHMARK(BM_GiflibSlurp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  using benchratio::Figure;
  const std::vector<Figure> figures = {
      {"20-frame GIF strip", "BM_LoadGifStrip20", {{1, "BM_GiflibSlurp"}}, "giflib's DGifSlurp alone", 1.5},
      {"2048 x 1536 JPEG fitted to the screen", "BM_LoadSurfaceJpegFit", {{1, "BM_LibjpegScaledDecode"}},
       "libjpeg-turbo's scaled decode to RGB565 alone", 1.3},
      {"480 x 800 PNG with alpha", "BM_LoadPngAlpha/1", {{1, "BM_LibpngDecode/1"}}, "libpng's decode alone", 1.2},
      {"growth: 240 x 320 PNG with alpha", "BM_LoadPngAlpha/0", {{1, "BM_LibpngDecode/0"}}, "libpng's decode alone",
       1.2},
      {"growth: 1080 x 1920 PNG with alpha", "BM_LoadPngAlpha/2", {{1, "BM_LibpngDecode/2"}},
       "libpng's decode alone", 1.2},
      {"growth: 240 x 320 JPEG wallpaper", "BM_LoadWallpaper/0", {{1, "BM_LibjpegDecode/0"}},
       "libjpeg-turbo's decode to RGB565 alone", 1.3},
      {"growth: 480 x 800 JPEG wallpaper", "BM_LoadWallpaper/1", {{1, "BM_LibjpegDecode/1"}},
       "libjpeg-turbo's decode to RGB565 alone", 1.3},
      {"growth: 1080 x 1920 JPEG wallpaper", "BM_LoadWallpaper/2", {{1, "BM_LibjpegDecode/2"}},
       "libjpeg-turbo's decode to RGB565 alone", 1.3},
  };
  return benchratio::Main(argc, argv, figures);
}
