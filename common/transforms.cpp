// Surfaces made from others: scaling, quarter turns, blur, reflection, alpha fade
// (transforms.h). Caller's thread; no globals.
#include "transforms.h"

#include <cstring>

namespace {

// An old alpha plane stays only when it matches the new size; otherwise it would be read
// with the wrong geometry (or past its end).
void KeepAlphaIfSized(Surface& dst, int w, int h) {
  // The product is taken in 64 bits so that a large size cannot wrap round and match by accident.
  if (dst.alphaBytes != (uint64_t)w * (uint64_t)h) dst.alphaBytes = 0;
}

}  // namespace

void SwapInts(int* a, int* b) {
  int t = *a;
  *a = *b;
  *b = t;
}

int ScaleSurface(Surface& dst, DisplayEngine& display, const Surface& src, int w, int h, int smooth,
                 int keepAspect) {
  // dst must be another surface than src: its size is zeroed below while src's size is still
  // needed.
  if (!SurfaceHasPixels(src)) return 0;
  int tw, th;
  if (keepAspect) {
    tw = src.width;
    th = src.height;
    FitSize(w, h, &tw, &th);
  } else {
    tw = w ? w : src.width;
    th = h ? h : src.height;
  }
  // The size stays 0 x 0 until the pixels are complete, so a failed call does not leave dst with a
  // size its pixels do not match.
  dst.width = 0;
  dst.height = 0;
  if (tw <= 0 || th <= 0 || !GrowPixels(dst, tw, th)) return 0;
  // Source steps per target pixel in 1/256 units: 100 columns into 50 give 512, and target column
  // 10 reads column 5120 >> 8 = 20. Rounding down keeps the last index inside the source.
  const uint32_t fx = ((uint32_t)src.width << 8) / (uint32_t)tw;
  const uint32_t fy = ((uint32_t)src.height << 8) / (uint32_t)th;
  const bool alpha = SurfaceHasAlpha(src);
  if (!smooth) {
    if (alpha && !GrowAlpha(dst, tw, th)) return 0;
    for (int i = 0; i < th; i++) {
      uint32_t sy = ((uint32_t)i * fy) >> 8;
      const uint16_t* row = src.pixels + (size_t)sy * src.width;
      uint16_t* out = dst.pixels + (size_t)i * tw;
      for (int j = 0; j < tw; j++) out[j] = row[((uint32_t)j * fx) >> 8];
      if (alpha) {
        const uint8_t* arow = src.alpha + (size_t)sy * src.width;
        uint8_t* aout = dst.alpha + (size_t)i * tw;
        for (int j = 0; j < tw; j++) aout[j] = arow[((uint32_t)j * fx) >> 8];
      }
    }
    if (!alpha) dst.alphaBytes = 0;
  } else {
    const unsigned rs = display.redShift;
    // The green mask moved down to bit 0, so that green can be mixed as a small number in either
    // display format.
    const uint32_t gm = display.greenMask >> 5;
    for (int i = 0; i < th; i++) {
      uint32_t Y = (uint32_t)i * fy, sy = Y >> 8, ay = Y & 0xFF;
      // The last row has no neighbour below and is blended with itself; the last column is treated
      // the same way.
      uint32_t sy1 = sy + 1 < (uint32_t)src.height ? sy + 1 : sy;
      const uint16_t* r0 = src.pixels + (size_t)sy * src.width;
      const uint16_t* r1 = src.pixels + (size_t)sy1 * src.width;
      uint16_t* out = dst.pixels + (size_t)i * tw;
      for (int j = 0; j < tw; j++) {
        // sx is the left neighbour and ax the weight of the right one. Enlarging 100 columns to
        // 200 gives fx = 128, so column 3 has X = 384: sx = 1 and ax = 128, halfway between
        // columns 1 and 2.
        uint32_t X = (uint32_t)j * fx, sx = X >> 8, ax = X & 0xFF;
        uint32_t sx1 = sx + 1 < (uint32_t)src.width ? sx + 1 : sx;
        uint32_t p00 = r0[sx], p10 = r0[sx1], p01 = r1[sx], p11 = r1[sx1];
        // Blends along x in both rows, then between the rows by ay. The weights add up to 256, so
        // equal inputs come out unchanged.
        auto mix = [&](uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11) {
          uint32_t top = (c00 * (256 - ax) + c10 * ax) >> 8;
          uint32_t bottom = (c01 * (256 - ax) + c11 * ax) >> 8;
          return ((top * (256 - ay) + bottom * ay) >> 8) & 0xFF;
        };
        uint32_t red = mix(p00 >> rs, p10 >> rs, p01 >> rs, p11 >> rs);
        uint32_t green = mix((p00 >> 5) & gm, (p10 >> 5) & gm, (p01 >> 5) & gm, (p11 >> 5) & gm);
        uint32_t blue = mix(p00 & 0x1F, p10 & 0x1F, p01 & 0x1F, p11 & 0x1F);
        out[j] = (uint16_t)(green << 5 | red << rs | blue);
      }
    }
    KeepAlphaIfSized(dst, tw, th);
  }
  dst.width = tw;
  dst.height = th;
  return 1;
}

