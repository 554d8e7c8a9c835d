// Shared pieces of the imaging library: the ARGB pixel block every object holds, the
// codecs that fill it, the resamplers and the format conversions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ceimaging.h"

// Hot loops are built for AVX2 and for any x86-64, and one is picked when the program
// loads (GCC only).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define IMAGING_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define IMAGING_CLONES
#endif

namespace imaging {

// An allocator whose resize leaves the new elements unset, for pixel blocks that their
// producer writes in full (a zero fill first would be one more pass over the picture).
template <class T>
struct UnsetOnResize : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetOnResize<U>;
  };
  UnsetOnResize() = default;
  template <class U>
  UnsetOnResize(const UnsetOnResize<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new ((void*)p) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new ((void*)p) U(std::forward<A>(a)...);
  }
};
typedef std::vector<uint32_t, UnsetOnResize<uint32_t>> ArgbBlock;

// 32-bit pixels 0xAARRGGBB (straight alpha), rows top first, no gap.
struct Pixels {
  uint32_t width = 0;
  uint32_t height = 0;
  ArgbBlock argb;
};

// True when w x h is within the decoders' limits, computed without overflow.
bool SizeAllowed(uint64_t w, uint64_t h);

// What a codec found in a file.
struct Decoded {
  GUID format{};
  PixelFormatID pixelFormat = 0;
  Pixels pixels;
};

typedef std::vector<uint8_t> Bytes;
typedef std::shared_ptr<const Bytes> SharedBytes;

enum class Kind { Unknown, Png, Jpeg, Gif, Bmp };
Kind Sniff(const uint8_t* data, size_t size);

// Each returns false (with a reason in *error) for a corrupt or unsupported file.
bool DecodePng(const uint8_t* data, size_t size, Decoded* out, std::string* error);
bool DecodeBmp(const uint8_t* data, size_t size, Decoded* out, std::string* error);
// JPEG: the header alone, then the pixels, optionally reduced by 1/2, 1/4 or 1/8 in the
// decoder (scaleDenom 1, 2, 4 or 8).
bool ReadJpegHeader(const uint8_t* data, size_t size, uint32_t* w, uint32_t* h, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, int scaleDenom, Pixels* out, std::string* error);

// An animated GIF: every frame composited by the disposal rules onto the logical screen.
struct GifFile {
  struct Frame {
    uint32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;  // ARGB, 256 entries
    int transparent = -1;
    int disposal = 0;
    uint32_t delay = 0;  // hundredths of a second
  };
  uint32_t width = 0, height = 0;
  bool hasDelays = false;  // some frame carried a graphic control block
  std::vector<Frame> frames;
};
bool ReadGif(const uint8_t* data, size_t size, GifFile* out, std::string* error);
// Composites frames 0..k onto canvas (the logical screen, starting transparent).
// state carries the work between calls so that walking k = 0, 1, 2, ... is linear.
struct GifCanvas {
  int next = 0;  // the next frame to composite
  Pixels canvas;
  ArgbBlock saved;  // for "restore to previous"
};
void CompositeGifFrame(const GifFile& gif, int k, GifCanvas* state);

// Resampling of ARGB blocks. Averaging takes the area mean of the covered source pixels,
// weighted by alpha; bilinear and nearest sample.
void Resample(const Pixels& src, uint32_t w, uint32_t h, InterpolationHint hint, Pixels* dst);

// One ARGB pixel to and from the lockable formats; false for a format we cannot give.
bool FormatSupported(PixelFormatID f);
uint32_t BytesPerPixel(PixelFormatID f);
void StorePixel(uint32_t argb, PixelFormatID f, uint8_t* dst);
uint32_t LoadPixel(const uint8_t* src, PixelFormatID f);
// The same for n pixels in a row, the format looked at once.
void StoreRow(const uint32_t* argb, uint32_t n, PixelFormatID f, uint8_t* dst);
void LoadRow(const uint8_t* src, uint32_t n, PixelFormatID f, uint32_t* argb);
// True when all n pixels have alpha 255.
bool RowOpaque(const uint32_t* argb, uint32_t n);
// Draws n ARGB pixels over a row of an opaque bitmap (24 or 32 bits, RGB565 or RGB555):
// alpha 0 leaves the pixel, 255 replaces it, anything between mixes with it.
void CompositeRow(const uint32_t* argb, uint32_t n, PixelFormatID f, uint8_t* dst);

// Logs a refused or corrupt picture once per call site (stderr, "imaging: ...").
void LogRefusal(const char* what, const std::string& why);

}  // namespace imaging
