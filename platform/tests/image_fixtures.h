// Small picture files made in memory for the imaging tests (and the fuzzers' seeds):
// PNG with and without alpha, palette PNG with a transparency chunk, JPEG, GIF with and
// without frame delays, BMP with zero size fields.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace fixtures {

// Encodes tiny pictures into byte vectors, so that tests can feed decoders known pixels without
// stored sample files. HalfTransparent and Solid make 0xAARRGGBB pixels for the Png, Jpeg and
// Bmp24 encoders, while PalettePng and Gif take palette indices plus a colour table. ThreeFrameGif
// builds on Gif, whose output giflib hands piece by piece to GifWrite. Pixel and index vectors
// must hold width * height entries, because the encoders read them by those dimensions.
typedef std::vector<uint8_t> Bytes;

// Pixels are 0xAARRGGBB, rows top first.
inline Bytes Png(int w, int h, const std::vector<uint32_t>& argb, bool alpha) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = uint32_t(w);
  img.height = uint32_t(h);
  img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<uint8_t> src;
  // The low byte goes first, which gives the B, G, R(, A) order named by the format: 0xFFFF0000
  // (red) becomes 00 00 FF FF. Without alpha the top byte is dropped.
  for (uint32_t p : argb) {
    src.push_back(uint8_t(p));
    src.push_back(uint8_t(p >> 8));
    src.push_back(uint8_t(p >> 16));
    if (alpha) src.push_back(uint8_t(p >> 24));
  }
  // With a null buffer libpng only reports the size needed; the second call then writes into a
  // buffer of that size. Row stride 0 means tightly packed rows.
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, src.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, src.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A palette PNG: index 0 is fully transparent (through tRNS), the others opaque.
inline Bytes PalettePng(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = uint32_t(w);
  img.height = uint32_t(h);
  img.format = PNG_FORMAT_BGRA | PNG_FORMAT_FLAG_COLORMAP;
  img.colormap_entries = uint32_t(palette.size());
  std::vector<uint8_t> map;
  // Alpha comes from the top byte of each entry, so an entry is transparent only if the caller
  // passes it as 0x00RRGGBB; opaque ones need 0xFF on top.
  for (uint32_t p : palette) {
    map.push_back(uint8_t(p));
    map.push_back(uint8_t(p >> 8));
    map.push_back(uint8_t(p >> 16));
    map.push_back(uint8_t(p >> 24));
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, indices.data(), 0, map.data());
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, indices.data(), 0, map.data());
  out.resize(size);
  return out;
}

inline Bytes Jpeg(int w, int h, const std::vector<uint32_t>& argb, int quality = 95) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // errors through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // Starting from null and 0 makes libjpeg allocate the buffer itself. Pointer and size are final
  // only after jpeg_finish_compress, and the buffer is the caller's to free.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so this comes after the input fields and before the
  // quality.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(w) * 3);
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the source
  // row. Alpha is dropped.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; x++) {
      uint32_t p = argb[size_t(c.next_scanline) * w + x];
      row[x * 3] = uint8_t(p >> 16);
      row[x * 3 + 1] = uint8_t(p >> 8);
      row[x * 3 + 2] = uint8_t(p);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

// One GIF image block: its place on the screen, and width * height palette indices row by row. The
// transparent index and disposal travel in the control block, so they have no effect while delay
// is -1.
struct GifFrameSpec {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;
  int delay = -1;  // -1: no graphic control block
  int transparent = -1;
  int disposal = 0;
};

