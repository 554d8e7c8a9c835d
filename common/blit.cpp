// The blitters: surfaces into the back buffer (logical coordinates) or into each other.

#include <algorithm>
#include <cstring>

#include "blit_kernels.h"
#include "display_engine.h"
#include "log_file.h"
#include "surface.h"

namespace {

using blit::Walk;

// Which blend kernel: with a colour key or not, and in the field form (exact for alphas up
// to 32, blit_kernels.h) where the format has one.
struct BlendForm {
  bool keyed = false;
  bool fields = false;
};

// A blend with one alpha for every pixel (not 0 or 32).
template <class Fmt, class F>
void BlendOp(BlendForm form, uint16_t key, uint32_t a, Fmt fmt, F& f) {
  if constexpr (blit::kHasFields<Fmt>) {
    if (form.fields) {
      form.keyed ? f(blit::KeyBlendF<Fmt>{key, (uint16_t)a}) : f(blit::BlendF<Fmt>{(uint16_t)a});
      return;
    }
  }
  form.keyed ? f(blit::KeyBlend<Fmt>{key, a, fmt}) : f(blit::Blend<Fmt>{a, fmt});
}

// Calls f with the operation that the raster-operation table gives for a surface with or
// without an alpha plane; calls nothing when the operation draws nothing at all.
template <class F>
void WithRop(bool hasAlpha, DWORD rop, uint32_t g, uint16_t key, unsigned s, uint32_t m, F&& f) {
  blit::WithFormat(s, m, [&](auto fmt) {
    using Fmt = decltype(fmt);
    // The field forms are exact for alphas up to 32 (blit_kernels.h).
    const bool fields = blit::kHasFields<Fmt> && g <= kAlphaFull;
    if (hasAlpha) {
      if (g == 0) return;  // every per-pixel alpha is then 0
      const bool keyed = rop == RopPixelAlpha;
      if constexpr (blit::kHasFields<Fmt>) {
        if (fields) {
          if (g == kAlphaFull)
            keyed ? f(blit::PixelAlphaF<Fmt, true, true>(key, g, fmt)) : f(blit::PixelAlphaF<Fmt, false, true>(key, g, fmt));
          else
            keyed ? f(blit::PixelAlphaF<Fmt, true, false>(key, g, fmt))
                  : f(blit::PixelAlphaF<Fmt, false, false>(key, g, fmt));
          return;
        }
      }
      keyed ? f(blit::PixelAlphaKey<Fmt>{key, g, fmt}) : f(blit::PixelAlpha<Fmt>{g, fmt});
      return;
    }
    switch (rop) {
      case RopBlend:
      case RopColorKey:
        if (g == kAlphaFull)
          rop == RopBlend ? f(blit::Copy{}) : f(blit::KeyCopy{key});
        else if (g != 0)
          BlendOp<Fmt>({.keyed = rop == RopColorKey, .fields = fields}, key, g, fmt, f);
        break;
      case SRCCOPY:
        f(blit::Copy{});
        break;
      default:
        break;  // RopPixelAlpha without a plane and unknown codes draw nothing
    }
  });
}

// One alpha value for a whole run of pixels (DrawBand with an alpha plane).
template <class F>
void WithConstAlpha(uint32_t a, bool keyed, uint16_t key, unsigned s, uint32_t m, F&& f) {
  if (a == 0) return;
  blit::WithFormat(s, m, [&](auto fmt) {
    using Fmt = decltype(fmt);
    if (a == kAlphaFull)
      keyed ? f(blit::KeyCopy{key}) : f(blit::Copy{});
    else
      BlendOp<Fmt>({.keyed = keyed, .fields = blit::kHasFields<Fmt> && a <= kAlphaFull}, key, a, fmt, f);
  });
}

}  // namespace