// After the call, source element (x, y) belongs at start + x * xStep + y * yStep. With w = 3, h =
// 2 and xStep = 2, orientation 1 moves start by 2 and gives xStep 4 and yStep -2: the first pixel
// lands at the top right, a clockwise quarter turn. Orientation 4 puts it at the bottom left, and
// 2 at the bottom right.
void OrientSteps(int* w, int* h, int* xStep, int* yStep, uint8_t** start, int orientation) {
  const int e = *xStep;
  switch (orientation) {
    case 1:
      *start += (ptrdiff_t)e * (*h - 1);
      // start needs the old sides and is moved before the swap; xStep needs the new width, because
      // a step along the source row is now a whole row of the target.
      SwapInts(w, h);
      *yStep = -e;
      *xStep = e * *w;
      break;
    case 2:
      *start += (ptrdiff_t)*h * *yStep - e;
      *xStep = -e;
      *yStep = -*yStep;
      break;
    case 4:
      *start += (ptrdiff_t)e * *h * (*w - 1);
      SwapInts(w, h);
      *yStep = e;
      *xStep = -(e * *w);
      break;
    default: break;
  }
}

int RotateSurface(Surface& dst, const Surface& src, int orientation) {
  // src and dst must be different surfaces, as the turned pixels are written while the source is
  // still being read.
  if (!SurfaceHasPixels(src)) return 0;
  const int sw = src.width, sh = src.height;
  if (!GrowPixels(dst, sw, sh)) return 0;  // the turned size has as many pixels
  // Steps are in bytes: 2 per pixel here, and 1 per element for the alpha plane below.
  int w = sw, h = sh, xs = 2, ys = 2 * sw;
  uint8_t* start = (uint8_t*)dst.pixels;
  OrientSteps(&w, &h, &xs, &ys, &start, orientation);
  for (int y = 0; y < sh; y++) {
    const uint16_t* row = src.pixels + (size_t)y * sw;
    for (int x = 0; x < sw; x++) memcpy(start + (ptrdiff_t)x * xs + (ptrdiff_t)y * ys, &row[x], 2);
  }
  if (SurfaceHasAlpha(src)) {
    if (!GrowAlpha(dst, sw, sh)) return 0;
    int aw = sw, ah = sh, axs = 1, ays = sw;
    uint8_t* astart = dst.alpha;
    OrientSteps(&aw, &ah, &axs, &ays, &astart, orientation);
    for (int y = 0; y < sh; y++)
      for (int x = 0; x < sw; x++) astart[(ptrdiff_t)x * axs + (ptrdiff_t)y * ays] = src.alpha[(size_t)y * sw + x];
  } else {
    // w and h are already the turned sides, the size dst will have.
    KeepAlphaIfSized(dst, w, h);
  }
  dst.width = w;
  dst.height = h;
  return 1;
}

