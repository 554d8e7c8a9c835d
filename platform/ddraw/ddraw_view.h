// The primary surface's view of the panel in each orientation: where the turned screen's
// top-left pixel lies in the packed portrait frame buffer, and the byte steps of one
// screen pixel right (xPitch) and one screen row down (pitch).
#pragma once

#include <cstddef>

namespace platform {

struct SurfaceView {
  long xPitch;
  long pitch;
  size_t firstPixel;  // index in the frame buffer, in pixels
  int width;          // of the turned screen
  int height;
};

inline SurfaceView ViewOfPanel(int w, int h, int orientation) {
  switch (orientation) {
    case 1: return {-2L * w, 2, (size_t)(h - 1) * w, h, w};
    case 2: return {-2, -2L * w, (size_t)(h - 1) * w + (w - 1), w, h};
    case 4: return {2L * w, -2, (size_t)(w - 1), h, w};
    default: return {2, 2L * w, 0, w, h};
  }
}

}  // namespace platform