int DrawImage(const Surface& surface, DisplayEngine& display, int x, int y, int w, int h, int srcX, int srcY,
              DWORD rop, int alpha) {
  if (!SurfaceHasPixels(surface)) return 0;
  if (!display.origin) return 1;
  // 64-bit so that no argument can wrap the clipping.
  int64_t cw = w ? w : surface.width;
  int64_t ch = h ? h : surface.height;
  int64_t sx = srcX, sy = srcY;
  int64_t dx = x, dy = y;
  // A negative source offset would read before the pixels.
  if (sx < 0 || sy < 0) return 1;
  if (sx + cw > surface.width) cw = surface.width - sx;
  if (sy + ch > surface.height) ch = surface.height - sy;
  if (dx + cw > display.logicalWidth) cw = display.logicalWidth - dx;
  if (dy + ch > display.logicalHeight) ch = display.logicalHeight - dy;
  if (dy < 0) {
    sy -= dy;
    ch += dy;
    dy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    cw += dx;
    dx = 0;
  }
  if (cw <= 0 || ch <= 0) return 1;

  const ptrdiff_t px = display.logXStep / 2, py = display.logYStep / 2;
  Walk walk;
  walk.dst = reinterpret_cast<uint16_t*>(display.origin) + dx * px + dy * py;
  const ptrdiff_t srcIndex = sy * surface.width + sx;
  walk.src = surface.pixels + srcIndex;
  walk.alpha = surface.alpha + srcIndex;
  if (!display.rotated) {
    walk.dstInner = px, walk.dstOuter = py;
    walk.srcInner = 1, walk.srcOuter = surface.width;
    walk.nInner = (int)cw, walk.nOuter = (int)ch;
  } else {
    // Columns outside, rows inside: the inner loop then walks a physical row.
    walk.dstInner = py, walk.dstOuter = px;
    walk.srcInner = surface.width, walk.srcOuter = 1;
    walk.nInner = (int)ch, walk.nOuter = (int)cw;
  }
  WithRop(SurfaceHasAlpha(surface), rop, (uint32_t)(alpha & 0xFF), surface.pixels[0], display.spreadShift,
          display.spreadMask, [&](const auto& op) { blit::Run(walk, op); });
  return 1;
}

int DrawBand(const Surface& surface, DisplayEngine& display, int x, int y, int w, int h, DWORD rop, int alpha) {
  if (!SurfaceHasPixels(surface)) return 0;
  if (!display.origin || w == 0) return 1;
  int64_t cw = w;
  int64_t ch = h ? h : surface.height;
  if (ch > surface.height) ch = surface.height;
  int64_t dx = x, dy = y;
  int64_t skip = 0;  // rows clipped off the top skip as many source pixels
  if (dx + cw > display.logicalWidth) cw = display.logicalWidth - dx;
  if (dy + ch > display.logicalHeight) ch = display.logicalHeight - dy;
  if (dy < 0) {
    skip = -dy;
    ch += dy;
    dy = 0;
  }
  if (dx < 0) {
    cw += dx;
    dx = 0;
  }
  if (cw <= 0 || ch <= 0) return 1;

  const ptrdiff_t px = display.logXStep / 2, py = display.logYStep / 2;
  Walk walk;
  walk.dst = reinterpret_cast<uint16_t*>(display.origin) + dx * px + dy * py;
  walk.src = surface.pixels + skip;
  walk.alpha = nullptr;
  if (!display.rotated) {
    walk.dstInner = px, walk.dstOuter = py;
    walk.srcInner = 0, walk.srcOuter = 1;  // one colour per row
    walk.nInner = (int)cw, walk.nOuter = (int)ch;
  } else {
    walk.dstInner = py, walk.dstOuter = px;
    walk.srcInner = 1, walk.srcOuter = 0;
    walk.nInner = (int)ch, walk.nOuter = (int)cw;
  }
  const uint32_t g = (uint32_t)(alpha & 0xFF);
  const uint16_t key = surface.pixels[0];
  auto run = [&](const auto& op) { blit::Run(walk, op); };
  if (SurfaceHasAlpha(surface)) {
    const uint32_t a = (surface.alpha[skip * surface.width] * g) >> 5;
    WithConstAlpha(a, rop == RopPixelAlpha, key, display.spreadShift, display.spreadMask, run);
  } else {
    WithRop(false, rop, g, key, display.spreadShift, display.spreadMask, run);
  }
  return 1;
}

