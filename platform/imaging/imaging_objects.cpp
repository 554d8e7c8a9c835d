// The image, thumbnail and bitmap objects of the imaging API (imaging_objects.h). Any
// thread, each object under its own mutex; no globals.
#include "imaging/imaging_objects.h"

#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace imaging {

// jpeg_ stays null, so the pixels passed in are the only source: with an empty block Decoded()
// would fail at each call. The count starts at 1, and that reference belongs to whoever called
// new.
ImageObject::ImageObject(const GUID& format, PixelFormatID pixelFormat, Pixels pixels, bool bitmap)
    : format_(format),
      pixelFormat_(pixelFormat),
      width_(pixels.width),
      height_(pixels.height),
      bitmap_(bitmap),
      pixels_(std::move(pixels)) {}

// The size comes from the header alone, so size and format queries are answered without decoding.
// Decoded() later holds the picture to these numbers.
ImageObject::ImageObject(SharedBytes jpeg, uint32_t w, uint32_t h)
    : format_(ImageFormatJPEG),
      pixelFormat_(PixelFormat24bppRGB),
      width_(w),
      height_(h),
      bitmap_(false),
      jpeg_(std::move(jpeg)) {}

// Adds no reference: the result is good only as long as the caller's own pointer.
ImageObject* AsObject(IImage* image) { return image ? dynamic_cast<ImageObject*>(image) : nullptr; }

HRESULT ImageObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // IUnknown is given out through the IImage base each time, because COM clients compare IUnknown
  // pointers to tell whether two interfaces belong to one object. Locking and pushing are offered
  // only when bitmap_ is set.
  if (iid == IID_IUnknown || iid == IID_IImage)
    *out = static_cast<IImage*>(this);
  else if (bitmap_ && iid == IID_IBitmapImage)
    *out = static_cast<IBitmapImage*>(this);
  else if (bitmap_ && iid == IID_IImageSink)
    *out = static_cast<IImageSink*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG ImageObject::AddRef() { return ++refs_; }

