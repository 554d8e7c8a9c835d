// Surface life cycle and the surface builders.

#include "surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ce.h"
#include "display_engine.h"

namespace {

// Grows a block to at least bytes; the block never shrinks, so surfaces rebuilt every
// frame reuse their memory.
template <class T>
bool GrowBlock(T*& block, uint32_t& capacity, uint64_t bytes) {
  if (bytes <= capacity && block) return true;
  // Reached with 0 bytes only when there is no block yet; nothing is needed and the pointer stays
  // null.
  if (bytes == 0) return true;
  void* grown = realloc(block, (size_t)bytes);
  // A failed realloc leaves the old block valid, and block and capacity still describe it.
  if (!grown) return false;
  block = static_cast<T*>(grown);
  capacity = (uint32_t)bytes;
  return true;
}

// Each pointer is nulled after its Release, so the destructor can follow UnloadSurface without
// releasing an image twice.
void ReleaseImages(Surface& s) {
  if (s.scaledBitmap) {
    s.scaledBitmap->Release();
    s.scaledBitmap = nullptr;
  }
  if (s.retainedImage) {
    s.retainedImage->Release();
    s.retainedImage = nullptr;
  }
}

}  // namespace

Surface::~Surface() {
  ReleaseImages(*this);
  free(pixels);
  free(alpha);
  free(frameDelays);
}

int SetBrushColor(Brush& brush, uint16_t colour) {
  brush.kind = BrushType;
  brush.colour = colour;
  return 1;
}

// The sides are bounded before they are multiplied, and the product is 64-bit: 70000 x 70000 would
// already overflow an int.
bool SurfaceSizeOk(int64_t w, int64_t h) {
  return w >= 0 && h >= 0 && w <= kMaxSurfacePixels && h <= kMaxSurfacePixels && w * h <= kMaxSurfacePixels;
}

// A pixel takes two bytes, so 240 x 320 needs 153600. pixelBytes is the part in use and may be
// smaller than pixelCapacity. Width and height are left for the caller to set once this succeeds.
bool GrowPixels(Surface& surface, int w, int h) {
  if (!SurfaceSizeOk(w, h)) return false;
  const uint64_t bytes = (uint64_t)w * (uint64_t)h * 2;
  if (!GrowBlock(surface.pixels, surface.pixelCapacity, bytes)) return false;
  surface.pixelBytes = (uint32_t)bytes;
  return true;
}

bool GrowAlpha(Surface& surface, int w, int h) {
  if (!SurfaceSizeOk(w, h)) return false;
  const uint64_t bytes = (uint64_t)w * (uint64_t)h;
  if (!GrowBlock(surface.alpha, surface.alphaCapacity, bytes)) return false;
  surface.alphaBytes = (uint32_t)bytes;
  return true;
}

// Frees the plane, whereas callers that merely set alphaBytes to 0 keep the block for the next
// build.
void DropAlpha(Surface& surface) {
  free(surface.alpha);
  surface.alpha = nullptr;
  surface.alphaCapacity = 0;
  surface.alphaBytes = 0;
}

int CreateBlank(Surface& surface, DisplayEngine& display, int w, int h, int fillByte, int withAlpha,
                int alphaByte) {
  if (w == 0) w = display.screenWidth;
  if (h == 0) h = display.screenHeight;
  if (!GrowPixels(surface, w, h)) return 0;
  surface.width = w;
  surface.height = h;
  // The same byte fills both halves of a pixel: fillByte 0x12 gives pixels of 0x1212.
  memset(surface.pixels, fillByte & 0xFF, surface.pixelBytes);
  if (withAlpha & 0xFF) {
    if (!GrowAlpha(surface, w, h)) {
      surface.alphaBytes = 0;
      return 0;
    }
    memset(surface.alpha, alphaByte & 0xFF, surface.alphaBytes);
  } else {
    surface.alphaBytes = 0;
  }
  return 1;
}

