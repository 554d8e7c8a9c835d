// Picture files into surfaces of the display's format (image_load.h). Caller's thread
// (the chooser's worker too); no globals.
#include "image_load.h"

#include <cstring>
#include <type_traits>

#include "lang_file.h"
#include "utils.h"

namespace {

// Turns picture files and streams into 16-bit surface pixels. A load creates an image with the
// imaging factory, works out the target size, grows the surface's buffers and then renders.
// Unscaled pictures and GIF frames are drawn through a DIB, scaled ones come from a locked bitmap
// in the display's format, and PNG files with alpha from a locked 32-bit one that also fills the
// alpha plane. The two Render functions do not size the buffers themselves, so GrowPixels, and
// GrowAlpha for the alpha case, must have run before them.
IImagingFactory* FactoryOf(DisplayEngine& display) {
  return display.imagingFactory ? display.imagingFactory : GetImagingFactory();
}

// Packs 8-bit channels by dropping their low bits, with blue lowest and green from bit 5. White
// becomes 63 << 5 | 31 << 11 | 31 = 0xFFFF with shifts 11 and 2, and 0x7FFF with shifts 10 and 3.
template <class RedShift, class GreenShift>
inline uint16_t ToDisplay(RedShift redShift, GreenShift greenShift, uint32_t r, uint32_t g, uint32_t b) {
  return (uint16_t)((g >> greenShift) << 5 | (r >> 3) << redShift | b >> 3);
}

// Calls f with the display's red and green shifts, as constants for its two formats so
// that the conversion loops vectorise.
template <class F>
void WithShifts(const DisplayEngine& d, F&& f) {
  if (d.redShift == 11 && d.greenShift == 2)
    f(std::integral_constant<unsigned, 11>{}, std::integral_constant<unsigned, 2>{});
  else if (d.redShift == 10 && d.greenShift == 3)
    f(std::integral_constant<unsigned, 10>{}, std::integral_constant<unsigned, 3>{});
  else
    f((unsigned)d.redShift, (unsigned)d.greenShift);
}

// A DIB section selected into a memory DC, that a picture is drawn into at its own size.
// On the device's two pixel formats it is a top-down 16-bit DIB in the display's own
// format, so its rows are the surface's rows as they are (drawing stores each pixel as
// (G >> greenShift) << 5 | (R >> 3) << redShift | B >> 3, exactly the conversion a 24-bit
// DIB's rows would get). Any other format takes a 24-bit bottom-up DIB and that conversion.
struct Dib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint8_t* bits = nullptr;
  int width = 0, height = 0;
  size_t stride = 0;
  bool native = false;  // 16-bit in the display's format, top-down
  bool Open(const DisplayEngine& d, int w, int h) {
    width = w;
    height = h;
    const bool rgb565 = d.redShift == 11 && d.greenShift == 2, rgb555 = d.redShift == 10 && d.greenShift == 3;
    native = rgb565 || rgb555;
    // DIB rows are padded to a multiple of four bytes. A width of 5 takes 10 bytes padded to 12 in
    // 16-bit form, or 15 padded to 16 in 24-bit form.
    stride = ((size_t)w * (native ? 2 : 3) + 3) & ~(size_t)3;
    dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height asks GDI for top-down rows, the order the native branch of Convert counts
    // on.
    bi.bmiHeader.biHeight = native ? -h : h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = native ? 16 : 24;
    // At 16 bits BI_RGB already means 5-5-5, so only the 5-6-5 format has to name its channel
    // masks.
    bi.bmiHeader.biCompression = rgb565 ? BI_BITFIELDS : BI_RGB;
    if (rgb565) {
      const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      memcpy(bi.bmiColors, masks, sizeof masks);
    }
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (!bitmap) return false;
    bits = (uint8_t*)p;
    old = SelectObject(dc, bitmap);
    return true;
  }
  // Rows into dst (dstStride pixels a row), top row first.
  void Convert(const DisplayEngine& d, uint16_t* dst, size_t dstStride) const {
    // Copied row by row, because the DIB's rows carry padding and the rows of a GIF strip are
    // wider than one frame.
    if (native) {
      for (int y = 0; y < height; y++) memcpy(dst + dstStride * (size_t)y, bits + stride * (size_t)y, (size_t)width * 2);
      return;
    }
    // The last DIB row is the top.
    for (int y = 0; y < height; y++) {
      const uint8_t* row = bits + stride * (size_t)(height - 1 - y);
      uint16_t* out = dst + dstStride * (size_t)y;
      for (int x = 0; x < width; x++)
        out[x] = ToDisplay(d.redShift, d.greenShift, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
  }
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  // Each handle is tested because Open can stop partway.
  ~Dib() {
    if (dc && old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
};

// Replaces the box only when both sides are 0; a single 0 is left as it is. Orientations 1 and 4
// swap the sides, so a screenWidth of 480 and a screenHeight of 800 give a box of 800 x 480.
void ResolveBox(DisplayEngine& display, int* maxW, int* maxH) {
  if (*maxW != 0 || *maxH != 0) return;
  int o = GetDisplayOrientation();
  if (o == 1 || o == 4) {
    *maxW = display.screenHeight;
    *maxH = display.screenWidth;
  } else {
    *maxW = display.screenWidth;
    *maxH = display.screenHeight;
  }
}

// The shared path of LoadImageFile and LoadImageRetained. The surface's size is set before
// rendering, so after a failure it may already describe a picture whose pixels were not filled;
// callers must go by the result.
bool LoadImageCommon(Surface& surface, DisplayEngine& display, const WCHAR* path, int fitMode, int maxW, int maxH,
                     bool retain) {
  IImagingFactory* factory = FactoryOf(display);
  if (!factory || !path) return false;
  IImage* image = nullptr;
  if (FAILED(factory->CreateImageFromFile(path, &image)) || !image) return false;
  ImageInfo info;
  if (FAILED(image->GetImageInfo(&info))) {
    image->Release();
    return false;
  }
  // The surface needs a reference of its own, since the one from CreateImageFromFile is released
  // at the end. This comes before the size check, so a picture that is refused or fails to render
  // is still retained.
  if (retain) {
    if (surface.retainedImage) surface.retainedImage->Release();
    surface.retainedImage = image;
    image->AddRef();
  }
  bool ok = false;
  IImage* thumb = nullptr;
  do {
    if (!SurfaceSizeOk(info.Width, info.Height)) break;
    ResolveBox(display, &maxW, &maxH);
    int w, h;
    bool scaled;
    FitTargetSize(fitMode, maxW, maxH, (int)info.Width, (int)info.Height, &w, &h, &scaled);
    // The codec may return another size than the one asked for, so the thumbnail's real size
    // becomes the target and no scaling is left to do.
    if (fitMode == FitThumbnail && scaled) {
      if (w > 0 && h > 0 && SUCCEEDED(image->GetThumbnail((UINT)w, (UINT)h, &thumb)) && thumb) {
        if (FAILED(thumb->GetImageInfo(&info))) break;
        w = (int)info.Width;
        h = (int)info.Height;
        scaled = false;
      } else {
        thumb = nullptr;  // the full image, rendered scaled
      }
    }
    if (!GrowPixels(surface, w, h)) break;
    surface.width = w;
    surface.height = h;
    IImage* source = thumb ? thumb : image;
    // Alpha needs both the format flag and the .png extension. With a thumbnail in use, info
    // describes the thumbnail, so it is the thumbnail's format that counts.
    if ((info.PixelFormat & PixelFormatAlpha) && IsPngFile(path)) {
      if (!GrowAlpha(surface, w, h)) break;
      ok = RenderImageAlpha(surface, display, source, w, h, 0, 0, w, h);
    } else if (scaled) {
      // A thumbnail clears scaled, so this branch runs only without one and can render the full
      // image directly.
      ok = RenderImageOpaque(surface, display, image, w, h, 0, 0, w, h);
    } else {
      // Unscaled: draw into a DIB of the picture's own size, which is the target size.
      surface.alphaBytes = 0;
      Dib dib;
      // The check above saw only the full picture's size; a thumbnail's own size is checked here.
      // The DIB is drawn one to one, so its size has to match the buffer that was just grown.
      if (!SurfaceSizeOk(info.Width, info.Height) || (int)info.Width != w || (int)info.Height != h ||
          !dib.Open(display, w, h))
        break;
      RECT r = {0, 0, w, h};
      if (FAILED(source->Draw(dib.dc, &r, nullptr))) break;
      dib.Convert(display, surface.pixels, (size_t)w);
      ok = true;
    }
  } while (false);
  if (thumb) thumb->Release();
  image->Release();
  return ok;
}

}  // namespace

// Starts from the picture's own size, so a mode whose condition does not hold leaves it unscaled.
// The products are taken in 64 bits so that side times L cannot overflow.
void FitTargetSize(int fitMode, int maxW, int maxH, int iw, int ih, int* w, int* h, bool* scaled) {
  const unsigned L = (unsigned)(maxW > maxH ? maxW : maxH), S = (unsigned)(maxW > maxH ? maxH : maxW);
  const unsigned uw = (unsigned)iw, uh = (unsigned)ih;
  *w = iw;
  *h = ih;
  *scaled = false;
  switch (fitMode) {
    case FitNone: return;
    case FitThumbnail:
      if (uw > L && uh > L) {
        *scaled = true;
        // The box's orientation picks the side that becomes L; for a square box it is the
        // picture's shorter side. A 1600 x 1200 picture becomes 1066 x 800 in a box of 800 x 480,
        // and 800 x 600 in one of 480 x 800.
        bool landscape = maxW > maxH, portrait = maxW < maxH;
        if (landscape || (!portrait && uh <= uw)) {
          *h = (int)L;
          *w = (int)((uint64_t)uw * L / uh);
        } else {
          *w = (int)L;
          *h = (int)((uint64_t)uh * L / uw);
        }
      }
      return;
    case FitInside:
      // Both sides are compared with the short side of the box, so a 700 x 400 picture goes
      // through FitSize even for a box of 800 x 480.
      if (uw > S || uh > S) {
        *scaled = true;
        FitSize(maxW, maxH, w, h);
      }
      return;
    case FitAlways:
      *scaled = true;
      FitSize(maxW, maxH, w, h);
      return;
    default:  // FitLarger and any other value
      if (uw > L && uh > L) {
        *scaled = true;
        if (maxW > maxH) {
          *w = (int)L;
          // A result one pixel off S is taken as S, so that integer division leaves no one-pixel
          // gap. In a box of 800 x 480, a picture of 1601 x 960 gives 960 * 800 / 1601 = 479,
          // which becomes 480.
          unsigned c = (unsigned)((uint64_t)uh * L / uw);
          *h = (int)((c + 1 == S || c == S + 1) ? S : c);
        } else {
          *h = (int)L;
          unsigned c = (unsigned)((uint64_t)uw * L / uh);
          *w = (int)((c + 1 == S || c == S + 1) ? S : c);
        }
      }
      return;
  }
}

bool LoadSurface(Surface& surface, DisplayEngine& display, const WCHAR* path, int fitMode, int maxW, int maxH,
                 int keep) {
  if (!path || !*path) {
    // The back buffer as it is, also while the display is suspended.
    if (!display.backBuffer || !GrowPixels(surface, display.screenWidth, display.screenHeight)) return false;
    surface.width = display.screenWidth;
    surface.height = display.screenHeight;
    // Limited by both byte counts, so the copy neither reads past the back buffer nor writes past
    // the surface.
    uint32_t n = display.backBytes < surface.pixelBytes ? display.backBytes : surface.pixelBytes;
    memcpy(surface.pixels, display.backBuffer, n);
    return true;
  }
  // Cleared before the load, so a file that cannot be opened or decoded leaves an empty surface
  // instead of the previous picture's size.
  surface.width = 0;
  surface.height = 0;
  surface.alphaBytes = 0;
  // Only the low byte of keep counts, so 0x100 acts like 0. The old image is dropped here because
  // a load that fails before decoding would otherwise leave it attached.
  if (keep & 0xFF) {
    if (surface.retainedImage) surface.retainedImage->Release();
    surface.retainedImage = nullptr;
    return LoadImageRetained(surface, display, path, fitMode, maxW, maxH);
  }
  return LoadImageFile(surface, display, path, fitMode, maxW, maxH);
}

bool LoadImageFile(Surface& surface, DisplayEngine& display, const WCHAR* path, int fitMode, int maxW, int maxH) {
  return LoadImageCommon(surface, display, path, fitMode, maxW, maxH, false);
}

bool LoadImageRetained(Surface& surface, DisplayEngine& display, const WCHAR* path, int fitMode, int maxW,
                       int maxH) {
  return LoadImageCommon(surface, display, path, fitMode, maxW, maxH, true);
}

namespace {

// Locks rect of a bitmap rendered from image at w x h in format; false when any step
// fails or the rectangle is not inside the bitmap.
struct LockedRender {
  IBitmapImage* bitmap = nullptr;
  BitmapData data;
  bool locked = false;
  bool Open(DisplayEngine& display, IImage* image, int w, int h, RECT rect, PixelFormatID format,
            InterpolationHint hint) {
    IImagingFactory* factory = FactoryOf(display);
    // An empty or outlying rectangle is refused before the image is rendered, which is the costly
    // step.
    if (!factory || !image || w <= 0 || h <= 0 || rect.left < 0 || rect.top < 0 || rect.right > w ||
        rect.bottom > h || rect.right <= rect.left || rect.bottom <= rect.top)
      return false;
    if (FAILED(factory->CreateBitmapFromImage(image, (UINT)w, (UINT)h, format, hint, &bitmap)) || !bitmap)
      return false;
    memset(&data, 0, sizeof data);
    locked = SUCCEEDED(bitmap->LockBits(&rect, ImageLockModeRead, format, &data));
    return locked;
  }
  // The bits must be unlocked before the bitmap is released. The two are tested separately because
  // Open can fail after creating the bitmap.
  ~LockedRender() {
    if (locked) bitmap->UnlockBits(&data);
    if (bitmap) bitmap->Release();
  }
};

}  // namespace

bool RenderImageAlpha(Surface& surface, DisplayEngine& display, IImage* image, int w, int h, int x0, int y0, int x1,
                      int y1) {
  // Counted in pixels: the colour buffer needs two bytes for each and the alpha plane one. A
  // reversed rectangle makes n meaningless, but the order tests below reject it before n is used.
  const uint64_t n = (uint64_t)(x1 - x0) * (uint64_t)(y1 - y0);
  if (x1 <= x0 || y1 <= y0 || !surface.pixels || !surface.alpha || n * 2 > surface.pixelBytes ||
      n > surface.alphaBytes)
    return false;
  LockedRender lr;
  // The whole bitmap is locked; the rectangle is read out of it.
  if (!lr.Open(display, image, w, h, RECT{0, 0, w, h}, PixelFormat32bppARGB, InterpolationHintDefault)) return false;
  uint16_t* px = surface.pixels;
  uint8_t* al = surface.alpha;
  WithShifts(display, [&](auto rs, auto gs) {
    for (int y = y0; y < y1; y++) {
      // The stride is signed, since a bitmap stored bottom-up has a negative one.
      const uint8_t* row = (const uint8_t*)lr.data.Scan0 + (ptrdiff_t)lr.data.Stride * y;
      for (int x = x0; x < x1; x++) {
        // Alpha is reduced from 0..255 to 0..32: 0 stays 0, 128 gives 129 >> 3 = 16 and 255 gives
        // 256 >> 3 = 32.
        const uint8_t* p = row + (size_t)x * 4;  // B G R A
        *px++ = ToDisplay(rs, gs, p[2], p[1], p[0]);
        *al++ = (uint8_t)((p[3] + 1) >> 3);
      }
    }
  });
  return true;
}

bool RenderImageOpaque(Surface& surface, DisplayEngine& display, IImage* image, int w, int h, int x0, int y0, int x1,
                       int y1) {
  // Zero bytes mark the surface as having no alpha. This is done before the checks, so it holds
  // after a failure too.
  surface.alphaBytes = 0;
  const uint64_t n = (uint64_t)(x1 - x0) * (uint64_t)(y1 - y0);
  if (x1 <= x0 || y1 <= y0 || !surface.pixels || n * 2 > surface.pixelBytes) return false;
  LockedRender lr;
  // Asking for the display's own format leaves the conversion to the factory, and the rows are
  // copied as they are. Only the rectangle is locked, so Scan0 is its first pixel and y counts
  // from 0, unlike in RenderImageAlpha.
  if (!lr.Open(display, image, w, h, RECT{x0, y0, x1, y1}, display.pixelFormat, InterpolationHintAveraging))
    return false;
  const size_t rowBytes = (size_t)(x1 - x0) * 2;
  for (int y = 0; y < y1 - y0; y++)
    memcpy(surface.pixels + (size_t)y * (x1 - x0), (const uint8_t*)lr.data.Scan0 + (ptrdiff_t)lr.data.Stride * y,
           rowBytes);
  return true;
}

int OpenFileStream(const WCHAR* path, IStream** stream) {
  if (!stream) return (int)E_POINTER;
  *stream = nullptr;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Win32 error codes are small positive numbers; setting the top bit makes them negative, so 2
  // becomes 0x80000002 and callers can test for < 0.
  if (file == INVALID_HANDLE_VALUE) return (int)(GetLastError() | 0x80000000u);
  int result;
  HANDLE map = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = map ? MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0) : nullptr;
  DWORD high = 0;
  DWORD size = view ? GetFileSize(file, &high) : 0;
  if (!view) {
    // Read before the handles are closed, since those calls may change the last error.
    result = (int)(GetLastError() | 0x80000000u);
  } else if (high != 0 || size > (64u << 20)) {
    // No picture the suite shows comes near this; a bigger file is refused, not copied.
    result = (int)(ERROR_NOT_ENOUGH_MEMORY | 0x80000000u);
  } else {
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, size);
    void* p = block ? LocalLock(block) : nullptr;
    if (!p) {
      if (block) LocalFree(block);
      result = (int)(ERROR_NOT_ENOUGH_MEMORY | 0x80000000u);
    } else {
      memcpy(p, view, size);
      LocalUnlock(block);
      // FALSE means that releasing the stream does not free the block. Until this call succeeds
      // the block belongs to this function, hence the LocalFree on failure.
      result = (int)CreateStreamOnHGlobal(block, FALSE, stream);
      if (FAILED(result)) LocalFree(block);
    }
  }
  if (view) UnmapViewOfFile(view);
  if (map) CloseHandle(map);
  CloseHandle(file);
  return result;
}

// Seeks to the end to learn the size and then back to the start, so the stream's earlier position
// is lost. Only the low 32 bits of the size are returned.
int GetStreamSize(IStream* stream, DWORD* size) {
  if (!stream || !size) return (int)E_POINTER;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  ULARGE_INTEGER end;
  HRESULT hr = stream->Seek(zero, STREAM_SEEK_END, &end);
  if (FAILED(hr)) return (int)hr;
  *size = end.LowPart;
  return (int)stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// maxW and maxH are only read; the fitted size ends up in the surface. A picture with a zero side
// or a refused size gives E_FAIL, a buffer that cannot grow E_OUTOFMEMORY. The stream stays the
// caller's to release.
int LoadFromStream(Surface& surface, DisplayEngine& display, IStream* stream, int* maxW, int* maxH) {
  IImagingFactory* factory = FactoryOf(display);
  if (!stream || !maxW || !maxH) return (int)E_POINTER;
  if (!factory) return (int)E_FAIL;
  IImage* image = nullptr;
  HRESULT hr = factory->CreateImageFromStream(stream, &image);
  if (FAILED(hr) || !image) return FAILED(hr) ? (int)hr : (int)E_FAIL;
  ImageInfo info;
  int result = (int)E_FAIL;
  if (SUCCEEDED(image->GetImageInfo(&info)) && info.Width && info.Height && SurfaceSizeOk(info.Width, info.Height)) {
    int w = (int)info.Width, h = (int)info.Height;
    FitSize(*maxW, *maxH, &w, &h);
    if (!GrowPixels(surface, w, h)) {
      result = (int)E_OUTOFMEMORY;
    } else {
      surface.width = w;
      surface.height = h;
      if (RenderImageOpaque(surface, display, image, w, h, 0, 0, w, h)) result = S_OK;
    }
  }
  image->Release();
  return result;
}

bool LoadGifStrip(Surface& surface, DisplayEngine& display, const WCHAR* path, int* frameCount) {
  // Dropped before any check, so a failed load cannot leave the previous strip's delays behind.
  free(surface.frameDelays);
  surface.frameDelays = nullptr;
  surface.frameDelayBytes = 0;
  if (!path) return false;
  surface.width = 0;
  surface.height = 0;
  surface.alphaBytes = 0;
  IImagingFactory* factory = FactoryOf(display);
  if (!factory) return false;
  IStream* stream = nullptr;
  if (OpenFileStream(path, &stream) < 0 || !stream) return false;
  IImageDecoder* decoder = nullptr;
  IBitmapImage* bitmap = nullptr;
  IImageSink* sink = nullptr;
  IImage* frameImage = nullptr;
  bool ok = false;
  do {
    if (FAILED(factory->CreateImageDecoder(stream, DecoderInitFlagBuiltIn1st, &decoder)) || !decoder) break;
    ImageInfo info;
    if (FAILED(decoder->GetImageInfo(&info))) break;
    const int64_t fw = info.Width, fh = info.Height;
    // With sides of at most 4096, fw times a 32-bit frame count stays below 2^44, so the strip's
    // size check cannot overflow.
    if (fw <= 0 || fh <= 0 || fw > kMaxGifFrameSide || fh > kMaxGifFrameSide) break;
    UINT n = 1;
    if (info.RawDataFormat == ImageFormatGIF) {
      if (FAILED(decoder->GetFrameCount(&FrameDimensionTime, &n)) || n == 0) break;
    }
    // The strip's size, in 64 bits, before anything is allocated for it.
    if (!SurfaceSizeOk(fw * (int64_t)n, fh)) break;
    if (info.RawDataFormat == ImageFormatGIF) {
      // One delay per frame; a missing or short property leaves zeros.
      surface.frameDelays = (uint8_t*)calloc(n, 4);
      if (!surface.frameDelays) break;
      surface.frameDelayBytes = n * 4;
      UINT size = 0;
      if (SUCCEEDED(decoder->GetPropertyItemSize(PropertyTagFrameDelay, &size)) && size >= sizeof(PropertyItem)) {
        void* block = malloc(size);
        if (!block) break;
        PropertyItem* item = (PropertyItem*)block;
        if (SUCCEEDED(decoder->GetPropertyItem(PropertyTagFrameDelay, size, item)) && item->value) {
          size_t have = item->length;
          size_t room = size - sizeof(PropertyItem);
          if (have > room) have = room;  // never read past the block we were given
          if (have > surface.frameDelayBytes) have = surface.frameDelayBytes;
          // Only whole delays are copied: 10 bytes of data give two delays, and the rest keep the
          // zeros from calloc.
          memcpy(surface.frameDelays, item->value, have & ~(size_t)3);
        }
        free(block);
      }
    }
    // Optional, and set before any frame is decoded, so the count may be filled in even when the
    // load then fails.
    if (frameCount) *frameCount = (int)n;
    if (FAILED(factory->CreateNewBitmap((UINT)fw, (UINT)fh, info.PixelFormat, &bitmap)) || !bitmap) break;
    if (FAILED(bitmap->QueryInterface(IID_IImageSink, (void**)&sink)) ||
        FAILED(bitmap->QueryInterface(IID_IImage, (void**)&frameImage)))
      break;
    Dib dib;
    if (!dib.Open(display, (int)fw, (int)fh)) break;
    if (!GrowPixels(surface, (int)(fw * n), (int)fh)) break;
    surface.width = (int)(fw * n);
    surface.height = (int)fh;
    bool framesOk = true;
    for (UINT k = 0; k < n && framesOk; k++) {
      decoder->SelectActiveFrame(&FrameDimensionTime, k);
      HRESULT begin = decoder->BeginDecode(sink, nullptr);
      if (SUCCEEDED(begin)) {
        // E_PENDING asks for another call; any other result, success or failure, ends the loop.
        while (decoder->Decode() == E_PENDING) {
        }
      }
      decoder->EndDecode(begin);
      RECT r = {0, 0, (LONG)fw, (LONG)fh};
      if (FAILED(frameImage->Draw(dib.dc, &r, nullptr))) framesOk = false;
      // The row step is the whole strip's width, which puts the frames side by side: three frames
      // of 100 x 50 make a strip of 300 x 50, with frame k starting at x = k * 100.
      dib.Convert(display, surface.pixels + (size_t)k * (size_t)fw, (size_t)surface.width);
    }
    ok = framesOk;
  } while (false);
  if (frameImage) frameImage->Release();
  if (sink) sink->Release();
  if (bitmap) bitmap->Release();
  if (decoder) decoder->Release();
  // The block's handle has to be fetched while the stream still exists. The block is freed
  // afterwards, because OpenFileStream made the stream without ownership of its memory.
  HGLOBAL block = nullptr;
  if (SUCCEEDED(GetHGlobalFromStream(stream, &block))) {
    stream->Release();
    if (block) LocalFree(block);
  } else {
    stream->Release();
  }
  return ok;
}

// Frames count from 1 here. Three frames take 12 bytes: frame 3 reads bytes 8 to 11, while frame 4
// would need 16 and gets 0. The 64-bit product keeps a huge frame number from wrapping past the
// test.
int GetFrameDelay(const Surface& surface, int frame) {
  if (frame < 1 || !surface.frameDelays || (uint64_t)frame * 4 > surface.frameDelayBytes) return 0;
  uint32_t d;
  memcpy(&d, surface.frameDelays + (size_t)(frame - 1) * 4, 4);
  return (int)d;
}