ULONG ImageObject::Release() {
  // The count is kept in a local because the member is gone after delete. The atomic decrement
  // lets just one thread see zero.
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

// Makes sure pixels_ holds the full-size picture. The caller must already hold mutex_; the lock is
// passed in as a sign of that and is not touched.
bool ImageObject::Decoded(std::unique_lock<std::mutex>&) {
  if (!pixels_.argb.empty()) return true;
  // A failure is final, so a corrupt JPEG is not decoded again at each draw.
  if (!jpeg_ || decodeFailed_) return false;
  std::string error;
  // The size must match the header's because other methods index pixels_ by width_ and check
  // against height_; another size would send them outside the block.
  if (!DecodeJpeg(jpeg_->data(), jpeg_->size(), 1, &pixels_, &error) || pixels_.width != width_ ||
      pixels_.height != height_) {
    LogRefusal("JPEG", error.empty() ? "size changed" : error);
    // Drops partial output, since a non-empty block is what marks the picture as decoded.
    pixels_ = Pixels();
    decodeFailed_ = true;
    return false;
  }
  return true;
}

bool ImageObject::Render(uint32_t w, uint32_t h, InterpolationHint hint, Pixels* out) {
  std::unique_lock<std::mutex> held(mutex_);
  if (jpeg_ && pixels_.argb.empty() && !decodeFailed_) {
    // Let the JPEG decoder drop whole blocks when the picture is wanted at half size or
    // less: the largest reduction that still gives at least w x h.
    int denom = 1;
    // For a 1000 x 800 picture wanted at 240 x 200, d = 8 gives 125 columns, too few; d = 4 gives
    // 250 x 200, which is enough, so denom is 4.
    for (int d = 8; d >= 2; d /= 2) {
      if ((width_ + d - 1) / d >= w && (height_ + d - 1) / d >= h) {
        denom = d;
        break;
      }
    }
    if (denom > 1) {
      // The reduced picture is not kept in pixels_, so a later call for a larger size still
      // decodes at full quality, at the price of another decode.
      Pixels reduced;
      std::string error;
      if (!DecodeJpeg(jpeg_->data(), jpeg_->size(), denom, &reduced, &error)) {
        LogRefusal("JPEG", error);
        decodeFailed_ = true;
        return false;
      }
      // reduced is local, so other threads may use the object during the resampling. The path
      // below keeps the mutex because it reads pixels_ itself.
      held.unlock();
      Resample(reduced, w, h, hint, out);
      return true;
    }
  }
  if (!Decoded(held)) return false;
  Resample(pixels_, w, h, hint, out);
  return true;
}

// 96 pixels give 2540 and 640 give 16933, the fraction dropped. The product is formed in 64 bits
// so that it cannot wrap.
HRESULT ImageObject::GetPhysicalDimension(SIZE* size) {
  if (!size) return E_POINTER;
  // At 96 dpi, in hundredths of a millimetre.
  size->cx = LONG(uint64_t(width_) * 2540 / 96);
  size->cy = LONG(uint64_t(height_) * 2540 / 96);
  return S_OK;
}

HRESULT ImageObject::GetImageInfo(ImageInfo* info) {
  if (!info) return E_POINTER;
  memset(info, 0, sizeof *info);
  info->RawDataFormat = format_;
  info->PixelFormat = pixelFormat_;
  info->Width = width_;
  info->Height = height_;
  info->TileWidth = width_;
  info->TileHeight = 1;
  info->Xdpi = info->Ydpi = 96.0;
  // Alpha is judged by the recorded format, not by looking at the pixels.
  info->Flags = ImageFlagsColorSpaceRGB | (IsAlphaPixelFormat(pixelFormat_) ? ImageFlagsHasAlpha : 0);
  return S_OK;
}

HRESULT ImageObject::SetImageFlags(UINT) { return S_OK; }

HRESULT ImageObject::Draw(HDC hdc, const RECT* dstRect, const RECT* srcRect) {
  if (!dstRect) return E_INVALIDARG;
  gdi::BitmapView v;
  if (!gdi::SelectedBitmap(hdc, &v)) return E_INVALIDARG;
  int64_t dw = int64_t(dstRect->right) - dstRect->left, dh = int64_t(dstRect->bottom) - dstRect->top;
  // An empty or reversed rectangle draws nothing and counts as success.
  if (dw <= 0 || dh <= 0) return S_OK;
  if (!SizeAllowed(uint64_t(dw), uint64_t(dh))) return E_INVALIDARG;
  Pixels scaled;
  const Pixels* shown = &scaled;
  // Left unlocked at first because Render takes mutex_ itself and std::mutex is not recursive.
  // Only the own-size path locks it, and then until return, since shown points into pixels_.
  std::unique_lock<std::mutex> held(mutex_, std::defer_lock);
  if (srcRect) {
    // The source part comes in hundredths of a millimetre at 96 dpi.
    int64_t sx = int64_t(srcRect->left) * 96 / 2540, sy = int64_t(srcRect->top) * 96 / 2540;
    // With left 1270 and right 3810, sx is 48 and sw is 96.
    int64_t sw = (int64_t(srcRect->right) - srcRect->left) * 96 / 2540;
    int64_t sh = (int64_t(srcRect->bottom) - srcRect->top) * 96 / 2540;
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > width_ || sy + sh > height_) return E_INVALIDARG;
    Pixels full, part;
    // At its own size Render returns a plain copy, and the part is cut from that before scaling,
    // so pixels outside it do not blend into its edges.
    if (!Render(width_, height_, InterpolationHintDefault, &full)) return E_FAIL;
    part.width = uint32_t(sw);
    part.height = uint32_t(sh);
    part.argb.resize(size_t(sw) * size_t(sh));
    for (int64_t y = 0; y < sh; y++)
      memcpy(&part.argb[size_t(y * sw)], &full.argb[size_t((sy + y) * width_ + sx)], size_t(sw) * 4);
    Resample(part, uint32_t(dw), uint32_t(dh), InterpolationHintDefault, &scaled);
  } else if (uint64_t(dw) == width_ && uint64_t(dh) == height_) {
    // At its own size the image is drawn from its pixels, without a copy.
    held.lock();
    if (!Decoded(held)) return E_FAIL;
    shown = &pixels_;
  } else if (!Render(uint32_t(dw), uint32_t(dh), InterpolationHintDefault, &scaled)) {
    return E_FAIL;
  }
  const PixelFormatID f = v.bpp == 24   ? PixelFormat24bppRGB
                          : v.bpp == 32 ? PixelFormat32bppRGB
                          : v.rgb565    ? PixelFormat16bppRGB565
                                        : PixelFormat16bppRGB555;
  // The part of each row that lands inside the bitmap.
  const int64_t x0 = std::max<int64_t>(0, -int64_t(dstRect->left));
  // With the target's left at -10, dw = 100 and a bitmap 50 wide, x0 is 10 and x1 is 60: image
  // columns 10 to 59 land on bitmap columns 0 to 49.
  const int64_t x1 = std::min<int64_t>(dw, int64_t(v.width) - dstRect->left);
  // Also keeps the unsigned count passed to CompositeRow from wrapping when the target lies wholly
  // to one side.
  if (x1 <= x0) return S_OK;
  for (int64_t y = 0; y < dh; y++) {
    int64_t ty = dstRect->top + y;
    if (ty < 0 || ty >= v.height) continue;
    uint8_t* row = v.bits + v.stride * ty + (dstRect->left + x0) * (v.bpp / 8);
    // dw serves as the row length because shown is dw x dh on each path: either scaled to that or
    // already that size.
    CompositeRow(&shown->argb[size_t(y * dw + x0)], uint32_t(x1 - x0), f, row);
  }
  return S_OK;
}

