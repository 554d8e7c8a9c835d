// What other areas of platform/ may see of GDI's objects: the pixels of the bitmap that is
// selected into a memory DC (the imaging library draws into it).
#pragma once

#include <cstdint>

#include "cetypes.h"

namespace gdi {

struct BitmapView {
  uint8_t* bits = nullptr;  // first byte of the top row
  int width = 0;
  int height = 0;
  long stride = 0;  // bytes from one row to the one below it (negative for bottom-up DIBs)
  int bpp = 0;      // 16, 24 or 32
  bool rgb565 = false;  // 16 bpp: 565 (device bitmaps) or 555 (DIB sections)
};

// False when hdc is not a memory DC with a bitmap of a supported depth selected.
bool SelectedBitmap(HDC hdc, BitmapView* view);

}  // namespace gdi