int BoxBlur(Surface& dst, DisplayEngine& display, const Surface& src, int size) {
  if (!SurfaceHasPixels(src)) return 0;
  // A box under one pixel would divide by zero: the picture stays as it is.
  if (size < 1) return CopyRegion(dst, src, 0, 0, 0, 0, 0);
  // g is the reach on each side of the centre: size 3 gives g = 1, a box of nine pixels and a
  // divisor of 9.
  const int w = src.width, h = src.height, g = size >> 1;
  const uint32_t div = (uint32_t)size * (uint32_t)size;
  if (!GrowPixels(dst, w, h)) return 0;
  dst.width = w;
  dst.height = h;
  const unsigned rs = display.redShift;
  const uint32_t gm = display.greenMask >> 5;
  // Starting g pixels in keeps the whole box inside the source, so the sums need no bounds checks.
  // A picture too small for the box skips the loops.
  for (int y = g; y < h - g; y++) {
    for (int x = g; x < w - g; x++) {
      uint32_t r = 0, gr = 0, b = 0;
      for (int yy = y - g; yy <= y + g; yy++) {
        const uint16_t* row = src.pixels + (size_t)yy * w;
        for (int xx = x - g; xx <= x + g; xx++) {
          uint32_t p = row[xx];
          r += p >> rs;
          gr += (p >> 5) & gm;
          b += p & 0x1F;
        }
      }
      dst.pixels[(size_t)y * w + x] = (uint16_t)((r / div) << rs | (gr / div) << 5 | (b / div));
    }
  }
  if (SurfaceHasAlpha(src)) {
    if (!GrowAlpha(dst, w, h)) return 0;
    // The frame of g pixels that the loops leave out gets alpha 0.
    memset(dst.alpha, 0, (size_t)w * h);
    for (int y = g; y < h - g; y++)
      for (int x = g; x < w - g; x++) {
        uint32_t a = 0;
        for (int yy = y - g; yy <= y + g; yy++)
          for (int xx = x - g; xx <= x + g; xx++) a += src.alpha[(size_t)yy * w + xx];
        a /= div;
        dst.alpha[(size_t)y * w + x] = (uint8_t)(a > kAlphaFull ? kAlphaFull : a);
      }
  } else {
    DropAlpha(dst);
  }
  return 1;
}

int MakeReflection(Surface& dst, const Surface& src, int height) {
  if (!SurfaceHasPixels(src)) return 0;
  // A height of 0 on a 101-row source gives 50 rows; a negative height ends in the return of 0
  // below.
  int rh = height ? height : src.height / 2;
  if (rh > src.height) rh = src.height;  // there are no more rows to mirror
  if (rh <= 0) return 0;
  const int w = src.width;
  if (!GrowPixels(dst, w, rh) || !GrowAlpha(dst, w, rh)) return 0;
  // Row 0 of the reflection is the source's last row, row 1 the one above it, and so on upwards.
  for (int k = 0; k < rh; k++)
    memcpy(dst.pixels + (size_t)k * w, src.pixels + (size_t)(src.height - 1 - k) * w, (size_t)w * 2);
  memset(dst.alpha, 20, (size_t)w * rh);
  dst.width = w;
  dst.height = rh;
  return 1;
}

int HorizontalFade(Surface& surface, int x, int width) {
  const int w = surface.width;
  if (x > w || !SurfaceHasPixels(surface)) return 0;
  // An existing plane is reused and a missing one is made; either way its old values are wiped
  // next.
  if (!SurfaceHasAlpha(surface) && !GrowAlpha(surface, w, surface.height)) return 0;
  memset(surface.alpha, 0, (size_t)w * surface.height);
  // Below three columns a third would be 0 wide and 32 / 0 undefined.
  if (width < 3) return 0;
  // A width of 12 gives t = 4 and d = 8: the ramp is 8, 16, 24, 32, then four columns of 32, then
  // 24, 16, 8, 0.
  const int t = width / 3, d = kAlphaFull / t;
  auto column = [&](int c, int value) {
    // The fade may hang over either edge, as with a negative x; columns outside the surface are
    // dropped.
    if (c < 0 || c >= w) return;
    for (int y = 0; y < surface.height; y++) surface.alpha[(size_t)y * w + c] = (uint8_t)value;
  };
  for (int k = 0; k < t; k++) column(x + k, d * (k + 1));
  // The remaining thirds would lie wholly past the right edge, which still counts as success.
  if (x + t >= w) return 1;
  for (int k = 0; k < t; k++) column(x + t + k, kAlphaFull);
  if (x + 2 * t >= w) return 1;
  for (int k = 0; k < t; k++) column(x + 2 * t + k, kAlphaFull - d * (k + 1));
  return 1;
}