int DrawFullScreen(const Surface& surface, DisplayEngine& display, int alpha) {
  if (!display.backBuffer) return SurfaceHasPixels(surface) ? 1 : 0;
  if (!SurfaceHasPixels(surface)) {
    memset(display.backBuffer, 0, display.backBytes);
    return 0;
  }
  // Only a surface of the back buffer's own size can go in raw; anything else would
  // write past the back buffer or scramble the picture.
  if (surface.width != display.screenWidth || surface.height != display.screenHeight) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      LogPrint(u"DrawFullScreen: surface %dx%d is not the screen's %dx%d", surface.width, surface.height,
               display.screenWidth, display.screenHeight);
    }
    return 1;
  }
  const uint32_t a = (uint32_t)(alpha & 0xFF);
  if (a == kAlphaFull) {
    memcpy(display.backBuffer, surface.pixels, std::min(surface.pixelBytes, display.backBytes));
    return 1;
  }
  blit::DimRun(display.backBuffer, surface.pixels, display.pixelCount, a, display.spreadShift, display.spreadMask);
  return 1;
}

int DrawOnSurface(Surface& dst, DisplayEngine& display, const Surface& src, int x, int y, int w, int h, int srcX,
                  int srcY, DWORD rop, int alpha) {
  if (!SurfaceHasPixels(dst)) return 0;
  if (!SurfaceHasPixels(src)) return 1;
  int64_t cw = w ? w : src.width;
  int64_t ch = h ? h : src.height;
  int64_t sx = srcX, sy = srcY, dx = x, dy = y;
  if (sx < 0 || sy < 0) return 1;
  if (sx + cw > src.width) cw = src.width - sx;
  if (sy + ch > src.height) ch = src.height - sy;
  if (dx + cw > dst.width) cw = dst.width - dx;
  if (dy + ch > dst.height) ch = dst.height - dy;
  if (dy < 0) {
    sy -= dy;
    ch += dy;
    dy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    cw += dx;
    dx = 0;
  }
  if (cw <= 0 || ch <= 0) return 1;

  const unsigned s = display.spreadShift;
  const uint32_t m = display.spreadMask;
  const uint32_t g = (uint32_t)(alpha & 0xFF);
  const bool srcAlpha = SurfaceHasAlpha(src), dstAlpha = SurfaceHasAlpha(dst);
  const uint16_t key = src.pixels[sy * src.width + sx];  // top-left of the drawn region
  const int rows = (int)ch, cols = (int)cw;

  for (int r = 0; r < rows; r++) {
    const ptrdiff_t si = (sy + r) * src.width + sx;
    const ptrdiff_t di = (dy + r) * dst.width + dx;
    uint16_t* d = dst.pixels + di;
    const uint16_t* p = src.pixels + si;
    if (srcAlpha && dstAlpha) {
      // The source's opacity replaces the destination's where anything is drawn.
      const uint8_t* sa = src.alpha + si;
      uint8_t* da = dst.alpha + di;
      for (int c = 0; c < cols; c++) {
        const uint32_t b = g == kAlphaFull ? sa[c] : (sa[c] * g) >> 5;
        if (b == 0) continue;
        d[c] = b == kAlphaFull ? p[c] : BlendPixel(d[c], p[c], b, s, m);
        da[c] = (uint8_t)b;
      }
    } else if (dstAlpha) {
      if (g == 0) return 1;
      uint8_t* da = dst.alpha + di;
      for (int c = 0; c < cols; c++) {
        if (p[c] == key) continue;
        d[c] = g == kAlphaFull ? p[c] : BlendPixel(d[c], p[c], g, s, m);
        da[c] = (uint8_t)g;
      }
    } else {
      Walk walk{d, 1, 0, p, src.alpha ? src.alpha + si : nullptr, 1, 0, cols, 1};
      if (srcAlpha) {
        if (g != 0) WithRop(true, SRCCOPY, g, key, s, m, [&](const auto& op) { blit::Run(walk, op); });
      } else if (rop == RopBlend || rop == RopColorKey || rop == SRCCOPY) {
        WithRop(false, rop, g, key, s, m, [&](const auto& op) { blit::Run(walk, op); });
      }
    }
  }
  return 1;
}
