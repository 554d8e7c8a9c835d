// tovi_skingen: draws the default skin into a gfx folder.
//
//   tovi_skingen --out DIR --scale 1|2 [--sheet FILE.png] [--variant default|amber]
//                [--package FILE.tovi]
//
// Scale 1 is the 96-dpi skin, 2 the 192-dpi one (every length doubled). The variant
// chooses the accent colour (accent.h); --package also writes the drawn skin as a theme package. The output
// depends on nothing but this program and the DejaVu fonts, so a rebuild gives the same
// files. Every file of the manifest is drawn; a manifest entry without a painter, a
// drawing error or a write failure ends the program with status 1, which fails the build.
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "contact_sheet.h"
#include "accent.h"
#include "draw_kit.h"
#include "theme_package.h"

namespace fs = std::filesystem;
using namespace skin;

namespace {

bool WriteJpeg(cairo_surface_t* s, const std::string& path) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 92, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    // Cairo keeps native-endian 0xAARRGGBB words; the wallpapers are opaque.
    const uint32_t* px = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      row[x * 3 + 0] = (px[x] >> 16) & 0xFF;
      row[x * 3 + 1] = (px[x] >> 8) & 0xFF;
      row[x * 3 + 2] = px[x] & 0xFF;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

// Always RGBA: a PNG without an alpha channel gets no alpha plane on the device, and a
// colour-keyed blit of it then drops every pixel equal to its first one. Cairo itself
// would write opaque images as plain RGB.
bool WritePng(cairo_surface_t* s, const std::string& path) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<unsigned char> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* px = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      // Cairo's pixels are premultiplied; PNG's are not.
      uint32_t p = px[x], a = p >> 24;
      unsigned char* o = &rgba[(size_t(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) {
        uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
        o[c] = a ? (unsigned char)std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0;
      }
      o[3] = (unsigned char)a;
    }
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  bool ok = png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tovi_skingen --out DIR --scale 1|2 [--sheet FILE.png] [--variant default|amber] "
               "[--package FILE.tovi]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, sheet, variant = "default", package;
  int scale = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--scale" && i + 1 < argc) scale = std::atoi(argv[++i]);
    else if (a == "--sheet" && i + 1 < argc) sheet = argv[++i];
    else if (a == "--variant" && i + 1 < argc) variant = argv[++i];
    else if (a == "--package" && i + 1 < argc) package = argv[++i];
    else return Usage();
  }
  if (out.empty() || (scale != 1 && scale != 2) || !KnownVariant(variant)) return Usage();

  PainterTable painters;
  AddLockPainters(painters);
  AddCallPainters(painters);
  AddSettingsPainters(painters);
  AddClockPainters(painters);
  AddWeatherPainters(painters);
  AddWallpaperPainters(painters);

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "skin: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& d : EmptyFolders()) fs::create_directories(fs::path(out) / d, ec);

  std::vector<SheetItem> items;
  int failures = 0;
  for (const SkinImage& e : Manifest()) {
    auto it = painters.find(e.painter);
    if (it == painters.end()) {
      std::fprintf(stderr, "skin: no painter for %s\n", e.path.c_str());
      ++failures;
      continue;
    }
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width * scale, e.height * scale);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    it->second(cr, e);
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    ApplyVariant(s, variant);
    fs::path file = fs::path(out) / e.path;
    fs::create_directories(file.parent_path(), ec);
    bool ok = st == CAIRO_STATUS_SUCCESS;
    if (ok) {
      ok = e.kind == Kind::Jpeg ? WriteJpeg(s, file.string())
                                : WritePng(s, file.string());
    }
    if (!ok) {
      std::fprintf(stderr, "skin: %s not written (%s)\n", file.c_str(),
                   cairo_status_to_string(st));
      ++failures;
      cairo_surface_destroy(s);
      continue;
    }
    if (sheet.empty())
      cairo_surface_destroy(s);
    else
      items.push_back({&e, s});
  }

  if (!sheet.empty() && failures == 0) {
    if (!WriteContactSheet(items, scale, sheet)) {
      std::fprintf(stderr, "skin: contact sheet %s not written\n", sheet.c_str());
      ++failures;
    }
  }
  for (auto& i : items) cairo_surface_destroy(i.surface);
  if (failures == 0 && !package.empty() && !WriteThemePackage(variant, out, package)) ++failures;
  if (failures) return 1;
  std::printf("skin: %zu images at scale %d in %s\n", Manifest().size(), scale, out.c_str());
  return 0;
}
