// Per-pixel operations of the blitters and the two-level walk that applies them. Internal
// to the blitters and the display engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blit {

// The same for the alpha plane's bytes.
inline void TransposeBytes(const uint8_t* src, ptrdiff_t srcStride, int rows, int cols, uint8_t* dst,
                           ptrdiff_t dstStride) {
  int r0 = 0;
#if defined(__SSE2__)
  for (; r0 + 8 <= rows; r0 += 8) {
    int c0 = 0;
    for (; c0 + 8 <= cols; c0 += 8) {
      const uint8_t* p = src + r0 * srcStride + c0;
      __m128i a[8];
      for (int k = 0; k < 8; k++) a[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k * srcStride));
      const __m128i t0 = _mm_unpacklo_epi8(a[0], a[1]), t1 = _mm_unpacklo_epi8(a[2], a[3]);
      const __m128i t2 = _mm_unpacklo_epi8(a[4], a[5]), t3 = _mm_unpacklo_epi8(a[6], a[7]);
      const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
      const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
      const __m128i v[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                            _mm_unpackhi_epi32(u1, u3)};
      uint8_t* q = dst + c0 * dstStride + r0;
      for (int k = 0; k < 4; k++) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(q + (2 * k) * dstStride), v[k]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(q + (2 * k + 1) * dstStride), _mm_srli_si128(v[k], 8));
      }
    }
    for (int r = r0; r < r0 + 8; r++)
      for (int c = c0; c < cols; c++) dst[c * dstStride + r] = src[r * srcStride + c];
  }
#endif
  for (int r = r0; r < rows; r++)
    for (int c = 0; c < cols; c++) dst[c * dstStride + r] = src[r * srcStride + c];
}

// Turns the rows x cols block of 16-bit pixels at src (row stride srcStride) into cols
// rows of rows pixels at dst (row stride dstStride): dst[c * dstStride + r] = src[r *
// srcStride + c]. With SSE2, 8 x 8 blocks go through registers.
inline void TransposeBlock(const uint16_t* src, ptrdiff_t srcStride, int rows, int cols, uint16_t* dst,
                           ptrdiff_t dstStride) {
  int r0 = 0;
#if defined(__SSE2__)
  for (; r0 + 8 <= rows; r0 += 8) {
    int c0 = 0;
    for (; c0 + 8 <= cols; c0 += 8) {
      const uint16_t* p = src + r0 * srcStride + c0;
      __m128i v[8];
      for (int k = 0; k < 8; k++) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * srcStride));
      const __m128i t0 = _mm_unpacklo_epi16(v[0], v[1]), t1 = _mm_unpackhi_epi16(v[0], v[1]);
      const __m128i t2 = _mm_unpacklo_epi16(v[2], v[3]), t3 = _mm_unpackhi_epi16(v[2], v[3]);
      const __m128i t4 = _mm_unpacklo_epi16(v[4], v[5]), t5 = _mm_unpackhi_epi16(v[4], v[5]);
      const __m128i t6 = _mm_unpacklo_epi16(v[6], v[7]), t7 = _mm_unpackhi_epi16(v[6], v[7]);
      const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
      const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
      const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
      const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
      const __m128i out[8] = {_mm_unpacklo_epi64(u0, u4), _mm_unpackhi_epi64(u0, u4), _mm_unpacklo_epi64(u1, u5),
                              _mm_unpackhi_epi64(u1, u5), _mm_unpacklo_epi64(u2, u6), _mm_unpackhi_epi64(u2, u6),
                              _mm_unpacklo_epi64(u3, u7), _mm_unpackhi_epi64(u3, u7)};
      uint16_t* q = dst + c0 * dstStride + r0;
      for (int k = 0; k < 8; k++) _mm_storeu_si128(reinterpret_cast<__m128i*>(q + k * dstStride), out[k]);
    }
    for (int r = r0; r < r0 + 8; r++)
      for (int c = c0; c < cols; c++) dst[c * dstStride + r] = src[r * srcStride + c];
  }
#endif
  for (int r = r0; r < rows; r++)
    for (int c = 0; c < cols; c++) dst[c * dstStride + r] = src[r * srcStride + c];
}

