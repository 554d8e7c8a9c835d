// Picture files into surfaces: decode with the imaging factory, fit into a box, convert
// to the display's pixel format and, for PNG files with transparency, fill the alpha
// plane. Animated GIFs load as a strip of all frames side by side.
#pragma once

#include "ce.h"
#include "display_engine.h"
#include "surface.h"

// Fit modes; the box is maxW x maxH, or the screen in its current orientation when both
// are 0. L and S are the larger and smaller side of the box.
enum FitMode {
  FitNone = 0,       // never scaled
  FitLarger = 1,     // both sides above L: the longer box side becomes L (any other mode too)
  FitThumbnail = 2,  // both sides above L: a thumbnail from the codec
  FitInside = 3,     // a side above S: FitSize into the box
  FitAlways = 4,     // always FitSize into the box
};

// Largest frame LoadGifStrip takes: sides from a file are checked against this before
// anything is allocated (the whole strip against kMaxSurfacePixels).
constexpr int64_t kMaxGifFrameSide = 4096;

// The target size of a picture of iw x ih for fitMode into the box (already resolved from
// 0 x 0); *scaled says whether the fit changes the picture's size by rendering.
void FitTargetSize(int fitMode, int maxW, int maxH, int iw, int ih, int* w, int* h, bool* scaled);

// With a path: the picture at path fitted (keep: the decoded image is retained in the
// surface). Without a path (null or empty): a copy of the back buffer.
bool LoadSurface(Surface& surface, DisplayEngine& display, const WCHAR* path, int fitMode, int maxW, int maxH,
                 int keep);
bool LoadImageFile(Surface& surface, DisplayEngine& display, const WCHAR* path, int fitMode, int maxW, int maxH);
bool LoadImageRetained(Surface& surface, DisplayEngine& display, const WCHAR* path, int fitMode, int maxW,
                       int maxH);
// Render image at w x h and copy the rectangle (x0, y0) .. (x1, y1) into the surface's
// buffers, packed from their start (the caller sizes them; a rectangle that does not fit
// the bitmap or the buffers fails).
bool RenderImageAlpha(Surface& surface, DisplayEngine& display, IImage* image, int w, int h, int x0, int y0, int x1,
                      int y1);
bool RenderImageOpaque(Surface& surface, DisplayEngine& display, IImage* image, int w, int h, int x0, int y0, int x1,
                       int y1);
// Every frame of a GIF side by side (any other picture: one frame). frameDelays gets one
// 32-bit delay per frame (hundredths of a second; 0 where the file gives none).
bool LoadGifStrip(Surface& surface, DisplayEngine& display, const WCHAR* path, int* frameCount);
// The delay of frame 1..n of a strip; 0 outside that range.
int GetFrameDelay(const Surface& surface, int frame);
// The whole file in movable memory under a stream; negative (last error | 0x80000000) on
// failure. The caller frees the block (GetHGlobalFromStream, LocalFree).
int OpenFileStream(const WCHAR* path, IStream** stream);
int GetStreamSize(IStream* stream, DWORD* size);
// Decodes from the stream, fits into *maxW x *maxH with FitSize and renders opaque.
// Non-negative on success.
int LoadFromStream(Surface& surface, DisplayEngine& display, IStream* stream, int* maxW, int* maxH);
