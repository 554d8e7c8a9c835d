// SaveBmp, the thumbnail cache file, the zoom's renderings of a retained picture, turns
// in place and by an angle, ReserveLike and DrawImagePhysical. Any thread; changes only
// the surfaces and files it is given.
#include "image_output.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "image_load.h"
#include "transforms.h"

namespace {

// Writes the low byte first whatever the processor's own order: 0x4D42 becomes 42 4D, the letters
// "BM".
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
// The top byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or more
// would shift into the sign bit.
uint32_t GetU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// A write that succeeds but stores fewer bytes than asked counts as a failure too.
bool WriteAll(HANDLE file, const void* data, DWORD bytes) {
  DWORD written = 0;
  return WriteFile(file, data, bytes, &written, nullptr) && written == bytes;
}

// CreateFileW for writing, no sharing, always a new file.
HANDLE CreateForWriting(const WCHAR* path) {
  return CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Closes the file; on failure the partial file is removed and the error kept.
bool Finish(HANDLE file, bool ok, const WCHAR* path) {
  // The error is read before CloseHandle and DeleteFileW, which could overwrite it.
  DWORD error = ok ? 0 : GetLastError();
  // Data that cannot be flushed counts as not written, so SaveBmp never replaces the old file with
  // it.
  if (ok && !FlushFileBuffers(file)) {
    ok = false;
    error = GetLastError();
  }
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(path);
    // A short write may leave no error code behind; the caller then gets ERROR_DISK_FULL instead
    // of 0.
    SetLastError(error ? error : ERROR_DISK_FULL);
  }
  return ok;
}

// Swaps the pixel and alpha blocks (and the sizes) of two surfaces; the imaging objects
// stay where they are.
void SwapBlocks(Surface& a, Surface& b) {
  std::swap(a.width, b.width);
  std::swap(a.height, b.height);
  std::swap(a.pixels, b.pixels);
  std::swap(a.pixelBytes, b.pixelBytes);
  std::swap(a.pixelCapacity, b.pixelCapacity);
  std::swap(a.alpha, b.alpha);
  std::swap(a.alphaBytes, b.alphaBytes);
  std::swap(a.alphaCapacity, b.alphaCapacity);
}

}  // namespace