// The display's pixel format as the blend arithmetic needs it: the spread shift and mask.
// The two formats of the device are compile-time constants, so the loops that use them
// shift by immediates and vectorise; any other pair is taken at run time.
template <unsigned S, uint32_t M>
struct FixedFormat {
  static constexpr unsigned s = S;
  static constexpr uint32_t m = M;
};
using Rgb565 = FixedFormat<16, 0x7E0F81Fu>;
using Rgb555 = FixedFormat<15, 0x1F07C1Fu>;
struct RuntimeFormat {
  unsigned s;
  uint32_t m;
};

// Calls f with the format object for shift s and mask m.
template <class F>
void WithFormat(unsigned s, uint32_t m, F&& f) {
  if (s == Rgb565::s && m == Rgb565::m)
    f(Rgb565{});
  else if (s == Rgb555::s && m == Rgb555::m)
    f(Rgb555{});
  else
    f(RuntimeFormat{s, m});
}

// Each operation reads the source pixel (and its alpha byte when kAlpha) and updates the
// destination pixel in place. kRowCheck: the walk asks RowFits of each row first and
// draws a row that does not fit with the operation's `exact` member instead.
struct Copy {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = false;
  void operator()(uint16_t& d, uint16_t p, uint8_t) const { d = p; }
};

template <class Fmt>
struct Blend {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = false;
  uint32_t a;
  Fmt f;
  void operator()(uint16_t& d, uint16_t p, uint8_t) const { d = BlendPixel(d, p, a, f.s, f.m); }
};

struct KeyCopy {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = false;
  uint16_t key;
  void operator()(uint16_t& d, uint16_t p, uint8_t) const { d = p == key ? d : p; }
};

template <class Fmt>
struct KeyBlend {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = false;
  uint16_t key;
  uint32_t a;
  Fmt f;
  void operator()(uint16_t& d, uint16_t p, uint8_t) const {
    const uint16_t b = BlendPixel(d, p, a, f.s, f.m);
    d = p == key ? d : b;
  }
};

// Per-pixel alpha: a = (plane byte x global alpha) >> 5; 0 leaves the pixel, 32 copies.
// Written as selects rather than branches so that the loop vectorises. (The blend alone
// would give the same at 0 and 32 except for RGB555's unused top bit.)
inline uint16_t PixelAlphaBlend(uint16_t d, uint16_t p, uint32_t a, unsigned s, uint32_t m) {
  const uint16_t b = BlendPixel(d, p, a, s, m);
  return a == 0 ? d : a == 32 ? p : b;
}

template <class Fmt>
struct PixelAlpha {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = true;
  uint32_t g;
  Fmt f;
  void operator()(uint16_t& d, uint16_t p, uint8_t ab) const { d = PixelAlphaBlend(d, p, (ab * g) >> 5, f.s, f.m); }
};

template <class Fmt>
struct PixelAlphaKey {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = true;
  uint16_t key;
  uint32_t g;
  Fmt f;
  void operator()(uint16_t& d, uint16_t p, uint8_t ab) const {
    const uint16_t b = PixelAlphaBlend(d, p, (ab * g) >> 5, f.s, f.m);
    d = p == key ? d : b;
  }
};

// The same blends on 16-bit fields. For a in 0..32 the spread form above gives, channel by
// channel, ((32 - a) x d + a x p) >> 5: its borrows and the fractions of its shift only
// reach the gap bits that the mask drops. Written on 16-bit values, three fields a pixel,
// the loop vectorises twice as wide as on spread 32-bit values and yields the same pixels.
// Only the device's two formats have fields; any a above 32 keeps the spread form.
template <class Fmt>
struct Fields;
template <>
struct Fields<Rgb565> {
  static constexpr unsigned kRed = 11;
  static constexpr uint16_t kGreen = 0x7E0;
};
template <>
struct Fields<Rgb555> {
  static constexpr unsigned kRed = 10;
  static constexpr uint16_t kGreen = 0x3E0;
};
template <class Fmt>
constexpr bool kHasFields = !std::is_same_v<Fmt, RuntimeFormat>;