int CopyRegion(Surface& dst, const Surface& src, int w, int h, int x, int y, int fill) {
  if (!SurfaceHasPixels(src)) return 0;
  const bool srcAlpha = SurfaceHasAlpha(src);
  // Four zeros ask for the whole source. A zero width or height beside any non-zero argument is
  // taken literally and gives an empty surface.
  if (w == 0 && h == 0 && x == 0 && y == 0) {
    if (!GrowPixels(dst, src.width, src.height)) return 0;
    dst.width = src.width;
    dst.height = src.height;
    memcpy(dst.pixels, src.pixels, dst.pixelBytes);
    if (srcAlpha) {
      if (!GrowAlpha(dst, src.width, src.height)) {
        dst.alphaBytes = 0;
        return 0;
      }
      memcpy(dst.alpha, src.alpha, dst.alphaBytes);
    } else {
      DropAlpha(dst);
    }
    return 1;
  }

  w = std::min(w, src.width);
  h = std::min(h, src.height);
  if (w < 0 || h < 0 || !GrowPixels(dst, w, h)) return 0;
  dst.width = w;
  dst.height = h;
  if (fill) memset(dst.pixels, fill & 0xFF, dst.pixelBytes);
  if (srcAlpha) {
    if (!GrowAlpha(dst, w, h)) {
      dst.alphaBytes = 0;
      return 0;
    }
    memset(dst.alpha, 0, dst.alphaBytes);
  } else {
    DropAlpha(dst);
  }
  // Only the part of the rectangle that lies inside the source is copied; the rest keeps
  // the fill (a rectangle reaching past the source must not read past its pixels).
  const int64_t c0 = std::max<int64_t>(0, -(int64_t)x);
  // Columns c0 to c1 of the target have a source pixel. With a source 50 wide, w = 50 and x = -10,
  // c0 is 10 and c1 is 50: target columns 10 to 49 receive source columns 0 to 39. Rows work the
  // same way with y.
  const int64_t c1 = std::min<int64_t>(w, (int64_t)src.width - x);
  const int64_t r0 = std::max<int64_t>(0, -(int64_t)y);
  const int64_t r1 = std::min<int64_t>(h, (int64_t)src.height - y);
  // Without this test a negative c1 - c0 would become a huge size_t length in memcpy. An empty row
  // range needs no test, as the loop then does not run.
  if (c1 <= c0) return 1;
  for (int64_t r = r0; r < r1; r++) {
    const int64_t si = (y + r) * src.width + x + c0;
    const int64_t di = r * w + c0;
    memcpy(dst.pixels + di, src.pixels + si, (size_t)(c1 - c0) * 2);
    if (srcAlpha) memcpy(dst.alpha + di, src.alpha + si, (size_t)(c1 - c0));
  }
  return 1;
}

int CaptureScreen(Surface& surface, DisplayEngine& display) {
  const int w = display.screenWidth, h = display.screenHeight;
  if (!GrowPixels(surface, w, h)) return 0;
  surface.width = w;
  surface.height = h;
  // A screen picture is opaque; an old plane of another size would also be read past.
  surface.alphaBytes = 0;
  RestoreSurfaces(display);
  if (!display.frameBuffer || w <= 0 || h <= 0) {
    memset(surface.pixels, 0, surface.pixelBytes);
    return 1;
  }
  // Byte steps from one pixel to its neighbour across and down. Steps of 2 and 2 * w (480 for a
  // width of 240) mean the rows are packed just as in the surface, so a single copy does.
  const int32_t xs = display.presentXStep, ys = display.presentYStep;
  if (xs == 2 && ys == 2 * w) {
    memcpy(surface.pixels, display.frameBuffer, std::min(surface.pixelBytes, display.backBytes));
    return 1;
  }
  for (int r = 0; r < h; r++) {
    const uint8_t* row = display.frameBuffer + (ptrdiff_t)r * ys;
    uint16_t* out = surface.pixels + (ptrdiff_t)r * w;
    if (xs == 2) {
      memcpy(out, row, (size_t)w * 2);
    } else {
      // With any other step across, pixels are gathered one at a time, which turns the buffer's
      // layout into plain left-to-right rows.
      for (int c = 0; c < w; c++) memcpy(out + c, row + (ptrdiff_t)c * xs, 2);
    }
  }
  return 1;
}

// The top-left pixel gives the key colour: pixels equal to it, wherever they lie, get alpha 0 and
// the others get value. A surface without pixels counts as success and is left alone.
int AlphaFromColorKey(Surface& surface, int value) {
  if (!SurfaceHasPixels(surface)) return 1;
  if (!GrowAlpha(surface, surface.width, surface.height)) return 0;
  const uint16_t key = surface.pixels[0];
  const uint8_t v = (uint8_t)value;
  const uint32_t n = surface.alphaBytes;
  for (uint32_t i = 0; i < n; i++) surface.alpha[i] = surface.pixels[i] == key ? 0 : v;
  return 1;
}

int UnloadSurface(Surface& surface, int freeBuffers) {
  surface.width = 0;
  surface.height = 0;
  surface.pixelBytes = 0;
  surface.alphaBytes = 0;
  ReleaseImages(surface);
  free(surface.frameDelays);
  surface.frameDelays = nullptr;
  surface.frameDelayBytes = 0;
  // Without freeBuffers the pixel and alpha blocks keep their capacity, so the next build can
  // reuse them.
  if (freeBuffers) {
    free(surface.pixels);
    surface.pixels = nullptr;
    surface.pixelCapacity = 0;
    DropAlpha(surface);
  }
  return 1;
}

SIZE GetSize(const Surface& surface) { return SIZE{surface.width, surface.height}; }

void FitSize(int maxW, int maxH, int* w, int* h) {
  if (!w || !h) return;
  const int fitW = MulDiv(*w, maxH, *h);
  // An 800 x 600 picture in 240 x 320 gives fitW 427, too wide, so it becomes 240 x 180; 100 x 400
  // gives 80 and becomes 80 x 320. MulDiv returns -1 for a zero height or an overflow, which also
  // leads to the width branch. There the height must be worked out first, as it needs the old
  // width.
  if (fitW < 0 || fitW > maxW) {
    *h = MulDiv(*h, maxW, *w);
    *w = maxW;
  } else {
    *w = fitW;
    *h = maxH;
  }
  // A side that rounding left one pixel off its limit is snapped to it, so 239 of 240 leaves no
  // one-pixel gap.
  if (abs(*w - maxW) == 1) *w = maxW;
  if (abs(*h - maxH) == 1) *h = maxH;
}
