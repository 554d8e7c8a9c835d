// New surfaces made from others: scaling, quarter turns, box blur, reflection, and a
// horizontal fade of the alpha plane. Each returns 1, or 0 when the source has no pixels
// or memory runs out.
#pragma once

#include <cstdint>

#include "display_engine.h"
#include "surface.h"

// Target size: with keepAspect the source fitted into w x h (FitSize, may enlarge);
// otherwise w x h with 0 meaning the source's side. smooth blends the four neighbours in
// the display format; the alpha plane is then not scaled and dst keeps its old plane only
// when that has exactly the new size.
int ScaleSurface(Surface& dst, DisplayEngine& display, const Surface& src, int w, int h, int smooth, int keepAspect);
// orientation 1, 2 or 4 turns; any other value copies. A source without an alpha plane
// leaves dst's plane only when that has exactly the new size.
int RotateSurface(Surface& dst, const Surface& src, int orientation);
// Turns a row-major walk (element step *xStep, row step *yStep, first element *start, w x
// h elements) into the walk that writes the turned image; w and h swap for 1 and 4.
void OrientSteps(int* w, int* h, int* xStep, int* yStep, uint8_t** start, int orientation);
// Box of (2 (size >> 1) + 1)^2 pixels divided by size^2; edge pixels are not written.
// A size below 1 copies the source.
int BoxBlur(Surface& dst, DisplayEngine& display, const Surface& src, int size);
// The source's bottom rows mirrored (height 0: half the source), alpha 20 throughout.
int MakeReflection(Surface& dst, const Surface& src, int height);
// Alpha ramp up over width / 3 columns from x, 32 over the next third, down over the
// last; 0 elsewhere. A width below 3 leaves the plane fully transparent and returns 0.
int HorizontalFade(Surface& surface, int x, int width);
void SwapInts(int* a, int* b);