HRESULT ImageObject::GetThumbnail(UINT width, UINT height, IImage** thumbnail) {
  if (!thumbnail) return E_POINTER;
  *thumbnail = nullptr;
  if (!SizeAllowed(width, height)) return E_INVALIDARG;
  Pixels p;
  // For a JPEG not yet decoded this can use the reduced decode, so a small thumbnail need not cost
  // the full picture.
  if (!Render(width, height, InterpolationHintAveraging, &p)) return E_FAIL;
  *thumbnail = new ImageObject(format_, pixelFormat_, std::move(p), false);
  return S_OK;
}

HRESULT ImageObject::GetSize(SIZE* size) {
  if (!size) return E_POINTER;
  size->cx = LONG(width_);
  size->cy = LONG(height_);
  return S_OK;
}

HRESULT ImageObject::GetPixelFormatID(PixelFormatID* format) {
  if (!format) return E_POINTER;
  *format = pixelFormat_;
  return S_OK;
}

HRESULT ImageObject::LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) {
  if (!data) return E_POINTER;
  if (!FormatSupported(format)) return E_INVALIDARG;
  RECT r = rect ? *rect : RECT{0, 0, LONG(width_), LONG(height_)};
  // The sign and order checks come first, so the casts to unsigned only see positive values.
  if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || uint32_t(r.right) > width_ ||
      uint32_t(r.bottom) > height_)
    return E_INVALIDARG;
  std::unique_lock<std::mutex> held(mutex_);
  // A second lock fails at once rather than waiting for the first to end.
  if (locked_) return E_FAIL;
  if (!Decoded(held)) return E_FAIL;
  uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top), bpp = BytesPerPixel(format);
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, so the stride is
  // 16.
  size_t stride = (size_t(w) * bpp + 3) & ~size_t(3);
  if (format == PixelFormat32bppARGB) {
    // The object's own format: the caller gets its pixels themselves, rows a width apart.
    lockScan_ = pixels_.argb.data() + size_t(r.top) * width_ + r.left;
    // Writes through this pointer change the image directly, so UnlockBits has nothing to copy
    // back for this format.
    stride = size_t(width_) * 4;
  } else {
    // The converted copy is filled whatever the flags say, so a caller that writes only some
    // pixels returns the others too.
    lockBuffer_.assign(stride * h, 0);
    for (uint32_t y = 0; y < h; y++)
      StoreRow(pixels_.argb.data() + size_t(r.top + y) * width_ + r.left, w, format, lockBuffer_.data() + y * stride);
    lockScan_ = lockBuffer_.data();
  }
  // The mutex is released on return, but the lock lasts until UnlockBits; this flag is what makes
  // PushPixelData and another LockBits fail meanwhile.
  locked_ = true;
  lockRect_ = r;
  lockFlags_ = flags;
  lockFormat_ = format;
  data->Width = w;
  data->Height = h;
  data->Stride = LONG(stride);
  data->PixelFormat = format;
  data->Scan0 = lockScan_;
  data->Reserved = 0;
  return S_OK;
}

