// What the chooser does to surfaces beyond the library's blitters: the 24-bit BMP of a
// cropped wallpaper, the thumbnail cache file, zoomed renderings of a retained picture,
// turns in place by quarter turns or by any angle, a reserved buffer, and a blit in
// physical back-buffer coordinates. Any thread (the worker decodes, the window thread
// does the rest); changes only the surfaces and files it is given.
#pragma once

#include <cstdint>

#include "chooser_common.h"

// The wallpaper file: "BM", 54-byte header (file and image sizes written as 0), 24 bits,
// rows bottom-up in blue, green, red, each padded to 4 bytes. Pixels are expanded with
// the display's own format (RGB565 or RGB555), low bits 0. The file is written beside
// the path and renamed over it once complete, so a failed write leaves the old file.
// False (last error set) without pixels or when the file cannot be written.
bool SaveBmp(const Surface& surface, const DisplayEngine& display, const WCHAR* path);

// The thumbnail cache file: width, height (int32), pixel bytes n (uint32), a FILETIME of
// the local time, then n bytes of 16-bit pixels.
constexpr uint32_t kThumbCacheHeaderBytes = 20;
bool SaveThumbCache(const Surface& surface, const WCHAR* path);
// Into a surface that already holds pixels; the header must describe a usable surface
// whose pixels are exactly n bytes, or nothing is read. A short file leaves the surface
// 0 x 0 and gives false.
bool LoadThumbCache(Surface& surface, const WCHAR* path, FILETIME* fileTime);

// The source's retained picture rendered at w x h in the display's format (averaging) as
// the surface's scaledBitmap; CopyFromScaledBitmap copies a rectangle of it into the
// surface's pixels (no alpha plane).
bool CreateScaledBitmap(Surface& surface, DisplayEngine& display, const Surface& source, int w, int h);
bool CopyFromScaledBitmap(Surface& surface, int x0, int y0, int x1, int y1);

// The window viewW x viewH at pan (x, y) (0 or negative; a positive pan shows from 0) of
// the source's retained picture as it is shown at w x h turned by orientation (0, 1, 2,
// 4): the window is rendered from the unturned picture, so the caller turns dst by the
// same orientation afterwards.
bool RenderImageRegion(Surface& dst, DisplayEngine& display, const Surface& source, int w, int h, int x, int y,
                       int viewW, int viewH, int orientation);

// The surface turned in place (1 a quarter turn clockwise, 2 half, 4 three quarters; any
// other value leaves it), alpha plane included.
bool RotateInPlace(Surface& surface, int orientation);
// dst := source turned clockwise by degrees (nearest neighbour, 8.8 fixed point), on a
// box that holds the turned corners; what no source pixel covers keeps fillByte (and
// alpha 0 when the source has a plane).
bool RotateByAngle(Surface& dst, const Surface& source, int degrees, int fillByte);
// dst's buffer grown to the source's pixels, dst left 0 x 0 with pixelBytes 0.
bool ReserveLike(Surface& dst, const Surface& source);
// DrawImage in physical back-buffer coordinates: SRCCOPY copies, RopBlend blends, and
// RopColorKey keys on the drawn region's top-left pixel; with an alpha plane every rop
// blends by it. 0 without pixels.
int DrawImagePhysical(const Surface& surface, DisplayEngine& display, int x, int y, int w, int h, int srcX, int srcY,
                      DWORD rop, int alpha);
