// Resampling and pixel-format conversion of ARGB blocks.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <type_traits>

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
//
// A weight is a column weight times a row weight, so each source row is summed once
// across every destination column's span, and the row sums are then weighted into the
// destination rows: the same integers as summing pixel by pixel, in far fewer steps.
struct Spans {
  uint32_t taps = 1;              // source columns read per destination column
  std::vector<uint32_t> first;    // the first of them, so that all lie inside the row
  std::vector<uint32_t> weight;   // taps weights per destination column, 0 outside the span
  Spans(uint64_t sw, uint64_t dw) : first(dw) {
    for (uint64_t x = 0; x < dw; x++) {
      uint64_t xa = x * sw, xb = (x + 1) * sw, n = 0;
      for (uint64_t sx = xa / dw; sx * dw < xb && sx < sw; sx++) n++;
      taps = std::max<uint32_t>(taps, uint32_t(n));
    }
    weight.assign(dw * taps, 0);
    for (uint64_t x = 0; x < dw; x++) {
      uint64_t xa = x * sw, xb = (x + 1) * sw;
      // A span shorter than taps near the row's end starts its window further left.
      first[x] = uint32_t(std::min<uint64_t>(xa / dw, sw - taps));
      for (uint64_t sx = xa / dw; sx * dw < xb && sx < sw; sx++) {
        uint64_t l = sx * dw > xa ? sx * dw : xa, r = (sx + 1) * dw < xb ? (sx + 1) * dw : xb;
        weight[x * taps + (sx - first[x])] = uint32_t(r - l);
      }
    }
  }
};

// A picture every pixel of which is opaque: Acc::Get's result is then alpha 255 and,
// for each colour with S = the sum of colour x weight and T = sw x sh,
// (255 S + 255 T / 2) / (255 T) = (2 S + T) / (2 T) (for an odd T as well, since 2 S + T
// is then odd and never a multiple of 2 T). All sums stay below 255 x T < 2^32.
bool Opaque(const Pixels& s) {
  for (uint32_t y = 0; y < s.height; y++)
    if (!RowOpaque(s.argb.data() + size_t(y) * s.width, s.width)) return false;
  return true;
}

// The opaque pixels of one destination row: each colour q = floor((2 S + T) / (2 T)),
// between 0 and 255. With 512 T below 2^31 it is worked out in 32-bit lanes: an estimate
// through the float reciprocal of 2 T, off by one at most, then corrected either way.
IMAGING_CLONES void FinishOpaqueRow(const uint32_t* __restrict r, const uint32_t* __restrict g,
                                    const uint32_t* __restrict b, uint64_t n, uint64_t total, uint32_t* __restrict out) {
  const int32_t t = int32_t(total), d = 2 * t;
  const float inverse = 1.0f / float(d);
  auto q = [&](uint32_t sum) {
    const int32_t x = 2 * int32_t(sum) + t;
    int32_t v = int32_t(float(x) * inverse);
    v += (v + 1) * d <= x;
    v -= v * d > x;
    return uint32_t(v);
  };
  for (uint64_t x = 0; x < n; x++) out[x] = 0xFF000000u | q(r[x]) << 16 | q(g[x]) << 8 | q(b[x]);
}

// The same for any T (below 2^24): the high half of (2 S + T) x (floor(2^64 / 2 T) + 1),
// whose error stays below (2 S + T) / 2^64 < 1 / (2 T).
void FinishOpaqueRowWide(const uint32_t* r, const uint32_t* g, const uint32_t* b, uint64_t n, uint64_t total,
                         uint32_t* out) {
  const uint64_t m = ~uint64_t(0) / (2 * total) + 1;
  auto q = [&](uint32_t sum) { return uint32_t(((unsigned __int128)(2 * uint64_t(sum) + total) * m) >> 64); };
  for (uint64_t x = 0; x < n; x++) out[x] = 0xFF000000u | q(r[x]) << 16 | q(g[x]) << 8 | q(b[x]);
}

// One source row summed across every destination column's span, for the three colours
// (Taps 0: sp.taps at run time).
template <uint32_t Taps>
IMAGING_CLONES void SumAcross(const Spans& sp, uint64_t dw, const uint32_t* __restrict row, uint32_t* __restrict r,
                              uint32_t* __restrict g, uint32_t* __restrict b) {
  const uint32_t taps = Taps ? Taps : sp.taps;
  const uint32_t* __restrict first = sp.first.data();
  const uint32_t* __restrict weight = sp.weight.data();
  for (uint64_t x = 0; x < dw; x++) {
    const uint32_t* w = weight + x * taps;
    const uint32_t* p = row + first[x];
    uint32_t hr = 0, hg = 0, hb = 0;
    for (uint32_t k = 0; k < taps; k++) {
      hr += w[k] * ((p[k] >> 16) & 0xFF);
      hg += w[k] * ((p[k] >> 8) & 0xFF);
      hb += w[k] * (p[k] & 0xFF);
    }
    r[x] = hr, g[x] = hg, b[x] = hb;
  }
}

