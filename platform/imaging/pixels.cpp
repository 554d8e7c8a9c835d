// Resampling and pixel-format conversion of ARGB blocks.
#include <cstdio>
#include <cstring>

#include "imaging/imaging_internal.h"

namespace imaging {

bool SizeAllowed(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= IMAGING_MAX_SIDE && h <= IMAGING_MAX_SIDE && w * h <= IMAGING_MAX_PIXELS;
}

Kind Sniff(const uint8_t* d, size_t n) {
  if (n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return Kind::Png;
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Kind::Jpeg;
  if (n >= 6 && (memcmp(d, "GIF87a", 6) == 0 || memcmp(d, "GIF89a", 6) == 0)) return Kind::Gif;
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return Kind::Bmp;
  return Kind::Unknown;
}

void LogRefusal(const char* what, const std::string& why) {
  fprintf(stderr, "imaging: %s refused: %s\n", what, why.c_str());
}

namespace {

void Nearest(const Pixels& s, Pixels* d) {
  for (uint32_t y = 0; y < d->height; y++) {
    uint32_t sy = uint32_t(uint64_t(y) * s.height / d->height);
    const uint32_t* row = s.argb.data() + size_t(sy) * s.width;
    uint32_t* out = d->argb.data() + size_t(y) * d->width;
    for (uint32_t x = 0; x < d->width; x++) out[x] = row[uint64_t(x) * s.width / d->width];
  }
}

// Premultiplied so that transparent neighbours do not bleed their colour in.
struct Acc {
  uint64_t a = 0, r = 0, g = 0, b = 0;
  void Add(uint32_t p, uint64_t w) {
    uint64_t al = p >> 24;
    a += al * w;
    r += ((p >> 16) & 0xFF) * al * w;
    g += ((p >> 8) & 0xFF) * al * w;
    b += (p & 0xFF) * al * w;
  }
  uint32_t Get(uint64_t total) const {
    if (!total || !a) return 0;
    uint32_t A = uint32_t((a + total / 2) / total);
    uint32_t R = uint32_t((r + a / 2) / a), G = uint32_t((g + a / 2) / a), B = uint32_t((b + a / 2) / a);
    if (A > 255) A = 255;
    return A << 24 | (R > 255 ? 255 : R) << 16 | (G > 255 ? 255 : G) << 8 | (B > 255 ? 255 : B);
  }
};

void Bilinear(const Pixels& s, Pixels* d) {
  // Centre-aligned sampling in 16.16 fixed point.
  for (uint32_t y = 0; y < d->height; y++) {
    int64_t fy = ((int64_t(2 * y + 1) * s.height << 16) / (2 * d->height)) - (1 << 15);
    if (fy < 0) fy = 0;
    uint32_t y0 = uint32_t(fy >> 16), y1 = y0 + 1 < s.height ? y0 + 1 : y0;
    uint64_t wy = uint64_t(fy & 0xFFFF);
    for (uint32_t x = 0; x < d->width; x++) {
      int64_t fx = ((int64_t(2 * x + 1) * s.width << 16) / (2 * d->width)) - (1 << 15);
      if (fx < 0) fx = 0;
      uint32_t x0 = uint32_t(fx >> 16), x1 = x0 + 1 < s.width ? x0 + 1 : x0;
      uint64_t wx = uint64_t(fx & 0xFFFF);
      Acc acc;
      acc.Add(s.argb[size_t(y0) * s.width + x0], (65536 - wx) * (65536 - wy));
      acc.Add(s.argb[size_t(y0) * s.width + x1], wx * (65536 - wy));
      acc.Add(s.argb[size_t(y1) * s.width + x0], (65536 - wx) * wy);
      acc.Add(s.argb[size_t(y1) * s.width + x1], wx * wy);
      d->argb[size_t(y) * d->width + x] = acc.Get(uint64_t(1) << 32);
    }
  }
}

// Area averaging: destination pixel (x, y) covers source [x*sw/dw, (x+1)*sw/dw); the
// edges are weighted by how much of each source pixel falls inside. Coordinates are in
// units of 1/(dw) source pixels so the weights are exact integers.
void Average(const Pixels& s, Pixels* d) {
  const uint64_t sw = s.width, sh = s.height, dw = d->width, dh = d->height;
  for (uint64_t y = 0; y < dh; y++) {
    uint64_t ya = y * sh, yb = (y + 1) * sh;  // in units of 1/dh
    for (uint64_t x = 0; x < dw; x++) {
      uint64_t xa = x * sw, xb = (x + 1) * sw;  // in units of 1/dw
      Acc acc;
      for (uint64_t sy = ya / dh; sy * dh < yb && sy < sh; sy++) {
        uint64_t top = sy * dh > ya ? sy * dh : ya, bot = (sy + 1) * dh < yb ? (sy + 1) * dh : yb;
        uint64_t wy = bot - top;
        const uint32_t* row = s.argb.data() + sy * sw;
        for (uint64_t sx = xa / dw; sx * dw < xb && sx < sw; sx++) {
          uint64_t l = sx * dw > xa ? sx * dw : xa, r = (sx + 1) * dw < xb ? (sx + 1) * dw : xb;
          acc.Add(row[sx], (r - l) * wy);
        }
      }
      d->argb[y * dw + x] = acc.Get(sw * sh);
    }
  }
}

}  // namespace

void Resample(const Pixels& src, uint32_t w, uint32_t h, InterpolationHint hint, Pixels* dst) {
  dst->width = w;
  dst->height = h;
  dst->argb.assign(size_t(w) * h, 0);
  if (!w || !h || src.argb.empty()) return;
  if (w == src.width && h == src.height) {
    dst->argb = src.argb;
    return;
  }
  switch (hint) {
    case InterpolationHintNearestNeighbor: Nearest(src, dst); break;
    case InterpolationHintAveraging: Average(src, dst); break;
    default:
      // Reducing by more than half with a 2 x 2 sample would skip pixels: average instead.
      if (w * 2 <= src.width || h * 2 <= src.height)
        Average(src, dst);
      else
        Bilinear(src, dst);
  }
}

bool FormatSupported(PixelFormatID f) {
  switch (f) {
    case PixelFormat16bppRGB565:
    case PixelFormat16bppRGB555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: return true;
    default: return false;
  }
}

uint32_t BytesPerPixel(PixelFormatID f) { return GetPixelFormatSize(f) / 8; }

// Opaque targets get the pixel composited over black; colour fields are truncated.
void StorePixel(uint32_t p, PixelFormatID f, uint8_t* d) {
  uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  if (f != PixelFormat32bppARGB && a != 255) {
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
  }
  switch (f) {
    case PixelFormat16bppRGB565: {
      uint16_t v = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
      memcpy(d, &v, 2);
      break;
    }
    case PixelFormat16bppRGB555: {
      uint16_t v = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
      memcpy(d, &v, 2);
      break;
    }
    case PixelFormat24bppRGB: d[0] = uint8_t(b), d[1] = uint8_t(g), d[2] = uint8_t(r); break;
    case PixelFormat32bppRGB: {
      uint32_t v = 0xFF000000u | r << 16 | g << 8 | b;
      memcpy(d, &v, 4);
      break;
    }
    case PixelFormat32bppPARGB: {
      uint32_t v = a << 24 | r << 16 | g << 8 | b;
      memcpy(d, &v, 4);
      break;
    }
    default: memcpy(d, &p, 4);
  }
}

uint32_t LoadPixel(const uint8_t* s, PixelFormatID f) {
  switch (f) {
    case PixelFormat16bppRGB565: {
      uint16_t v;
      memcpy(&v, s, 2);
      uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
      return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    case PixelFormat16bppRGB555: {
      uint16_t v;
      memcpy(&v, s, 2);
      uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
    }
    case PixelFormat24bppRGB: return 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
    case PixelFormat32bppRGB: {
      uint32_t v;
      memcpy(&v, s, 4);
      return v | 0xFF000000u;
    }
    case PixelFormat32bppPARGB: {
      uint32_t v;
      memcpy(&v, s, 4);
      uint32_t a = v >> 24;
      if (!a) return 0;
      uint32_t r = ((v >> 16) & 0xFF) * 255 / a, g = ((v >> 8) & 0xFF) * 255 / a, b = (v & 0xFF) * 255 / a;
      return a << 24 | (r > 255 ? 255 : r) << 16 | (g > 255 ? 255 : g) << 8 | (b > 255 ? 255 : b);
    }
    default: {
      uint32_t v;
      memcpy(&v, s, 4);
      return v;
    }
  }
}

}  // namespace imaging
