// PNG through libpng's simplified reader, which handles palettes, transparency chunks,
// grey and 16-bit files and keeps its state per call.
#include <png.h>

#include "imaging/imaging_internal.h"

namespace imaging {

bool DecodePng(const uint8_t* data, size_t size, Decoded* out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    *error = image.message;
    return false;
  }
  if (!SizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    *error = "picture too large";
    return false;
  }
  // A palette file with a transparency chunk reports the alpha flag here too.
  bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB
  out->pixels.width = image.width;
  out->pixels.height = image.height;
  out->pixels.argb.resize(size_t(image.width) * image.height);  // libpng writes every pixel
  if (!png_image_finish_read(&image, nullptr, out->pixels.argb.data(), 0, nullptr)) {
    *error = image.message;
    png_image_free(&image);
    return false;
  }
  out->format = ImageFormatPNG;
  out->pixelFormat = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  return true;
}

}  // namespace imaging
