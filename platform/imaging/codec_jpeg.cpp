// JPEG through libjpeg-turbo. Errors longjmp back here instead of exiting, and the
// library's warnings are dropped (a slightly damaged file still shows).
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "imaging/imaging_internal.h"

namespace imaging {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// The decode runs in its own frame with only trivially destructible locals between
// setjmp and longjmp.
bool Run(const uint8_t* data, size_t size, int scaleDenom, bool headerOnly, uint32_t* w, uint32_t* h,
         Pixels* out, std::string* error) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.message[0] = 0;
  JSAMPROW row = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    free(row);
    *error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    *error = "picture too large";
    return false;
  }
  if (headerOnly) {
    *w = cinfo.image_width;
    *h = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  cinfo.scale_num = 1;
  cinfo.scale_denom = scaleDenom;
  jpeg_start_decompress(&cinfo);
  out->width = cinfo.output_width;
  out->height = cinfo.output_height;
  out->argb.assign(size_t(out->width) * out->height, 0xFF000000u);
  if (cmyk) row = static_cast<JSAMPROW>(malloc(size_t(out->width) * 4));
  while (cinfo.output_scanline < cinfo.output_height) {
    uint32_t* dst = out->argb.data() + size_t(cinfo.output_scanline) * out->width;
    JSAMPROW target = cmyk ? row : reinterpret_cast<JSAMPROW>(dst);
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
    // BGRA output comes with its alpha bytes at 0xFF already.
    if (cmyk) {
      // Files with an Adobe marker store CMYK inverted, which is what nearly all are.
      for (uint32_t x = 0; x < out->width; x++) {
        uint32_t c = row[x * 4], m = row[x * 4 + 1], y = row[x * 4 + 2], k = row[x * 4 + 3];
        uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
        dst[x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
  }
  jpeg_abort_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  free(row);
  return true;
}

}  // namespace

bool ReadJpegHeader(const uint8_t* data, size_t size, uint32_t* w, uint32_t* h, std::string* error) {
  return Run(data, size, 1, true, w, h, nullptr, error);
}

bool DecodeJpeg(const uint8_t* data, size_t size, int scaleDenom, Pixels* out, std::string* error) {
  uint32_t w, h;
  return Run(data, size, scaleDenom, false, &w, &h, out, error);
}

}  // namespace imaging