template <class Fmt>
inline uint16_t BlendFields(uint16_t d, uint16_t p, uint16_t a) {
  using F = Fields<Fmt>;
  const uint16_t ia = (uint16_t)(32 - a);
  // Each sum is below 2^16: blue's 31 x 32, green's 63 x 32 x 32 (RGB565) and red's
  // 31 x 32 taken 2^(kRed - 5) times, which leaves red's result in place at kRed.
  constexpr unsigned up = F::kRed - 5;
  const uint16_t r = (uint16_t)(((d >> F::kRed) & 0x1F) * (uint16_t)(ia << up) + ((p >> F::kRed) & 0x1F) * (uint16_t)(a << up));
  const uint16_t g = (uint16_t)((d & F::kGreen) * ia + (p & F::kGreen) * a);
  const uint16_t b = (uint16_t)((d & 0x1F) * ia + (p & 0x1F) * a);
  return (uint16_t)((r & (0x1F << F::kRed)) | ((g >> 5) & F::kGreen) | b >> 5);
}

template <class Fmt>
struct BlendF {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = false;
  uint16_t a;  // 1..31
  void operator()(uint16_t& d, uint16_t p, uint8_t) const { d = BlendFields<Fmt>(d, p, a); }
};

template <class Fmt>
struct KeyBlendF {
  static constexpr bool kRowCheck = false;
  static constexpr bool kAlpha = false;
  uint16_t key;
  uint16_t a;  // 1..31
  void operator()(uint16_t& d, uint16_t p, uint8_t) const {
    const uint16_t b = BlendFields<Fmt>(d, p, a);
    d = p == key ? d : b;
  }
};

// Per-pixel alpha on fields. A row whose plane holds a byte that would take a above 32
// (a plane is 0..32, but nothing stops a caller's byte) is drawn with the spread form.
// Full is the common global alpha 32, where a is the plane byte.
template <class Fmt, bool Keyed, bool Full>
struct PixelAlphaF {
  static constexpr bool kRowCheck = true;
  static constexpr bool kAlpha = true;
  uint16_t key;
  uint16_t g;       // 1..32; Full: 32, so that a is the plane byte itself
  uint8_t maxByte;  // the largest plane byte with (byte x g) >> 5 <= 32
  std::conditional_t<Keyed, PixelAlphaKey<Fmt>, PixelAlpha<Fmt>> exact;

  PixelAlphaF(uint16_t k, uint32_t ga, Fmt f)
      : key(k), g((uint16_t)ga), maxByte((uint8_t)(1055 / ga > 255 ? 255 : 1055 / ga)), exact(MakeExact(k, ga, f)) {}
  static auto MakeExact(uint16_t k, uint32_t ga, Fmt f) {
    if constexpr (Keyed)
      return PixelAlphaKey<Fmt>{k, ga, f};
    else
      return PixelAlpha<Fmt>{ga, f};
  }
  bool RowFits(const uint8_t* a, int n) const {
    uint8_t m = 0;
    for (int i = 0; i < n; i++) m = a[i] > m ? a[i] : m;
    return m <= maxByte;
  }
  void operator()(uint16_t& d, uint16_t p, uint8_t ab) const {
    // ab x g < 2^16, so 16-bit lanes will do.
    const uint16_t a = Full ? (uint16_t)ab : (uint16_t)((uint16_t)(ab * g) >> 5);
    uint16_t b = BlendFields<Fmt>(d, p, a);
    // RGB565's fields cover every bit, so 0 and 32 come out exactly; RGB555's unused top
    // bit needs the selects.
    if constexpr (std::is_same_v<Fmt, Rgb555>) b = a == 0 ? d : a == 32 ? p : b;
    if constexpr (Keyed)
      d = p == key ? d : b;
    else
      d = b;
  }
};

// A walk of nOuter lines of nInner pixels. Steps are in pixels (alpha bytes go with the
// source steps). DstDir is +1 or -1 for an inner destination step of one pixel, which is
// what a packed back buffer gives in every orientation once the loops are ordered to
// follow physical rows; 0 takes dstInner at run time. SrcUnit says the inner source step
// is one pixel, so the compiler can vectorise the common unrotated case.
struct Walk {
  uint16_t* dst;
  ptrdiff_t dstInner, dstOuter;
  const uint16_t* src;
  const uint8_t* alpha;  // null unless the operation reads alpha bytes
  ptrdiff_t srcInner, srcOuter;
  int nInner, nOuter;
};

