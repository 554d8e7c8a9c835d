// Surfaces: the one image type of the drawing programs, and the blitters that put them into
// the display engine's back buffer or into each other.
//
// Pixels are 16-bit in the display's own format (RGB565 or RGB555, see display_engine.h);
// an optional alpha plane holds one byte per pixel on the scale 0 (transparent) .. 32
// (opaque). Every alpha argument is on the same scale and only its low byte counts.
#pragma once

#include <cstdint>

#include "cegdi.h"
#include "cetypes.h"

struct DisplayEngine;
// Imaging objects held by a surface (one reference each); declared by the imaging API.
struct IImage;
struct IBitmapImage;

// The top of the alpha scale: opaque, a plain copy.
constexpr int kAlphaFull = 32;

// Raster operations (the rop argument of every blitter).
constexpr DWORD RopBlend = 1001;       // blend every pixel with the global alpha (copy at 32)
constexpr DWORD RopColorKey = 1002;    // skip pixels equal to the key colour, blend the rest
constexpr DWORD RopPixelAlpha = 1003;  // per-pixel alpha plus colour key; nothing without a plane
// SRCCOPY (0xCC0020) is the GDI's, from cegdi.h.

// The largest surface any caller may build: sizes come from image files and registry
// values, so they are checked in 64 bits against this before anything is allocated.
constexpr int64_t kMaxSurfacePixels = 4096LL * 4096LL;

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t* pixels = nullptr;  // width x height, row-major, top row first, no row gap
  uint32_t pixelBytes = 0;     // bytes of the current pixel data (width x height x 2)
  IBitmapImage* scaledBitmap = nullptr;  // chooser only; one reference held
  uint8_t* alpha = nullptr;    // alpha plane, same order as pixels, 0..32
  uint32_t alphaBytes = 0;     // 0: no alpha plane, whatever alpha points to
  uint8_t* frameDelays = nullptr;  // copy of an animated GIF's frame-delay property
  uint32_t frameDelayBytes = 0;
  IImage* retainedImage = nullptr;  // decoded image kept for re-rendering; one reference

  // Allocated sizes of the two blocks: they only ever grow, so surfaces rebuilt every
  // frame (texts, icons) cause no heap churn.
  uint32_t pixelCapacity = 0;
  uint32_t alphaCapacity = 0;

  Surface() = default;
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};

// A pen or brush: the colour FillRectangle paints with (see SelectBrush).
constexpr int32_t PenType = 10000;
constexpr int32_t BrushType = 10001;
struct Brush {
  int32_t kind = BrushType;
  uint16_t colour = 0;
};
int SetBrushColor(Brush& brush, uint16_t colour);

// Blend arithmetic on the display's spread shift s and mask M (RGB565: 16, 0x7E0F81F;
// RGB555: 15, 0x1F07C1F). Spreading moves the green field above red so that every
// channel has spare bits for the multiply.
inline uint32_t SpreadPixel(uint32_t p, unsigned s, uint32_t m) { return (p | p << s) & m; }
inline uint16_t PackPixel(uint32_t r, unsigned s) { return (uint16_t)(r | r >> s); }
inline uint16_t BlendPixel(uint16_t d, uint16_t p, uint32_t a, unsigned s, uint32_t m) {
  uint32_t sd = SpreadPixel(d, s, m);
  uint32_t sp = SpreadPixel(p, s, m);
  return PackPixel((sd + (((sp - sd) * a) >> 5)) & m, s);
}
inline uint16_t DimPixel(uint16_t p, uint32_t a, unsigned s, uint32_t m) {
  return PackPixel(((SpreadPixel(p, s, m) * a) >> 5) & m, s);
}

// Blitters into the back buffer; x, y are logical coordinates of the current orientation.
// w or h 0 means the whole surface. Return 0 when the surface has no pixels, else 1.
int DrawImage(const Surface& surface, DisplayEngine& display, int x, int y, int w, int h,
              int srcX, int srcY, DWORD rop, int alpha);
// The whole surface at x, y.
inline int DrawImage(const Surface& surface, DisplayEngine& display, int x, int y, DWORD rop, int alpha) {
  return DrawImage(surface, display, x, y, 0, 0, 0, 0, rop, alpha);
}
int DrawBand(const Surface& surface, DisplayEngine& display, int x, int y, int w, int h,
             DWORD rop, int alpha);
// Physical order, straight into the back buffer; the surface must have its physical size.
int DrawFullScreen(const Surface& surface, DisplayEngine& display, int alpha);
// Surface to surface in their own coordinates, merging alpha planes. 0 when dst is empty.
int DrawOnSurface(Surface& dst, DisplayEngine& display, const Surface& src, int x, int y,
                  int w, int h, int srcX, int srcY, DWORD rop, int alpha);

// Builders. Return 0 when memory runs out (or the size is unusable), else 1.
int CreateBlank(Surface& surface, DisplayEngine& display, int w, int h, int fillByte,
                int withAlpha, int alphaByte);
int CopyRegion(Surface& dst, const Surface& src, int w, int h, int x, int y, int fill);
int CaptureScreen(Surface& surface, DisplayEngine& display);
int AlphaFromColorKey(Surface& surface, int value);
int UnloadSurface(Surface& surface, int freeBuffers);
SIZE GetSize(const Surface& surface);
// Scale w x h, aspect kept, so that it touches the box maxW x maxH (it may grow).
void FitSize(int maxW, int maxH, int* w, int* h);

// A surface has pixels when its buffer holds width x height pixels, and an alpha plane when
// alphaBytes is non-zero; a plane smaller than the pixels counts as none (it cannot be read
// safely), so a half-built surface never makes a blitter read past its blocks.
inline bool SurfaceHasPixels(const Surface& s) {
  return s.pixels && s.width > 0 && s.height > 0 &&
         (uint64_t)s.pixelBytes >= (uint64_t)s.width * (uint64_t)s.height * 2;
}
inline bool SurfaceHasAlpha(const Surface& s) {
  return s.alphaBytes != 0 && s.alpha && (uint64_t)s.alphaBytes >= (uint64_t)s.width * (uint64_t)s.height;
}

// Buffer helpers for the loaders and transforms. They check w x h in 64 bits against
// kMaxSurfacePixels, grow the block when it is too small and set pixelBytes / alphaBytes
// to w x h x 2 / w x h; width and height are left to the caller. False when the size is
// unusable or memory runs out (the surface's sizes are then unchanged).
bool SurfaceSizeOk(int64_t w, int64_t h);
bool GrowPixels(Surface& surface, int w, int h);
bool GrowAlpha(Surface& surface, int w, int h);
// Frees the alpha block and sets alphaBytes 0.
void DropAlpha(Surface& surface);