HRESULT ImageObject::UnlockBits(const BitmapData* data) {
  std::lock_guard<std::mutex> held(mutex_);
  // Scan0 identifies the lock, so the caller must hand back the pointer it was given.
  if (!locked_ || !data || data->Scan0 != lockScan_) return E_INVALIDARG;
  if ((lockFlags_ & ImageLockModeWrite) && lockFormat_ != PixelFormat32bppARGB) {
    uint32_t w = uint32_t(lockRect_.right - lockRect_.left), bpp = BytesPerPixel(lockFormat_);
    // Must match the stride LockBits computed, or the rows are read back skewed.
    size_t stride = (size_t(w) * bpp + 3) & ~size_t(3);
    // The whole locked rectangle is converted back, changed or not. Through RGB565 an opaque red
    // of 200 is stored as 25 and returns as 206, and alpha becomes 255.
    for (LONG y = lockRect_.top; y < lockRect_.bottom; y++)
      LoadRow(lockBuffer_.data() + size_t(y - lockRect_.top) * stride, w, lockFormat_,
              pixels_.argb.data() + size_t(y) * width_ + lockRect_.left);
  }
  locked_ = false;
  lockScan_ = nullptr;
  lockBuffer_.clear();
  lockBuffer_.shrink_to_fit();
  return S_OK;
}

HRESULT ImageObject::BeginSink(ImageInfo* info, RECT* subarea) {
  if (!info) return E_POINTER;
  // Tells the source that the whole bitmap is wanted; subarea may be null.
  if (subarea) *subarea = RECT{0, 0, LONG(width_), LONG(height_)};
  return S_OK;
}

// Pixels are stored as they are pushed, so there is nothing to finish and the source's status is
// passed through.
HRESULT ImageObject::EndSink(HRESULT status) { return status; }

HRESULT ImageObject::PushPixelData(const RECT* rect, BitmapData* data, BOOL) {
  if (!rect || !data || !data->Scan0 || !FormatSupported(data->PixelFormat)) return E_INVALIDARG;
  // Decoded() is not needed: the sink interface is given out only for bitmaps, whose pixels arrive
  // with the constructor.
  std::lock_guard<std::mutex> held(mutex_);
  if (locked_) return E_FAIL;
  uint32_t bpp = BytesPerPixel(data->PixelFormat);
  // Whatever falls outside the bitmap is dropped.
  const int64_t x0 = std::max<int64_t>(rect->left, 0), x1 = std::min<int64_t>(rect->right, width_);
  if (x1 <= x0) return S_OK;
  for (LONG y = rect->top; y < rect->bottom; y++) {
    if (y < 0 || uint32_t(y) >= height_) continue;
    // The offset is signed, so a negative stride walks upwards through a bottom-up source.
    const uint8_t* src = static_cast<const uint8_t*>(data->Scan0) + int64_t(y - rect->top) * data->Stride;
    // With rect->left at -4 and 24-bit data, the first 12 bytes of each source row are skipped.
    LoadRow(src + size_t(x0 - rect->left) * bpp, uint32_t(x1 - x0), data->PixelFormat,
            &pixels_.argb[size_t(y) * width_ + size_t(x0)]);
  }
  return S_OK;
}

HRESULT ImageFromBytes(SharedBytes bytes, IImage** image) {
  if (!image) return E_POINTER;
  *image = nullptr;
  std::string error;
  const uint8_t* d = bytes->data();
  size_t n = bytes->size();
  switch (Sniff(d, n)) {
    case Kind::Jpeg: {
      uint32_t w, h;
      // Only the header is checked here, so a JPEG damaged further on still yields an image and
      // fails when its pixels are first wanted.
      if (!ReadJpegHeader(d, n, &w, &h, &error)) break;
      *image = new ImageObject(std::move(bytes), w, h);
      return S_OK;
    }
    case Kind::Png:
    case Kind::Bmp: {
      Decoded dec;
      bool ok = Sniff(d, n) == Kind::Png ? DecodePng(d, n, &dec, &error) : DecodeBmp(d, n, &dec, &error);
      if (!ok) break;
      *image = new ImageObject(dec.format, dec.pixelFormat, std::move(dec.pixels), false);
      return S_OK;
    }
    case Kind::Gif: {
      // As an image a GIF shows its first frame.
      GifFile gif;
      if (!ReadGif(d, n, &gif, &error)) break;
      GifCanvas canvas;
      // The canvas has the size of the GIF's logical screen, which may be larger than the frame
      // itself.
      CompositeGifFrame(gif, 0, &canvas);
      *image = new ImageObject(ImageFormatGIF, PixelFormat8bppIndexed, std::move(canvas.canvas), false);
      return S_OK;
    }
    case Kind::Unknown: error = "unknown picture format"; break;
  }
  // Each break above ends here, with the reason in error.
  LogRefusal("picture", error);
  return E_FAIL;
}

}  // namespace imaging