// Output callback for giflib: UserData is the Bytes pointer given to EGifOpen. Returning less than
// n would count as a failed write.
inline int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  Bytes* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// palette: up to 256 RGB colours (0x00RRGGBB).
inline Bytes Gif(int w, int h, const std::vector<uint32_t>& palette, const std::vector<GifFrameSpec>& frames) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &err);
  // GIF colour tables have a power-of-two size, and GifMakeMapObject refuses others. A palette of
  // 5 colours gives n = 8, with the last 3 entries black.
  int n = 2;
  while (n < int(palette.size())) n *= 2;
  std::vector<GifColorType> colours(size_t(n), GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); i++)
    colours[i] = GifColorType{uint8_t(palette[i] >> 16), uint8_t(palette[i] >> 8), uint8_t(palette[i])};
  ColorMapObject* map = GifMakeMapObject(n, colours.data());
  // The version is part of the header that EGifPutScreenDesc writes, so it must be set first.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, 8, 0, map);
  for (const GifFrameSpec& f : frames) {
    // A control block applies to the image that follows it, hence it is written before the image
    // descriptor. Delays count hundredths of a second.
    if (f.delay >= 0) {
      GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
    for (int y = 0; y < f.height; y++)
      EGifPutLine(gif, const_cast<GifPixelType*>(f.indices.data() + size_t(y) * f.width), f.width);
  }
  EGifCloseFile(gif, &err);
  // giflib keeps its own copy of the map for the screen, so this one is freed separately.
  GifFreeMapObject(map);
  return out;
}

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Little-endian, low half first: 54 is written as 36 00 00 00.
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 24-bit bottom-up BMP whose file size, image size and pixel offset fields are all 0.
inline Bytes Bmp24(int w, int h, const std::vector<uint32_t>& argb, bool zeroSizes = true) {
  Bytes b;
  // BMP rows are padded to a multiple of 4 bytes: w = 3 needs 9 bytes and gets 12, w = 4 needs
  // exactly 12.
  uint32_t stride = uint32_t((w * 3 + 3) & ~3);
  uint32_t image = stride * uint32_t(h);
  b.push_back('B');
  b.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header, where the pixels start. With
  // zeroSizes a reader has to work this out itself.
  Put32(b, zeroSizes ? 0 : 54 + image);
  Put32(b, 0);
  Put32(b, zeroSizes ? 0 : 54);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, zeroSizes ? 0 : image);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  // A positive height means the bottom row is stored first, so the rows are walked backwards.
  for (int y = h - 1; y >= 0; y--) {
    size_t start = b.size();
    for (int x = 0; x < w; x++) {
      uint32_t p = argb[size_t(y) * w + x];
      b.push_back(uint8_t(p));
      b.push_back(uint8_t(p >> 8));
      b.push_back(uint8_t(p >> 16));
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

// The 4 x 4 test picture: left half opaque red, right half fully transparent blue.
inline std::vector<uint32_t> HalfTransparent(int w = 4, int h = 4) {
  std::vector<uint32_t> p(size_t(w) * h);
  // An odd width gives the extra column to the transparent side: w = 5 has 2 red and 3 blue. The
  // hidden blue shows up if a decoder loses the alpha.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) p[size_t(y) * w + x] = x < w / 2 ? 0xFFFF0000u : 0x000000FFu;
  return p;
}

inline std::vector<uint32_t> Solid(int w, int h, uint32_t argb) { return std::vector<uint32_t>(size_t(w) * h, argb); }

// A 3-frame 4 x 4 GIF: frame k fills the screen with palette colour k + 1, delays 10,
// 20, 30 (or no control blocks at all).
inline Bytes ThreeFrameGif(bool withDelays, int w = 4, int h = 4) {
  std::vector<GifFrameSpec> frames;
  for (int k = 0; k < 3; k++) {
    GifFrameSpec f;
    f.width = w;
    f.height = h;
    f.indices.assign(size_t(w) * h, uint8_t(k + 1));
    f.delay = withDelays ? 10 * (k + 1) : -1;
    frames.push_back(f);
  }
  // Four colours need no padding; frames 0, 1 and 2 come out red, green and blue.
  return Gif(w, h, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, frames);
}

inline bool WriteFile(const std::string& path, const Bytes& b) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  // fclose runs even after a short write, and its own failure counts too, since buffered bytes may
  // reach the disk only then. Empty content succeeds and leaves an empty file.
  bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
  return fclose(f) == 0 && ok;
}

}  // namespace fixtures
