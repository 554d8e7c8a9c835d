// DrawScreen and RedrawWithHaptic are the frame's (frame_render.cpp).
#include "lock_draw.h"

#include "lock_globals.h"

void CopySurface(Surface& dst, const Surface& src) {
  if (!SurfaceHasPixels(src)) {
    UnloadSurface(dst, 0);
    return;
  }
  CopyRegion(dst, src, 0, 0, 0, 0, 0);
}
