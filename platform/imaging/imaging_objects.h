// The object behind images, thumbnails and bitmaps. An image from a file decodes on first
// use (JPEG at a reduced scale when it is only wanted small); a bitmap is a block of
// pixels that can be locked, drawn and pushed into.
#pragma once

#include <atomic>
#include <mutex>

#include "imaging/imaging_internal.h"

namespace imaging {

class ImageObject final : public IImage, public IBitmapImage, public IImageSink {
 public:
  // An image over already decoded pixels.
  ImageObject(const GUID& format, PixelFormatID pixelFormat, Pixels pixels, bool bitmap);
  // A JPEG decoded when its pixels are first wanted.
  ImageObject(SharedBytes jpeg, uint32_t w, uint32_t h);

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetPhysicalDimension(SIZE* size) override;
  HRESULT GetImageInfo(ImageInfo* info) override;
  HRESULT SetImageFlags(UINT flags) override;
  HRESULT Draw(HDC hdc, const RECT* dstRect, const RECT* srcRect) override;
  HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) override;

  HRESULT GetSize(SIZE* size) override;
  HRESULT GetPixelFormatID(PixelFormatID* format) override;
  HRESULT LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) override;
  HRESULT UnlockBits(const BitmapData* data) override;

  HRESULT BeginSink(ImageInfo* info, RECT* subarea) override;
  HRESULT EndSink(HRESULT status) override;
  HRESULT PushPixelData(const RECT* rect, BitmapData* data, BOOL lastPass) override;

  // The image at w x h (a copy), false when it cannot be decoded.
  bool Render(uint32_t w, uint32_t h, InterpolationHint hint, Pixels* out);
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  const GUID& Format() const { return format_; }
  PixelFormatID PixelFormatOf() const { return pixelFormat_; }

 private:
  ~ImageObject() override = default;
  bool Decoded(std::unique_lock<std::mutex>& held);

  std::atomic<ULONG> refs_{1};
  GUID format_;
  PixelFormatID pixelFormat_;
  uint32_t width_, height_;
  bool bitmap_;
  std::mutex mutex_;
  SharedBytes jpeg_;
  bool decodeFailed_ = false;
  Pixels pixels_;
  // One lock at a time.
  bool locked_ = false;
  RECT lockRect_{};
  UINT lockFlags_ = 0;
  PixelFormatID lockFormat_ = 0;
  std::vector<uint8_t> lockBuffer_;  // the locked pixels in another format than ARGB
  void* lockScan_ = nullptr;         // what the lock handed out
};

// Finds our object behind an interface pointer (null for anything else).
ImageObject* AsObject(IImage* image);

// A decoder over the stream's bytes (read whole at creation).
HRESULT NewDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder);

// The whole content of a stream, from its start; false when it cannot be read.
bool ReadWholeStream(IStream* stream, Bytes* out);

// Decodes a whole file image (any of the four kinds) into a new image object.
HRESULT ImageFromBytes(SharedBytes bytes, IImage** image);

}  // namespace imaging
