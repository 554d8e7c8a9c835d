// The screen as seen, turned and written as PNG (screen_image.h). Caller's thread; no
// globals.
#include "display/screen_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display/display_internal.h"

namespace platform {

// Walks the turned screen row by row and asks PanelPixelOf which panel pixel shows at each spot,
// so fb stays in panel layout, w pixels a row without padding. sw and sh are results, set before
// they size the buffer.
std::vector<uint8_t> ScreenRgb(const uint16_t* fb, int w, int h, bool rgb555, int o, int& sw, int& sh) {
  ScreenSize(w, h, o, sw, sh);
  std::vector<uint8_t> rgb((size_t)sw * sh * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < sh; y++) {
    for (int x = 0; x < sw; x++) {
      int px, py;
      PanelPixelOf(w, h, o, x, y, px, py);
      PixelToRgb(fb[(size_t)py * w + px], rgb555, out[0], out[1], out[2]);
      out += 3;
    }
  }
  return rgb;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h, std::string& err) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    err = path + ": " + strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in a later call jumps back here with setjmp non-zero, so one cleanup serves
  // them all. The null checks come first because png_jmpbuf needs a live png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    err = path + ": PNG encoding failed";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Row y starts at byte y * w * 3: with w = 240, row 2 starts at 1440.
  for (int y = 0; y < h; y++) png_write_row(png, const_cast<png_bytep>(rgb.data() + (size_t)y * w * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose writes out what stdio still buffers, so a full disk may show only here.
  if (fclose(f) != 0) {
    err = path + ": " + strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