void SumAcross(const Spans& sp, uint64_t dw, const uint32_t* row, uint32_t* r, uint32_t* g, uint32_t* b) {
  switch (sp.taps) {
    case 1: return SumAcross<1>(sp, dw, row, r, g, b);
    case 2: return SumAcross<2>(sp, dw, row, r, g, b);
    case 3: return SumAcross<3>(sp, dw, row, r, g, b);
    case 4: return SumAcross<4>(sp, dw, row, r, g, b);
    default: return SumAcross<0>(sp, dw, row, r, g, b);
  }
}

IMAGING_CLONES void AddWeighted(uint32_t* __restrict acc, const uint32_t* __restrict h, uint32_t wy, uint64_t n) {
  for (uint64_t x = 0; x < n; x++) acc[x] += wy * h[x];
}

void AverageOpaque(const Pixels& s, Pixels* d, const Spans& sp) {
  const uint64_t sw = s.width, sh = s.height, dw = d->width, dh = d->height;
  // The sums across of the last two source rows asked for (rows come in order, and
  // neighbouring destination rows share at most their boundary row).
  struct RowSums {
    int64_t row = -1;
    std::vector<uint32_t> c[3];
  } rows[2];
  for (RowSums& h : rows)
    for (auto& c : h.c) c.resize(dw);
  auto sums = [&](uint64_t sy) -> const RowSums& {
    for (RowSums& h : rows)
      if (h.row == int64_t(sy)) return h;
    RowSums& h = rows[0].row < rows[1].row ? rows[0] : rows[1];
    h.row = int64_t(sy);
    SumAcross(sp, dw, s.argb.data() + sy * sw, h.c[0].data(), h.c[1].data(), h.c[2].data());
    return h;
  };
  const uint64_t total = sw * sh;
  std::vector<uint32_t> acc[3];
  for (auto& a : acc) a.resize(dw);
  for (uint64_t y = 0; y < dh; y++) {
    uint64_t ya = y * sh, yb = (y + 1) * sh;  // in units of 1/dh
    for (auto& a : acc) std::fill(a.begin(), a.end(), 0);
    for (uint64_t sy = ya / dh; sy * dh < yb && sy < sh; sy++) {
      uint64_t top = sy * dh > ya ? sy * dh : ya, bot = (sy + 1) * dh < yb ? (sy + 1) * dh : yb;
      const RowSums& h = sums(sy);
      for (int c = 0; c < 3; c++) AddWeighted(acc[c].data(), h.c[c].data(), uint32_t(bot - top), dw);
    }
    if (512 * total < (uint64_t(1) << 31))
      FinishOpaqueRow(acc[0].data(), acc[1].data(), acc[2].data(), dw, total, d->argb.data() + y * dw);
    else
      FinishOpaqueRowWide(acc[0].data(), acc[1].data(), acc[2].data(), dw, total, d->argb.data() + y * dw);
  }
}

// Any picture: alpha, and colour times alpha, summed in 64 bits and divided as Acc does.
void AverageAlpha(const Pixels& s, Pixels* d, const Spans& sp) {
  const uint64_t sw = s.width, sh = s.height, dw = d->width, dh = d->height;
  std::vector<Acc> acc(dw);
  const uint32_t taps = sp.taps;
  for (uint64_t y = 0; y < dh; y++) {
    uint64_t ya = y * sh, yb = (y + 1) * sh;  // in units of 1/dh
    for (Acc& a : acc) a = Acc();
    for (uint64_t sy = ya / dh; sy * dh < yb && sy < sh; sy++) {
      uint64_t top = sy * dh > ya ? sy * dh : ya, bot = (sy + 1) * dh < yb ? (sy + 1) * dh : yb;
      const uint64_t wy = bot - top;
      const uint32_t* row = s.argb.data() + sy * sw;
      for (uint64_t x = 0; x < dw; x++) {
        const uint32_t* w = &sp.weight[x * taps];
        for (uint32_t k = 0; k < taps; k++)
          if (w[k]) acc[x].Add(row[sp.first[x] + k], w[k] * wy);
      }
    }
    uint32_t* out = d->argb.data() + y * dw;
    for (uint64_t x = 0; x < dw; x++) out[x] = acc[x].Get(sw * sh);
  }
}

void Average(const Pixels& s, Pixels* d) {
  const Spans sp(s.width, d->width);
  if (Opaque(s))
    AverageOpaque(s, d, sp);
  else
    AverageAlpha(s, d, sp);
}

}  // namespace