// GCC builds the walk twice, for AVX2 and for any x86-64, and picks one when the program
// loads (as pixman picks its fast paths); clang cannot multiversion templates.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define TOVI_BLIT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TOVI_BLIT_CLONES
#endif

template <int DstDir, bool SrcUnit, class Op>
TOVI_BLIT_CLONES void RunWalk(const Walk& w, const Op& op) {
  for (int o = 0; o < w.nOuter; o++) {
    uint16_t* d = w.dst + o * w.dstOuter;
    const uint16_t* s = w.src + o * w.srcOuter;
    const uint8_t* a = Op::kAlpha ? w.alpha + o * w.srcOuter : nullptr;
    const ptrdiff_t di = DstDir != 0 ? DstDir : w.dstInner;
    const ptrdiff_t si = SrcUnit ? 1 : w.srcInner;
    if constexpr (Op::kRowCheck) {
      if (!SrcUnit || !op.RowFits(a, w.nInner)) {
        for (int i = 0; i < w.nInner; i++) op.exact(d[i * di], s[i * si], a[i * si]);
        continue;
      }
    }
    for (int i = 0; i < w.nInner; i++) op(d[i * di], s[i * si], Op::kAlpha ? a[i * si] : 0);
  }
}

// Rotated walks go through tiles of this many source columns x rows.
constexpr int kTileCols = 128, kTileRows = 16;

template <class Op>
void Run(const Walk& w, const Op& op) {
  if (w.nInner <= 0 || w.nOuter <= 0) return;
  if constexpr (std::is_same_v<Op, Copy>) {
    if (w.dstInner == 1 && w.srcInner == 1) {  // rows of plain copies
      if (w.dstOuter == w.nInner && w.srcOuter == w.nInner) {  // and the rows adjoin
        memmove(w.dst, w.src, (size_t)w.nInner * (size_t)w.nOuter * 2);
        return;
      }
      for (int o = 0; o < w.nOuter; o++)
        memmove(w.dst + o * w.dstOuter, w.src + o * w.srcOuter, (size_t)w.nInner * 2);
      return;
    }
    if (w.srcOuter == 1 && (w.dstInner == 1 || w.dstInner == -1)) {
      // A turned copy is a transpose: done in square blocks that stay in the cache, whose
      // stores still run along consecutive destination pixels.
      constexpr int kBlock = 64;
      for (int i0 = 0; i0 < w.nInner; i0 += kBlock) {
        const int i1 = w.nInner - i0 < kBlock ? w.nInner : i0 + kBlock;
        for (int o0 = 0; o0 < w.nOuter; o0 += kBlock) {
          const int cols = w.nOuter - o0 < kBlock ? w.nOuter - o0 : kBlock;
          if (w.dstInner == 1)
            TransposeBlock(w.src + i0 * w.srcInner + o0, w.srcInner, i1 - i0, cols,
                           w.dst + o0 * w.dstOuter + i0, w.dstOuter);
          else  // rows taken bottom-up, so each written run still ascends in memory
            TransposeBlock(w.src + (i1 - 1) * w.srcInner + o0, -w.srcInner, i1 - i0, cols,
                           w.dst + o0 * w.dstOuter - (i1 - 1), w.dstOuter);
        }
      }
      return;
    }
  }
  const bool unit = w.srcInner == 1;
  if (!unit && w.srcOuter == 1) {
    // Rotated: the inner loop runs down a source column. Tiles of the source are first
    // turned into a small buffer so that the source is read along its rows and the
    // operation then runs with unit steps on both sides; the destination is still
    // written along physical rows.
    // One row per source column, kTileRows apart.
    uint16_t tile[kTileCols * kTileRows];
    uint8_t tileAlpha[Op::kAlpha ? kTileCols * kTileRows : 1];
    for (int i0 = 0; i0 < w.nInner; i0 += kTileRows) {
      const int rows = w.nInner - i0 < kTileRows ? w.nInner - i0 : kTileRows;
      for (int o0 = 0; o0 < w.nOuter; o0 += kTileCols) {
        const int cols = w.nOuter - o0 < kTileCols ? w.nOuter - o0 : kTileCols;
        TransposeBlock(w.src + i0 * w.srcInner + o0, w.srcInner, rows, cols, tile, kTileRows);
        if constexpr (Op::kAlpha)
          TransposeBytes(w.alpha + i0 * w.srcInner + o0, w.srcInner, rows, cols, tileAlpha, kTileRows);
        Walk t;
        t.dst = w.dst + i0 * w.dstInner + o0 * w.dstOuter;
        t.dstInner = w.dstInner, t.dstOuter = w.dstOuter;
        t.src = tile;
        t.alpha = Op::kAlpha ? tileAlpha : nullptr;
        t.srcInner = 1, t.srcOuter = kTileRows;
        t.nInner = rows, t.nOuter = cols;
        Run(t, op);
      }
    }
    return;
  }
  if (w.dstInner == 1 && unit && w.dstOuter == w.nInner && w.srcOuter == w.nInner && w.nOuter > 1) {
    // Whole rows on both sides: one run, so the vector loop starts and ends once.
    Walk one = w;
    one.nInner = w.nInner * w.nOuter;
    one.nOuter = 1;
    RunWalk<1, true>(one, op);
  } else if (w.dstInner == 1) {
    unit ? RunWalk<1, true>(w, op) : RunWalk<1, false>(w, op);
  } else if (w.dstInner == -1) {
    unit ? RunWalk<-1, true>(w, op) : RunWalk<-1, false>(w, op);
  } else {
    unit ? RunWalk<0, true>(w, op) : RunWalk<0, false>(w, op);
  }
}

