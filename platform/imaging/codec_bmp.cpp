// BMP reader. Accepts what the device's own writers produce: file and image size fields
// of zero, a zero pixel offset (the pixels then follow the header and palette), bottom-up
// and top-down rows, 1/4/8/16/24/32 bits uncompressed and 16/32 bits with bit fields.
// Compressed (RLE) files are refused.
#include <cstring>

#include "imaging/imaging_internal.h"

namespace imaging {
namespace {

// Turns a BMP held in memory into top-down rows of opaque 0xAARRGGBB pixels. DecodeBmp reads the
// header, then the colour masks or the palette, then the rows, moving pos past each part so that
// it ends at the pixels when the file gives no offset. The masks, palette and pixels are checked
// against size before they are read, and the pixel loop relies on that. U16 and U32 read
// little-endian values at any alignment, and Field brings a masked channel to 8 bits.
uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Scales a masked field to 8 bits.
struct Field {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Splits a mask into the position of its lowest set bit and the length of the run of ones there:
  // 0x03E0 gives shift 5 and bits 5. A zero mask leaves bits at 0, which Get answers with 0;
  // without the early return the first loop would never end.
  void Set(uint32_t m) {
    mask = m;
    shift = 0;
    bits = 0;
    if (!m) return;
    while (!(m & 1)) {
      m >>= 1;
      shift++;
    }
    while (m & 1) {
      m >>= 1;
      bits++;
    }
  }
  uint32_t Get(uint32_t v) const {
    if (!bits) return 0;
    uint32_t x = (v & mask) >> shift;
    // Shifting 1u by 32 is undefined, so a full mask gets its maximum directly. The 64-bit product
    // below keeps wide fields from overflowing; a 5-bit 16 becomes 16 * 255 / 31 = 131.
    uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return uint32_t(uint64_t(x) * 255 / max);
  }
};

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Decoded* out, std::string* error) {
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') {
    *error = "not a BMP file";
    return false;
  }
  uint32_t offBits = U32(data + 10);
  const uint8_t* ih = data + 14;
  uint32_t headerSize = U32(ih);
  int64_t width, height;
  uint32_t bpp, compression = 0, colorsUsed = 0;
  size_t paletteEntry = 4;
  if (headerSize == 12) {
    width = U16(ih + 4);
    // Read as signed, so a negative height means top-down in this short header too.
    height = int16_t(U16(ih + 6));
    bpp = U16(ih + 10);
    paletteEntry = 3;
  } else if (headerSize >= 40 && size >= 14 + size_t(headerSize)) {
    width = int32_t(U32(ih + 4));
    height = int32_t(U32(ih + 8));
    bpp = U16(ih + 14);
    compression = U32(ih + 16);
    colorsUsed = U32(ih + 32);
  } else {
    *error = "unknown BMP header";
    return false;
  }
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || !SizeAllowed(uint64_t(width), uint64_t(height))) {
    *error = "bad or too large BMP size";
    return false;
  }
  Field r, g, b;
  bool fields = false;
  size_t pos = 14 + headerSize;
  if (compression == 3 && (bpp == 16 || bpp == 32)) {
    fields = true;
    // The masks lie inside a header of 52 bytes or more, already known to fit in the data; after a
    // shorter one they take 12 bytes of their own, which pos must skip.
    if (headerSize >= 52) {
      r.Set(U32(ih + 40));
      g.Set(U32(ih + 44));
      b.Set(U32(ih + 48));
    } else {
      if (size < pos + 12) {
        *error = "truncated BMP masks";
        return false;
      }
      r.Set(U32(data + pos));
      g.Set(U32(data + pos + 4));
      b.Set(U32(data + pos + 8));
      pos += 12;
    }
  } else if (compression != 0) {
    *error = "compressed BMP not supported";
    return false;
  } else if (bpp == 16) {
    fields = true;
    r.Set(0x7C00);
    g.Set(0x03E0);
    b.Set(0x001F);
  } else if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
    *error = "unsupported BMP depth";
    return false;
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    uint32_t n = colorsUsed ? colorsUsed : 1u << bpp;
    if (n > 256) n = 256;
    // A pixel offset inside the full palette means the writer stored fewer entries.
    if (offBits >= pos && (offBits - pos) / paletteEntry < n) n = uint32_t((offBits - pos) / paletteEntry);
    if (size < pos + n * paletteEntry) {
      *error = "truncated BMP palette";
      return false;
    }
    // Filled to 256 entries whatever n is, so an index beyond the stored colours gives opaque
    // black instead of reading past the table.
    palette.assign(256, 0xFF000000u);
    for (uint32_t i = 0; i < n; i++) {
      const uint8_t* e = data + pos + i * paletteEntry;
      palette[i] = 0xFF000000u | e[2] << 16 | e[1] << 8 | e[0];
    }
    pos += n * paletteEntry;
  }
  if (offBits >= 14 + 12) pos = offBits;  // zero means "right after the palette"
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, giving (72 + 31) / 32
  // * 4 = 12 bytes.
  uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
  if (pos > size || stride * uint64_t(height) > size - pos) {
    *error = "truncated BMP pixels";
    return false;
  }
  out->format = ImageFormatBMP;
  out->pixelFormat = bpp <= 8 ? (bpp == 8 ? PixelFormat8bppIndexed : bpp == 4 ? PixelFormat4bppIndexed
                                                                               : PixelFormat1bppIndexed)
                     : bpp == 16 ? PixelFormat16bppRGB555
                     : bpp == 24 ? PixelFormat24bppRGB
                                 : PixelFormat32bppRGB;
  Pixels& px = out->pixels;
  px.width = uint32_t(width);
  px.height = uint32_t(height);
  px.argb.assign(size_t(width) * size_t(height), 0);
  for (int64_t y = 0; y < height; y++) {
    const uint8_t* row = data + pos + stride * uint64_t(topDown ? y : height - 1 - y);
    uint32_t* dst = px.argb.data() + size_t(y) * px.width;
    for (int64_t x = 0; x < width; x++) {
      uint32_t v;
      switch (bpp) {
        // The leftmost pixel is in the highest bits: x = 10 is byte 1 shifted right by 5.
        case 1: v = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: v = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
        case 8: v = palette[row[x]]; break;
        case 24: v = 0xFF000000u | row[x * 3 + 2] << 16 | row[x * 3 + 1] << 8 | row[x * 3]; break;
        case 16:
        case 32: {
          uint32_t raw = bpp == 16 ? U16(row + x * 2) : U32(row + x * 4);
          if (!fields) {
            v = 0xFF000000u | (raw & 0xFFFFFF);
          } else {
            // The alpha mask is ignored: the device's BMPs are opaque pictures.
            v = 0xFF000000u | r.Get(raw) << 16 | g.Get(raw) << 8 | b.Get(raw);
          }
          break;
        }
        default: v = 0;
      }
      dst[x] = v;
    }
  }
  return true;
}

}  // namespace imaging