void Resample(const Pixels& src, uint32_t w, uint32_t h, InterpolationHint hint, Pixels* dst) {
  dst->width = w;
  dst->height = h;
  if (w == src.width && h == src.height && !src.argb.empty()) {
    dst->argb = src.argb;  // nothing to resample: one copy
    return;
  }
  if (!w || !h || src.argb.empty()) {
    dst->argb.assign(size_t(w) * h, 0);
    return;
  }
  dst->argb.resize(size_t(w) * h);  // every resampler writes every pixel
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

namespace {

// Opaque targets get the pixel composited over black; colour fields are truncated.
// Inlined into the row loops, where f is a constant.
__attribute__((always_inline)) inline void StoreOne(uint32_t p, PixelFormatID f, uint8_t* d) {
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

__attribute__((always_inline)) inline uint32_t LoadOne(const uint8_t* s, PixelFormatID f) {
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

}  // namespace

void StorePixel(uint32_t p, PixelFormatID f, uint8_t* d) { StoreOne(p, f, d); }
uint32_t LoadPixel(const uint8_t* s, PixelFormatID f) { return LoadOne(s, f); }

namespace {

// Calls fn with the format as a compile-time constant for the formats the rows convert
// most, so that StorePixel's and LoadPixel's switches fold away.
template <class Fn>
void ByFormat(PixelFormatID f, Fn&& fn) {
  switch (f) {
    case PixelFormat16bppRGB565: fn(std::integral_constant<PixelFormatID, PixelFormat16bppRGB565>{}); break;
    case PixelFormat16bppRGB555: fn(std::integral_constant<PixelFormatID, PixelFormat16bppRGB555>{}); break;
    case PixelFormat24bppRGB: fn(std::integral_constant<PixelFormatID, PixelFormat24bppRGB>{}); break;
    case PixelFormat32bppRGB: fn(std::integral_constant<PixelFormatID, PixelFormat32bppRGB>{}); break;
    case PixelFormat32bppPARGB: fn(std::integral_constant<PixelFormatID, PixelFormat32bppPARGB>{}); break;
    default: fn(f); break;
  }
}

}  // namespace

// StoreOne for the 16-bit formats, written with selects so that the loop vectorises;
// Opaque: every pixel's alpha is known to be 255.
template <unsigned RedShift, unsigned GreenLoss, bool Opaque>
IMAGING_CLONES void StoreRow16(const uint32_t* argb, uint32_t n, uint8_t* dst) {
  for (uint32_t x = 0; x < n; x++) {
    const uint32_t p = argb[x], a = p >> 24;
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (!Opaque) {
      r = a == 255 ? r : r * a / 255;
      g = a == 255 ? g : g * a / 255;
      b = a == 255 ? b : b * a / 255;
    }
    const uint16_t v = uint16_t((r >> 3) << RedShift | (g >> GreenLoss) << 5 | b >> 3);
    memcpy(dst + size_t(x) * 2, &v, 2);
  }
}

IMAGING_CLONES bool RowOpaque(const uint32_t* argb, uint32_t n) {
  uint32_t all = 0xFF000000u;
  for (uint32_t x = 0; x < n; x++) all &= argb[x];
  return (all >> 24) == 0xFF;
}

void StoreRow(const uint32_t* argb, uint32_t n, PixelFormatID f, uint8_t* dst) {
  switch (f) {
    case PixelFormat32bppARGB: memcpy(dst, argb, size_t(n) * 4); return;
    case PixelFormat16bppRGB565: StoreRow16<11, 2, false>(argb, n, dst); return;
    case PixelFormat16bppRGB555: StoreRow16<10, 3, false>(argb, n, dst); return;
    default: break;
  }
  ByFormat(f, [&](auto format) {
    const PixelFormatID fmt = format;
    const uint32_t bpp = BytesPerPixel(fmt);
    for (uint32_t x = 0; x < n; x++) StoreOne(argb[x], fmt, dst + size_t(x) * bpp);
  });
}

void LoadRow(const uint8_t* src, uint32_t n, PixelFormatID f, uint32_t* argb) {
  if (f == PixelFormat32bppARGB) {
    memcpy(argb, src, size_t(n) * 4);
    return;
  }
  ByFormat(f, [&](auto format) {
    const PixelFormatID fmt = format;
    const uint32_t bpp = BytesPerPixel(fmt);
    for (uint32_t x = 0; x < n; x++) argb[x] = LoadOne(src + size_t(x) * bpp, fmt);
  });
}

void CompositeRow(const uint32_t* argb, uint32_t n, PixelFormatID f, uint8_t* dst) {
  // A wholly opaque row (every frame of an opaque GIF, every JPEG) is a plain store.
  if (RowOpaque(argb, n)) {
    if (f == PixelFormat16bppRGB565) return StoreRow16<11, 2, true>(argb, n, dst);
    if (f == PixelFormat16bppRGB555) return StoreRow16<10, 3, true>(argb, n, dst);
    return StoreRow(argb, n, f, dst);
  }
  ByFormat(f, [&](auto format) {
    const PixelFormatID fmt = format;
    const uint32_t bpp = BytesPerPixel(fmt);
    for (uint32_t x = 0; x < n; x++) {
      uint32_t s = argb[x];
      const uint32_t a = s >> 24;
      if (!a) continue;
      uint8_t* p = dst + size_t(x) * bpp;
      if (a != 255) {
        const uint32_t d = LoadOne(p, fmt);
        const uint32_t r = (((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * (255 - a) + 127) / 255;
        const uint32_t g = (((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * (255 - a) + 127) / 255;
        const uint32_t b = ((s & 0xFF) * a + (d & 0xFF) * (255 - a) + 127) / 255;
        s = 0xFF000000u | r << 16 | g << 8 | b;
      }
      StoreOne(s, fmt, p);
    }
  });
}

}  // namespace imaging