// dim(p, a) = (spread(p) x a) >> 5, masked: for a in 0..32 no field's product reaches the
// next one, so on fields it is every channel times a / 32, rounded down.
template <class Fmt>
inline uint16_t DimFields(uint16_t p, uint16_t a) {
  using F = Fields<Fmt>;
  const uint16_t r = (uint16_t)(((p >> F::kRed) & 0x1F) * a);
  const uint16_t g = (uint16_t)((p & F::kGreen) * a);
  const uint16_t b = (uint16_t)((p & 0x1F) * a);
  return (uint16_t)((r >> 5) << F::kRed | ((g >> 5) & F::kGreen) | b >> 5);
}

// dim over n pixels, src to dst (they may be the same block): DrawFullScreen below full
// alpha and each pass of FadeOut.
template <class Fmt>
TOVI_BLIT_CLONES void DimPixels(uint16_t* d, const uint16_t* p, size_t n, uint32_t a, Fmt f) {
  if constexpr (kHasFields<Fmt>) {
    if (a <= 32) {
      const uint16_t a16 = (uint16_t)a;
      for (size_t i = 0; i < n; i++) d[i] = DimFields<Fmt>(p[i], a16);
      return;
    }
  }
  for (size_t i = 0; i < n; i++) d[i] = DimPixel(p[i], a, f.s, f.m);
}
inline void DimRun(uint16_t* d, const uint16_t* p, size_t n, uint32_t a, unsigned s, uint32_t m) {
  WithFormat(s, m, [&](auto f) { DimPixels(d, p, n, a, f); });
}

// GrayScreen's formula: red = p >> redShift, green = (p & greenMask) >> (spreadShift -
// 10), blue = p & 0x1F; each channel becomes their mean.
template <unsigned RedShift, uint32_t GreenMask, unsigned GreenShift>
TOVI_BLIT_CLONES void GrayPixels(uint16_t* p, size_t n) {
  for (size_t i = 0; i < n; i++) {
    const uint32_t v = ((uint32_t)(p[i] >> RedShift) + ((p[i] & GreenMask) >> GreenShift) + (p[i] & 0x1Fu)) / 3;
    p[i] = (uint16_t)(v << RedShift | v << GreenShift | v);
  }
}
inline void GrayRun(uint16_t* p, size_t n, unsigned redShift, uint32_t greenMask, unsigned greenShift) {
  if (redShift == 11 && greenMask == 0x7E0 && greenShift == 6) return GrayPixels<11, 0x7E0, 6>(p, n);
  if (redShift == 10 && greenMask == 0x3E0 && greenShift == 5) return GrayPixels<10, 0x3E0, 5>(p, n);
  for (size_t i = 0; i < n; i++) {
    const uint32_t v = ((uint32_t)(p[i] >> redShift) + ((p[i] & greenMask) >> greenShift) + (p[i] & 0x1Fu)) / 3;
    p[i] = (uint16_t)(v << redShift | v << greenShift | v);
  }
}

}  // namespace blit