bool SaveBmp(const Surface& surface, const DisplayEngine& display, const WCHAR* path) {
  if (!SurfaceHasPixels(surface)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  WCHAR temp[MAX_PATH];
  // The suffix and the terminator must fit in MAX_PATH (260) as well, so a path longer than 255
  // characters is refused before any file is touched.
  if (swprintf(temp, MAX_PATH, u"%s.tmp", path) < 0) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  const int w = surface.width, h = surface.height;
  // Fields not set below stay 0, which also marks the pixels as uncompressed.
  uint8_t header[54] = {0};
  PutU16(header, 0x4D42);
  PutU32(header + 10, 54);
  PutU32(header + 14, 40);
  PutU32(header + 18, (uint32_t)w);
  // A positive height declares the rows bottom-up; the row loop below has to run from h - 1 down
  // to match.
  PutU32(header + 22, (uint32_t)h);
  PutU16(header + 26, 1);
  PutU16(header + 28, 24);

  HANDLE file = CreateForWriting(temp);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(file, header, sizeof header);
  // The green field is 6 bits in RGB565 (greenShift 2) and 5 in RGB555 (3); red sits
  // above it at redShift.
  const unsigned rs = display.redShift ? display.redShift : 11, gs = display.greenShift ? display.greenShift : 2;
  // Green starts at bit 5 in both formats; only its width differs. A shift of 2 gives the mask
  // 0x3F, a shift of 3 gives 0x1F.
  const uint32_t greenBits = 0xFFu >> gs;
  // The row length is rounded up to a multiple of 4: 5 pixels take 15 bytes and are stored as 16.
  // The padding stays 0 because the pixel loop never writes past w * 3.
  std::vector<uint8_t> row(((size_t)w * 3 + 3) & ~(size_t)3, 0);
  for (int y = h - 1; ok && y >= 0; y--) {
    const uint16_t* src = surface.pixels + (size_t)y * w;
    for (int x = 0; x < w; x++) {
      // In RGB565 the pixel 0xFFFF comes out as blue 0xF8, green 0xFC, red 0xF8.
      const uint32_t p = src[x];
      row[(size_t)x * 3] = (uint8_t)((p & 0x1F) << 3);
      row[(size_t)x * 3 + 1] = (uint8_t)(((p >> 5) & greenBits) << gs);
      row[(size_t)x * 3 + 2] = (uint8_t)(((p >> rs) & 0x1F) << 3);
    }
    ok = WriteAll(file, row.data(), (DWORD)row.size());
  }
  if (!Finish(file, ok, temp)) return false;
  // The device's MoveFileW does not replace: the old file goes just before the new one
  // takes its name, and only once the new one is complete.
  if (!DeleteFileW(path) && GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND) {
    // Kept across the removal of the temporary file, so the caller sees why the old file could not
    // be deleted.
    DWORD error = GetLastError();
    DeleteFileW(temp);
    SetLastError(error);
    return false;
  }
  if (!MoveFileW(temp, path)) {
    DWORD error = GetLastError();
    DeleteFileW(temp);
    SetLastError(error);
    return false;
  }
  return true;
}

bool SaveThumbCache(const Surface& surface, const WCHAR* path) {
  if (!SurfaceHasPixels(surface) || surface.pixelBytes == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME stamp = {};
  SystemTimeToFileTime(&now, &stamp);
  // Two bytes a pixel without row padding: 100 x 80 gives 16000. LoadThumbCache recomputes this
  // product and rejects a file whose stored value differs.
  const uint32_t n = (uint32_t)surface.width * (uint32_t)surface.height * 2;
  uint8_t header[kThumbCacheHeaderBytes];
  PutU32(header, (uint32_t)surface.width);
  PutU32(header + 4, (uint32_t)surface.height);
  PutU32(header + 8, n);
  PutU32(header + 12, stamp.dwLowDateTime);
  PutU32(header + 16, stamp.dwHighDateTime);
  // Unlike SaveBmp this writes straight to the final path; after a failed write Finish deletes the
  // file, so an older cache file is not kept.
  HANDLE file = CreateForWriting(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(file, header, sizeof header) && WriteAll(file, surface.pixels, n);
  return Finish(file, ok, path);
}

bool LoadThumbCache(Surface& surface, const WCHAR* path, FILETIME* fileTime) {
  if (!surface.pixels || surface.pixelBytes == 0) return false;
  FILE* file = _wfopen(path, u"rb");
  if (!file) return false;
  bool ok = false;
  uint8_t header[kThumbCacheHeaderBytes];
  if (fread(header, 1, sizeof header, file) == sizeof header) {
    // Read as signed, so a stored size of 0x80000000 or more turns negative and fails the test for
    // positive sizes.
    const int32_t w = (int32_t)GetU32(header), h = (int32_t)GetU32(header + 4);
    const uint32_t n = GetU32(header + 8);
    // The sizes must describe the pixels exactly and a surface the chooser could hold.
    if (w > 0 && h > 0 && SurfaceSizeOk(w, h) && (uint64_t)w * (uint64_t)h * 2 == n && GrowPixels(surface, w, h)) {
      // The file holds no alpha, so a plane left from the surface's earlier picture must not be
      // applied to the new pixels.
      surface.alphaBytes = 0;
      surface.width = w;
      surface.height = h;
      // The stamp is handed out before the pixels are read, so it can be set even when the result
      // is false.
      if (fileTime) {
        fileTime->dwLowDateTime = GetU32(header + 12);
        fileTime->dwHighDateTime = GetU32(header + 16);
      }
      ok = fread(surface.pixels, 1, n, file) == n;
      if (!ok) surface.width = surface.height = 0;
    }
  }
  fclose(file);
  return ok;
}

bool CreateScaledBitmap(Surface& surface, DisplayEngine& display, const Surface& source, int w, int h) {
  IImagingFactory* factory = display.imagingFactory ? display.imagingFactory : GetImagingFactory();
  if (!factory || !source.retainedImage || w <= 0 || h <= 0 || !SurfaceSizeOk(w, h)) return false;
  IBitmapImage* bitmap = nullptr;
  if (FAILED(factory->CreateBitmapFromImage(source.retainedImage, (UINT)w, (UINT)h, display.pixelFormat,
                                            InterpolationHintAveraging, &bitmap)) ||
      !bitmap)
    return false;
  // The old bitmap is released only once the new one exists; a failed call leaves the surface with
  // the one it had.
  if (surface.scaledBitmap) surface.scaledBitmap->Release();
  surface.scaledBitmap = bitmap;
  return true;
}

bool CopyFromScaledBitmap(Surface& surface, int x0, int y0, int x1, int y1) {
  surface.alphaBytes = 0;
  if (!surface.scaledBitmap || x1 <= x0 || y1 <= y0) return false;
  const int w = x1 - x0, h = y1 - y0;
  if (!GrowPixels(surface, w, h)) return false;
  RECT r = {x0, y0, x1, y1};
  BitmapData data = {};
  PixelFormatID format = 0;
  // If this call fails, format stays 0, whose pixel size is not 16, and the copy is refused. The
  // rows below are copied as 2-byte pixels, so no other depth may pass.
  surface.scaledBitmap->GetPixelFormatID(&format);
  if (GetPixelFormatSize(format) != 16 ||
      FAILED(surface.scaledBitmap->LockBits(&r, ImageLockModeRead, format, &data)))
    return false;
  // Copied row by row because the bitmap's stride can be larger than w * 2, while the surface's
  // rows are packed. The signed offset also handles a negative stride.
  for (int y = 0; y < h; y++)
    memcpy(surface.pixels + (size_t)y * w, (const uint8_t*)data.Scan0 + (ptrdiff_t)data.Stride * y, (size_t)w * 2);
  surface.scaledBitmap->UnlockBits(&data);
  surface.width = w;
  surface.height = h;
  return true;
}

bool RenderImageRegion(Surface& dst, DisplayEngine& display, const Surface& source, int w, int h, int x, int y,
                       int viewW, int viewH, int orientation) {
  // Emptied first; the size is set again only after a successful rendering.
  dst.width = dst.height = 0;
  dst.alphaBytes = 0;
  if (!source.retainedImage || w <= 0 || h <= 0) return false;
  // With a positive pan the view is also widened to the whole picture, and the clipping below cuts
  // it to size.
  if (x > 0) {
    x = 0;
    viewW = w;
  }
  if (y > 0) {
    y = 0;
    viewH = h;
  }
  // The window ends where the picture ends: w 400, x -300 and viewW 240 leave 100 columns.
  const int vw = viewW < w + x ? viewW : w + x, vh = viewH < h + y ? viewH : h + y;
  if (vw <= 0 || vh <= 0) return false;
  // What lies hidden right of and below the window. A turned picture is measured from these edges:
  // w 400, x -100 and vw 240 give rx 60.
  const int rx = x + w - vw, ry = y + h - vh;
  // The window in the unturned picture, and the size that picture is drawn at.
  int ox = -x, oy = -y, ww = vw, wh = vh, iw = w, ih = h;
  switch (orientation) {
    case 1:
      // After a clockwise quarter turn the shown rows are the unturned columns, and the shown
      // right edge is the unturned top. For 400 x 300 at pan (-100, -20) with a 240 x 200 view,
      // the window is 200 x 240 at (20, 60) of a 300 x 400 picture.
      ox = -y, oy = rx, ww = vh, wh = vw, iw = h, ih = w;
      break;
    case 2:
      ox = rx, oy = ry;
      break;
    case 4:
      // The opposite quarter turn: the shown bottom edge is the unturned left, so the column
      // offset comes from ry and the row offset from the pan.
      ox = ry, oy = -x, ww = vh, wh = vw, iw = h, ih = w;
      break;
    default:
      break;
  }
  if (!GrowPixels(dst, ww, wh)) return false;
  ImageInfo info = {};
  bool ok;
  // Alpha is rendered only if both the retained picture's format and the source surface have it;
  // otherwise the opaque path runs and dst keeps no plane.
  if (SUCCEEDED(source.retainedImage->GetImageInfo(&info)) && (info.PixelFormat & PixelFormatAlpha) &&
      SurfaceHasAlpha(source)) {
    if (!GrowAlpha(dst, ww, wh)) return false;
    ok = RenderImageAlpha(dst, display, source.retainedImage, iw, ih, ox, oy, ox + ww, oy + wh);
    if (!ok) dst.alphaBytes = 0;
  } else {
    ok = RenderImageOpaque(dst, display, source.retainedImage, iw, ih, ox, oy, ox + ww, oy + wh);
  }
  if (ok) {
    dst.width = ww;
    dst.height = wh;
  }
  return ok;
}

bool RotateInPlace(Surface& surface, int orientation) {
  if (!SurfaceHasPixels(surface)) return false;
  // Nothing to turn counts as success, so callers can pass orientation 0.
  if (orientation != 1 && orientation != 2 && orientation != 4) return true;
  Surface turned;
  if (!RotateSurface(turned, surface, orientation)) return false;
  // Reached only after a complete turn, so a failed one never swaps the blocks.
  SwapBlocks(surface, turned);
  return true;
}

// Source and dst must be different surfaces: dst is resized and filled before the source pixels
// are read.
bool RotateByAngle(Surface& dst, const Surface& source, int degrees, int fillByte) {
  if (!SurfaceHasPixels(source)) return false;
  const float radians = (float)(degrees * 3.141592653589793 * (1.0 / 180));
  const float c = std::cos(radians), s = std::sin(radians);
  // Cosine and sine scaled by 256 and truncated: at 45 degrees both are 181.
  const int C = (int)(c * 256), S = (int)(s * 256);
  const int W = source.width, H = source.height;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  const int corners[4][2] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
  for (const auto& p : corners) {
    // Corners turn about the origin with y pointing down. A 4 x 3 source at 90 degrees spans x
    // from -3 to 0 and y from 0 to 4, so the box is 3 x 4.
    const int tx = (int)(p[0] * c) - (int)(p[1] * s), ty = (int)(p[0] * s) + (int)(p[1] * c);
    minX = tx < minX ? tx : minX;
    maxX = tx > maxX ? tx : maxX;
    minY = ty < minY ? ty : minY;
    maxY = ty > maxY ? ty : maxY;
  }
  const int dw = maxX - minX, dh = maxY - minY;
  if (dw <= 0 || dh <= 0 || !GrowPixels(dst, dw, dh)) return false;
  // The byte fills both halves of each pixel: 0x12 gives 0x1212.
  memset(dst.pixels, fillByte & 0xFF, dst.pixelBytes);
  const bool withAlpha = SurfaceHasAlpha(source);
  if (withAlpha) {
    if (!GrowAlpha(dst, dw, dh)) return false;
    memset(dst.alpha, 0, dst.alphaBytes);
  } else {
    dst.alphaBytes = 0;
  }
  dst.width = dw;
  dst.height = dh;
  for (int row = 0; row < dh; row++) {
    const int Y = minY + row;
    for (int col = 0; col < dw; col++) {
      const int X = minX + col;
      // Each target pixel is turned back to look up its source pixel, so the turned picture gets
      // no holes. The shift rounds down: -1 becomes -1 and is skipped below, where a division by
      // 256 would give 0 and repeat the edge pixel.
      const int sx = (X * C + Y * S) >> 8, sy = (Y * C - X * S) >> 8;
      if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
      const size_t from = (size_t)sy * W + sx, to = (size_t)row * dw + col;
      dst.pixels[to] = source.pixels[from];
      if (withAlpha) dst.alpha[to] = source.alpha[from];
    }
  }
  return true;
}

bool ReserveLike(Surface& dst, const Surface& source) {
  if (!SurfaceHasPixels(source)) return false;
  if (!GrowPixels(dst, source.width, source.height)) return false;
  dst.width = dst.height = 0;
  // Only the buffer's capacity is kept. LoadThumbCache refuses a surface in this state, since it
  // requires pixelBytes above 0.
  dst.pixelBytes = 0;
  dst.alphaBytes = 0;
  return true;
}

int DrawImagePhysical(const Surface& surface, DisplayEngine& display, int x, int y, int w, int h, int srcX, int srcY,
                      DWORD rop, int alpha) {
  if (!SurfaceHasPixels(surface)) return 0;
  // 1 is also returned when nothing gets drawn, so the result tells only whether the surface had
  // pixels.
  if (!display.backBuffer || srcX < 0 || srcY < 0) return 1;
  // A width or height of 0 means the surface's full size. The 64-bit sums cannot overflow for
  // extreme positions.
  int64_t cw = w ? w : surface.width, ch = h ? h : surface.height;
  int64_t sx = srcX, sy = srcY, dx = x, dy = y;
  if (sx + cw > surface.width) cw = surface.width - sx;
  if (sy + ch > surface.height) ch = surface.height - sy;
  if (dx + cw > display.screenWidth) cw = display.screenWidth - dx;
  if (dy + ch > display.screenHeight) ch = display.screenHeight - dy;
  // The part left of the screen is skipped in the source too: x -10 with 50 columns draws 40,
  // starting 10 further into the source. dx is reset last because both corrections use it.
  if (dx < 0) sx -= dx, cw += dx, dx = 0;
  if (dy < 0) sy -= dy, ch += dy, dy = 0;
  // Also catches a source offset beyond the surface, which made the size negative; the key pixel
  // below may be read only after this test.
  if (cw <= 0 || ch <= 0) return 1;
  const bool perPixel = SurfaceHasAlpha(surface);
  if (!perPixel && rop != SRCCOPY && rop != RopBlend && rop != RopColorKey) return 1;
  // Only the low byte counts. Under RopColorKey, 32 or more copies the pixel outright and less
  // blends it; SRCCOPY and a per-pixel plane ignore the value.
  const uint32_t a = (uint32_t)(alpha & 0xFF);
  const unsigned shift = display.spreadShift;
  const uint32_t mask = display.spreadMask;
  const uint16_t key = surface.pixels[sy * surface.width + sx];
  uint8_t* base = (uint8_t*)display.backBuffer;
  for (int64_t r = 0; r < ch; r++) {
    const size_t srcRow = (size_t)(sy + r) * surface.width + sx;
    for (int64_t col = 0; col < cw; col++) {
      // The steps are byte distances per column and per row, so the loop works for whatever layout
      // the back buffer has.
      uint16_t* d = (uint16_t*)(base + (dx + col) * display.bufXStep + (dy + r) * display.bufYStep);
      const uint16_t p = surface.pixels[srcRow + col];
      if (perPixel) {
        *d = BlendPixel(*d, p, surface.alpha[srcRow + col], shift, mask);
      } else if (rop == SRCCOPY) {
        *d = p;
      } else if (rop == RopColorKey && p == key) {
        continue;
      } else {
        *d = rop == RopColorKey && a >= 32 ? p : BlendPixel(*d, p, a, shift, mask);
      }
    }
  }
  return 1;
}
