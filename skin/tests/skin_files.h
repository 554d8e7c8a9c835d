// Reading the generated skin back: decoded sizes and pixels of its PNG and JPEG files.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

namespace skintest {

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<unsigned char> rgba;  // width x height x 4 (PNG only)

  unsigned char Alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
  // Any pixel in the rectangle that is not fully transparent.
  bool AnyInk(int x0, int y0, int w, int h) const {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (Alpha(x, y) != 0) return true;
    return false;
  }
  bool SameRegion(int ax, int bx, int w) const {
    for (int y = 0; y < height; ++y)
      if (std::memcmp(&rgba[(size_t(y) * width + ax) * 4], &rgba[(size_t(y) * width + bx) * 4],
                      size_t(w) * 4) != 0)
        return false;
    return true;
  }
};

inline Decoded DecodePng(const std::string& path) {
  Decoded d;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return d;
  d.hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  d.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, d.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return d;
  }
  d.width = int(img.width);
  d.height = int(img.height);
  d.ok = true;
  return d;
}

struct JpegErr {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
inline void JpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1); }

// Reads the header and every row of an open file; false on a libjpeg error. The caller
// owns the file, so no path out of here (the error jump included) touches it.
inline bool DecodeJpegFile(FILE* f, Decoded& d) {
  jpeg_decompress_struct c;
  JpegErr err;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, f);
  jpeg_read_header(&c, TRUE);
  jpeg_start_decompress(&c);
  std::vector<unsigned char> row(size_t(c.output_width) * c.output_components);
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&c, &r, 1);
  }
  d.width = int(c.output_width);
  d.height = int(c.output_height);
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return true;
}

inline Decoded DecodeJpeg(const std::string& path) {
  Decoded d;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return d;
  d.ok = DecodeJpegFile(f, d);
  std::fclose(f);
  if (!d.ok) return Decoded{};
  return d;
}

inline Decoded Decode(const std::string& path) {
  bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
  return jpg ? DecodeJpeg(path) : DecodePng(path);
}

}  // namespace skintest
