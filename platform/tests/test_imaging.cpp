// The imaging library: the four decoders, GIF frames and delays, scaling, lock formats,
// drawing into DIBs, memory streams and the size limits.
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "ce.h"
#include "image_fixtures.h"

namespace {

using fixtures::Bytes;

// Created on first use and shared by all tests. Initialisation of a local static happens once even
// if two threads arrive together, and the factory is kept for the whole run, so callers must not
// release it.
IImagingFactory* Factory() {
  static IImagingFactory* f = [] {
    IImagingFactory* x = nullptr;
    // COM has to be initialised before an object can be created.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                               reinterpret_cast<void**>(&x)),
              S_OK);
    return x;
  }();
  return f;
}

// Returns null when the bytes are refused, which the tests of bad files rely on; otherwise the
// caller releases the image. Callers such as PngKeepsAlpha pass a temporary, so the image must
// stay usable after b is gone.
IImage* FromBytes(const Bytes& b) {
  IImage* img = nullptr;
  HRESULT hr = Factory()->CreateImageFromBuffer(b.data(), UINT(b.size()), 0, &img);
  return SUCCEEDED(hr) ? img : nullptr;
}

// The pixels of image rendered at w x h in format, rows packed.
std::vector<uint32_t> Render(IImage* img, UINT w, UINT h, PixelFormatID fmt = PixelFormat32bppARGB,
                             InterpolationHint hint = InterpolationHintDefault) {
  IBitmapImage* bmp = nullptr;
  std::vector<uint32_t> out;
  // An empty result tells the caller that no pixels could be made. That is how a JPEG with a valid
  // start but no picture is recognised later on.
  if (FAILED(Factory()->CreateBitmapFromImage(img, w, h, fmt, hint, &bmp))) return out;
  BitmapData d{};
  RECT r{0, 0, LONG(w), LONG(h)};
  EXPECT_EQ(bmp->LockBits(&r, ImageLockModeRead, fmt, &d), S_OK);
  for (UINT y = 0; y < h; y++) {
    // Stepping by Stride skips any padding at the end of a row, so the returned pixels are
    // contiguous whatever the row layout of the bitmap.
    const uint8_t* row = static_cast<const uint8_t*>(d.Scan0) + y * d.Stride;
    for (UINT x = 0; x < w; x++) {
      uint32_t v = 0;
      // Copies 2 bytes for the 16-bit formats and 4 for ARGB into the low end of a zeroed value,
      // so RGB565 red comes out as 0x0000F800.
      memcpy(&v, row + x * (GetPixelFormatSize(fmt) / 8), GetPixelFormatSize(fmt) / 8);
      out.push_back(v);
    }
  }
  // The pixels were copied out above, since Scan0 may not be used once the lock is given back.
  bmp->UnlockBits(&d);
  bmp->Release();
  return out;
}

ImageInfo Info(IImage* img) {
  ImageInfo i{};
  EXPECT_EQ(img->GetImageInfo(&i), S_OK);
  return i;
}

TEST(ImagingFactory, OnlyTheImagingClassIsMade) {
  void* p = nullptr;
  GUID other = CLSID_ImagingFactory;
  // Flipping one bit is enough to name a different class, which must be refused with the output
  // pointer still null.
  other.Data1 ^= 1;
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(Factory(), nullptr);
}

TEST(ImagingDecode, PngKeepsAlpha) {
  IImage* img = FromBytes(fixtures::Png(4, 4, fixtures::HalfTransparent(), true));
  ASSERT_NE(img, nullptr);
  ImageInfo i = Info(img);
  EXPECT_EQ(i.RawDataFormat, ImageFormatPNG);
  EXPECT_TRUE(i.PixelFormat & PixelFormatAlpha);
  EXPECT_EQ(i.Width, 4u);
  EXPECT_EQ(i.Height, 4u);
  auto px = Render(img, 4, 4);
  ASSERT_EQ(px.size(), 16u);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  // Only the alpha is compared, because the colour beneath a fully transparent pixel is not part
  // of what is promised.
  EXPECT_EQ(px[3] >> 24, 0u);
  img->Release();
}

TEST(ImagingDecode, AlphaFlagOnlyWhereThePictureHasTransparency) {
  struct Case {
    const char* name;
    Bytes file;
    GUID format;
    bool alpha;
  } cases[] = {
      {"png rgb", fixtures::Png(4, 4, fixtures::Solid(4, 4, 0xFF336699), false), ImageFormatPNG, false},
      {"png rgba", fixtures::Png(4, 4, fixtures::HalfTransparent(), true), ImageFormatPNG, true},
      {"png palette+tRNS", fixtures::PalettePng(2, 2, {0, 1, 1, 0}, {0x00000000, 0xFF00FF00}), ImageFormatPNG, true},
      {"jpeg", fixtures::Jpeg(4, 4, fixtures::Solid(4, 4, 0xFF336699)), ImageFormatJPEG, false},
      {"gif", fixtures::ThreeFrameGif(true), ImageFormatGIF, false},
      {"bmp", fixtures::Bmp24(4, 4, fixtures::Solid(4, 4, 0xFF336699)), ImageFormatBMP, false},
  };
  for (auto& c : cases) {
    IImage* img = FromBytes(c.file);
    ASSERT_NE(img, nullptr) << c.name;
    ImageInfo i = Info(img);
    EXPECT_EQ(i.RawDataFormat, c.format) << c.name;
    // The mask leaves a bit value rather than 1, so it is turned into a bool before the
    // comparison.
    EXPECT_EQ((i.PixelFormat & PixelFormatAlpha) != 0, c.alpha) << c.name;
    img->Release();
  }
}

TEST(ImagingDecode, BmpWithZeroSizeFieldsReadsExactly) {
  // Six different colours, top row first, reveal swapped rows or channels. Three 24-bit pixels
  // take 9 bytes and are padded to 12, so the stride is tested as well.
  std::vector<uint32_t> px = {0xFF010203, 0xFF102030, 0xFFAABBCC, 0xFF000000, 0xFFFFFFFF, 0xFF808080};
  for (bool zero : {true, false}) {
    IImage* img = FromBytes(fixtures::Bmp24(3, 2, px, zero));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(Render(img, 3, 2), px);
    img->Release();
  }
}

// A BMP of 2 x 2 pixels: white, red / green, blue (top row first), in the given layout,
// every size field 0.
Bytes BmpVariant(int bpp, uint32_t compression, bool topDown, const std::vector<uint32_t>& masks) {
  const uint32_t white = 0xFFFFFF, red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
  const uint32_t rows[2][2] = {{white, red}, {green, blue}};
  Bytes b = {'B', 'M'};
  // These three fields cover the file size, the reserved words and the offset of the pixels. With
  // the offset at 0, the decoder has to work out where the pixels start from the header, masks and
  // palette.
  fixtures::Put32(b, 0);
  fixtures::Put32(b, 0);
  fixtures::Put32(b, 0);
  fixtures::Put32(b, 40);
  fixtures::Put32(b, 2);
  // A negative height marks the top row as stored first.
  fixtures::Put32(b, topDown ? uint32_t(-2) : 2u);
  fixtures::Put16(b, 1);
  fixtures::Put16(b, uint16_t(bpp));
  fixtures::Put32(b, compression);
  // Image size and the two resolutions, all left at 0.
  for (int i = 0; i < 3; i++) fixtures::Put32(b, 0);
  fixtures::Put32(b, bpp == 8 ? 4 : 0);  // colours used
  fixtures::Put32(b, 0);
  // With a 40-byte header the bit masks follow it directly, ahead of the pixels.
  for (uint32_t m : masks) fixtures::Put32(b, m);
  if (bpp == 8)
    for (uint32_t c : {white, red, green, blue}) fixtures::Put32(b, c);
  for (int r = 0; r < 2; r++) {
    // Bottom-up files store the second picture row first, so r = 0 picks rows[1].
    const uint32_t* row = rows[topDown ? r : 1 - r];
    // Padding is counted from the start of the row, not of the file: the two headers take 14 + 40
    // = 54 bytes, which is no multiple of 4. A row of two palette indices grows from 2 bytes to 4.
    size_t start = b.size();
    for (int x = 0; x < 2; x++) {
      uint32_t c = row[x], R = c >> 16, G = (c >> 8) & 0xFF, B = c & 0xFF;
      // The index must follow the order in which the palette was written above: white, red, green,
      // blue.
      if (bpp == 8) b.push_back(uint8_t(c == white ? 0 : c == red ? 1 : c == green ? 2 : 3));
      // Five bits per channel: red gives 31 << 10 = 0x7C00.
      if (bpp == 16 && masks.empty()) fixtures::Put16(b, (R >> 3) << 10 | (G >> 3) << 5 | B >> 3);
      // Green gets six bits here and red moves up by one, so red gives 31 << 11 = 0xF800, matching
      // the mask passed in by the caller.
      if (bpp == 16 && !masks.empty()) fixtures::Put16(b, (R >> 3) << 11 | (G >> 2) << 5 | B >> 3);
      // The top byte is written as 0, yet the test expects such pixels to be opaque, so it must
      // not be taken for alpha.
      if (bpp == 32) fixtures::Put32(b, c);
    }
    while ((b.size() - start) % 4) b.push_back(0);
  }
  return b;
}

TEST(ImagingDecode, BmpLayouts) {
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"16 bpp RGB555", BmpVariant(16, BI_RGB, false, {})},
      {"16 bpp RGB565 bit fields", BmpVariant(16, BI_BITFIELDS, false, {0xF800, 0x07E0, 0x001F})},
      {"32 bpp", BmpVariant(32, BI_RGB, false, {})},
      {"32 bpp top-down", BmpVariant(32, BI_RGB, true, {})},
      {"8 bpp palette", BmpVariant(8, BI_RGB, false, {})},
  };
  for (auto& c : cases) {
    IImage* img = FromBytes(c.file);
    ASSERT_NE(img, nullptr) << c.name;
    // One expected result serves every layout: top row first, full alpha, and five- or six-bit
    // channels widened so that their maximum becomes 0xFF and not 0xF8.
    EXPECT_EQ(Render(img, 2, 2), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}))
        << c.name;
    img->Release();
  }
  EXPECT_EQ(FromBytes(BmpVariant(24, 1 /* RLE8 */, false, {})), nullptr);
}

TEST(ImagingDecode, JpegDecodesNearTheColour) {
  IImage* img = FromBytes(fixtures::Jpeg(16, 16, fixtures::Solid(16, 16, 0xFF4080C0)));
  ASSERT_NE(img, nullptr);
  auto px = Render(img, 16, 16);
  ASSERT_EQ(px.size(), 256u);
  // The shifts pick red, green and blue in turn. JPEG is lossy, so each channel may be off by up
  // to 4.
  for (int s : {16, 8, 0}) {
    int want = (0x4080C0 >> s) & 0xFF, got = (px[100] >> s) & 0xFF;
    EXPECT_NEAR(got, want, 4);
  }
  // A reduced decode (1/4) gives the same colour at a quarter of the size.
  auto small = Render(img, 4, 4);
  ASSERT_EQ(small.size(), 16u);
  EXPECT_NEAR(int((small[5] >> 8) & 0xFF), 0x80, 4);
  img->Release();
}

TEST(ImagingDecode, CorruptAndForeignFilesAreRefused) {
  // The signature and the first chunk of a PNG take 8 + 25 = 33 bytes, so a cut at 40 leaves a
  // readable size but breaks off inside the next chunk.
  Bytes png = fixtures::Png(4, 4, fixtures::HalfTransparent(), true);
  Bytes jpeg = fixtures::Jpeg(8, 8, fixtures::Solid(8, 8, 0xFF112233));
  // Four rows of 12 bytes make 48 bytes of pixels; without the last ten, the fourth stored row has
  // only 2 bytes left.
  Bytes bmp = fixtures::Bmp24(4, 4, fixtures::Solid(4, 4, 0xFF112233));
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"png cut", Bytes(png.begin(), png.begin() + 40)},
      {"jpeg header only", Bytes(jpeg.begin(), jpeg.begin() + 4)},
      {"bmp cut", Bytes(bmp.begin(), bmp.end() - 10)},
      {"gif header only", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
  };
  for (auto& c : cases) {
    IImage* img = FromBytes(c.file);
    // The size is tested first because one case is an empty file. The leading 0xFF singles out the
    // JPEG, whose decoder may accept the header and only fail on rendering.
    if (img && c.file.size() > 0 && c.file[0] == 0xFF) {
      // A JPEG may only fail when its pixels are wanted.
      EXPECT_TRUE(Render(img, 8, 8).empty()) << c.name;
    } else {
      EXPECT_EQ(img, nullptr) << c.name;
    }
    if (img) img->Release();
  }
}

TEST(ImagingDecode, HugeSizesAreRefusedBeforeAllocating) {
  // A BMP claiming 100000 x 100000 pixels with no pixel data behind it.
  Bytes bmp = fixtures::Bmp24(1, 1, {0xFF000000});
  // Offset 18 holds the width and 22 the height, low byte first: A0 86 01 00 is 0x000186A0, or
  // 100000.
  bmp[18] = 0xA0, bmp[19] = 0x86, bmp[20] = 0x01, bmp[21] = 0;
  bmp[22] = 0xA0, bmp[23] = 0x86, bmp[24] = 0x01, bmp[25] = 0;
  EXPECT_EQ(FromBytes(bmp), nullptr);
  // A GIF whose screen and frame claim 65535 x 65535.
  Bytes gif = fixtures::ThreeFrameGif(true);
  // Bytes 6 to 9 are the width and height of the GIF screen, two bytes each, so both become 65535.
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
  EXPECT_EQ(FromBytes(gif), nullptr);
  IBitmapImage* bmpImage = nullptr;
  // 70000 x 70000 is 4.9 billion pixels, more than 32 bits can count, so a size computed in 32
  // bits would wrap to something that looks affordable.
  EXPECT_TRUE(FAILED(Factory()->CreateNewBitmap(70000, 70000, PixelFormat32bppARGB, &bmpImage)));
  EXPECT_EQ(bmpImage, nullptr);
}

// Goes through a stream rather than a buffer to get at the decoder interface. The caller receives
// both the decoder and the memory block, and has to release the decoder before freeing the block.
IImageDecoder* Decoder(const Bytes& b, HGLOBAL* block) {
  *block = LocalAlloc(LMEM_MOVEABLE, b.size());
  memcpy(LocalLock(*block), b.data(), b.size());
  LocalUnlock(*block);
  IStream* s = nullptr;
  // FALSE leaves ownership of the block with the caller, so releasing the stream does not free it.
  EXPECT_EQ(CreateStreamOnHGlobal(*block, FALSE, &s), S_OK);
  IImageDecoder* d = nullptr;
  HRESULT hr = Factory()->CreateImageDecoder(s, DecoderInitFlagBuiltIn1st, &d);
  // Drops only the local reference; a decoder that goes on reading from the stream has to hold one
  // of its own.
  s->Release();
  return SUCCEEDED(hr) ? d : nullptr;
}

// Decodes frame k into a bitmap and returns its pixels.
std::vector<uint32_t> Frame(IImageDecoder* d, UINT k, UINT w, UINT h) {
  IBitmapImage* bmp = nullptr;
  EXPECT_EQ(Factory()->CreateNewBitmap(w, h, PixelFormat32bppARGB, &bmp), S_OK);
  IImageSink* sink = nullptr;
  // The decoder delivers its pixels through the sink interface of the bitmap, so the bitmap itself
  // is the target and no copy is needed afterwards.
  EXPECT_EQ(bmp->QueryInterface(IID_IImageSink, reinterpret_cast<void**>(&sink)), S_OK);
  // The frame has to be chosen before decoding begins.
  EXPECT_EQ(d->SelectActiveFrame(&FrameDimensionTime, k), S_OK);
  HRESULT hr = d->BeginDecode(sink, nullptr);
  EXPECT_EQ(hr, S_OK);
  // E_PENDING means that more remains to be decoded, so the call is repeated until it answers
  // something else.
  while (d->Decode() == E_PENDING) {
  }
  EXPECT_EQ(d->EndDecode(hr), S_OK);
  sink->Release();
  IImage* img = nullptr;
  // Render takes an IImage, so the same bitmap is asked for that interface. Each interface
  // obtained here is a reference of its own and is released separately.
  EXPECT_EQ(bmp->QueryInterface(IID_IImage, reinterpret_cast<void**>(&img)), S_OK);
  auto px = Render(img, w, h);
  img->Release();
  bmp->Release();
  return px;
}

TEST(ImagingGif, FramesAndDelays) {
  HGLOBAL block;
  IImageDecoder* d = Decoder(fixtures::ThreeFrameGif(true), &block);
  ASSERT_NE(d, nullptr);
  UINT n = 0;
  EXPECT_EQ(d->GetFrameCount(&FrameDimensionTime, &n), S_OK);
  EXPECT_EQ(n, 3u);
  UINT size = 0;
  // Properties are read in two steps: this size covers the PropertyItem header and its data, and
  // the buffer is allocated to match.
  ASSERT_EQ(d->GetPropertyItemSize(PropertyTagFrameDelay, &size), S_OK);
  std::vector<uint8_t> buf(size);
  auto* item = reinterpret_cast<PropertyItem*>(buf.data());
  ASSERT_EQ(d->GetPropertyItem(PropertyTagFrameDelay, size, item), S_OK);
  // Three frames with a 4-byte delay each.
  ASSERT_EQ(item->length, 12u);
  const uint32_t* delays = static_cast<const uint32_t*>(item->value);
  EXPECT_EQ(delays[0], 10u);
  EXPECT_EQ(delays[1], 20u);
  EXPECT_EQ(delays[2], 30u);
  const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  // Index 5 is pixel (1, 1) of a 4 x 4 frame.
  for (UINT k = 0; k < 3; k++) EXPECT_EQ(Frame(d, k, 4, 4)[5], colours[k]) << k;
  // Valid frames are 0 to 2, so the frame count itself is already out of range.
  EXPECT_TRUE(FAILED(d->SelectActiveFrame(&FrameDimensionTime, 3)));
  d->Release();
  LocalFree(block);
}

TEST(ImagingGif, NoDelayPropertyWithoutControlBlocks) {
  HGLOBAL block;
  IImageDecoder* d = Decoder(fixtures::ThreeFrameGif(false), &block);
  ASSERT_NE(d, nullptr);
  // A value that cannot pass for a result shows that the failing call really sets the size to 0.
  UINT size = 123;
  EXPECT_TRUE(FAILED(d->GetPropertyItemSize(PropertyTagFrameDelay, &size)));
  EXPECT_EQ(size, 0u);
  d->Release();
  LocalFree(block);
}

TEST(ImagingGif, FramesAreCompositedByTheDisposalRules) {
  // Frame 0 fills 4 x 4 with colour 1; frame 1 paints only its top-left 2 x 2 with colour
  // 2 (index 0 transparent in its bottom-right pixel); frame 2 paints 1 x 1 at (3, 3).
  auto frame = [](int l, int t, int w, int h, uint8_t idx, int disposal) {
    fixtures::GifFrameSpec f;
    f.left = l, f.top = t, f.width = w, f.height = h;
    // One palette index per pixel; the caller can then change single pixels, as is done for frame
    // 1.
    f.indices.assign(size_t(w) * h, idx);
    f.delay = 5;
    f.disposal = disposal;
    f.transparent = 0;
    return f;
  };
  struct Case {
    int disposal1;            // disposal of frame 1
    uint32_t frame2At0;       // frame 2's pixel (0, 0)
  } cases[] = {
      {DISPOSE_DO_NOT, 0xFF00FF00u},    // frame 1 stays
      {DISPOSE_BACKGROUND, 0x00000000u},  // frame 1's area cleared to transparent
      {DISPOSE_PREVIOUS, 0xFFFF0000u},  // back to frame 0
  };
  for (auto& c : cases) {
    auto f1 = frame(0, 0, 2, 2, 2, c.disposal1);
    // Index 3 is the last pixel of the 2 x 2 area, which is (1, 1) on the screen and therefore
    // p1[5].
    f1.indices[3] = 0;  // transparent: frame 0 shows through
    Bytes gif = fixtures::Gif(4, 4, {0, 0xFF0000, 0x00FF00, 0x0000FF},
                              {frame(0, 0, 4, 4, 1, DISPOSE_DO_NOT), f1, frame(3, 3, 1, 1, 3, DISPOSE_DO_NOT)});
    HGLOBAL block;
    IImageDecoder* d = Decoder(gif, &block);
    ASSERT_NE(d, nullptr);
    auto p1 = Frame(d, 1, 4, 4);
    EXPECT_EQ(p1[0], 0xFF00FF00u);
    EXPECT_EQ(p1[5], 0xFFFF0000u);  // (1, 1) transparent in frame 1
    // This corner lies outside frame 1, so the colour of frame 0 must remain.
    EXPECT_EQ(p1[15], 0xFFFF0000u);
    auto p2 = Frame(d, 2, 4, 4);
    // Frame 2 touches only (3, 3), so pixel (0, 0) shows exactly what the disposal of frame 1 left
    // behind.
    EXPECT_EQ(p2[0], c.frame2At0) << c.disposal1;
    EXPECT_EQ(p2[15], 0xFF0000FFu);
    // Going back restarts from frame 0.
    EXPECT_EQ(Frame(d, 0, 4, 4)[0], 0xFFFF0000u);
    d->Release();
    LocalFree(block);
  }
}

TEST(ImagingGif, OtherPicturesAreOneFrame) {
  HGLOBAL block;
  IImageDecoder* d = Decoder(fixtures::Png(4, 4, fixtures::HalfTransparent(), true), &block);
  ASSERT_NE(d, nullptr);
  UINT n = 0;
  EXPECT_EQ(d->GetFrameCount(&FrameDimensionTime, &n), S_OK);
  // Still pictures accept the time dimension too, so callers can handle them and animations by the
  // same path.
  EXPECT_EQ(n, 1u);
  ImageInfo i{};
  EXPECT_EQ(d->GetImageInfo(&i), S_OK);
  EXPECT_EQ(i.RawDataFormat, ImageFormatPNG);
  EXPECT_EQ(Frame(d, 0, 4, 4)[0], 0xFFFF0000u);
  d->Release();
  LocalFree(block);
}

TEST(ImagingScale, AveragingMeansEveryCoveredPixel) {
  // Columns alternate white and black: halving averages each pair to mid grey, where a
  // sampling filter would give pure white or black.
  std::vector<uint32_t> px;
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++) px.push_back(x % 2 ? 0xFF000000u : 0xFFFFFFFFu);
  IImage* img = FromBytes(fixtures::Bmp24(8, 4, px));
  ASSERT_NE(img, nullptr);
  auto out = Render(img, 4, 2, PixelFormat32bppARGB, InterpolationHintAveraging);
  ASSERT_EQ(out.size(), 8u);
  // The exact mean is 127.5, so either rounding is accepted.
  for (uint32_t p : out) EXPECT_NEAR(int(p & 0xFF), 128, 1);
  // Three to two: each output covers 1.5 source pixels.
  std::vector<uint32_t> three = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u};
  IImage* img3 = FromBytes(fixtures::Bmp24(3, 1, three));
  auto out3 = Render(img3, 2, 1, PixelFormat32bppARGB, InterpolationHintAveraging);
  ASSERT_EQ(out3.size(), 2u);
  EXPECT_NEAR(int(out3[0] & 0xFF), 85, 1);  // (0 + 0.5 x 255) / 1.5
  // The second output takes the other half of the white pixel and the whole last black one, so it
  // equals the first.
  EXPECT_NEAR(int(out3[1] & 0xFF), 85, 1);
  img3->Release();
  img->Release();
}

TEST(ImagingScale, ThumbnailIsExactlyTheAskedSize) {
  IImage* img = FromBytes(fixtures::Jpeg(64, 48, fixtures::Solid(64, 48, 0xFF808080)));
  ASSERT_NE(img, nullptr);
  IImage* thumb = nullptr;
  // 13 x 7 is not the 4:3 shape of the source, so the picture must be stretched and not fitted
  // inside the box.
  ASSERT_EQ(img->GetThumbnail(13, 7, &thumb), S_OK);
  ImageInfo i = Info(thumb);
  EXPECT_EQ(i.Width, 13u);
  EXPECT_EQ(i.Height, 7u);
  // The thumbnail still reports the format of the file it was made from.
  EXPECT_EQ(i.RawDataFormat, ImageFormatJPEG);
  thumb->Release();
  img->Release();
}

TEST(ImagingLock, FormatsAndSubRectangles) {
  std::vector<uint32_t> px = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  IImage* img = FromBytes(fixtures::Bmp24(2, 2, px));
  ASSERT_NE(img, nullptr);
  // Full channels show the layouts: green fills six bits as 0x07E0 in RGB565, but five as 0x03E0
  // in RGB555.
  EXPECT_EQ(Render(img, 2, 2, PixelFormat16bppRGB565), (std::vector<uint32_t>{0xFFFF, 0xF800, 0x07E0, 0x001F}));
  EXPECT_EQ(Render(img, 2, 2, PixelFormat16bppRGB555), (std::vector<uint32_t>{0x7FFF, 0x7C00, 0x03E0, 0x001F}));
  IBitmapImage* bmp = nullptr;
  ASSERT_EQ(Factory()->CreateBitmapFromImage(img, 2, 2, PixelFormat16bppRGB565, InterpolationHintAveraging, &bmp),
            S_OK);
  BitmapData d{};
  // Right and bottom are exclusive, so this is the single pixel (1, 1), the blue one.
  RECT r{1, 1, 2, 2};
  ASSERT_EQ(bmp->LockBits(&r, ImageLockModeRead, PixelFormat16bppRGB565, &d), S_OK);
  EXPECT_EQ(d.Width, 1u);
  // Scan0 points at the first pixel of the locked rectangle, not of the bitmap; otherwise white,
  // 0xFFFF, would be read.
  EXPECT_EQ(*static_cast<uint16_t*>(d.Scan0), 0x001F);
  BitmapData d2{};
  EXPECT_TRUE(FAILED(bmp->LockBits(&r, ImageLockModeRead, PixelFormat16bppRGB565, &d2)));  // one lock at a time
  bmp->UnlockBits(&d);
  // One column too wide for the 2 x 2 bitmap. The earlier lock has been given back, so only the
  // rectangle can be the reason for the failure.
  RECT outside{0, 0, 3, 2};
  EXPECT_TRUE(FAILED(bmp->LockBits(&outside, ImageLockModeRead, PixelFormat16bppRGB565, &d2)));
  bmp->Release();
  img->Release();
}

TEST(ImagingDraw, CompositesOverTheDib) {
  BITMAPINFO bi{};
  bi.bmiHeader = {40, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{0, 0, 4, 4};
  // A background unlike both red and black tells a transparent pixel that was skipped from one
  // that was painted black.
  FillRect(dc, &all, green);
  IImage* img = FromBytes(fixtures::Png(4, 4, fixtures::HalfTransparent(), true));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->Draw(dc, &all, nullptr), S_OK);
  // Bottom-up rows of 12 bytes: the first stored row is the picture's last.
  const uint8_t* p = static_cast<const uint8_t*>(bits);
  EXPECT_EQ(p[0], 0);  // (0, 3): red, stored B G R
  EXPECT_EQ(p[2], 255);
  EXPECT_EQ(p[9], 0);  // (3, 3): transparent, green shows
  EXPECT_EQ(p[10], 255);
  EXPECT_EQ(p[11], 0);
  img->Release();
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteObject(green);
  DeleteDC(dc);
}

TEST(ImagingStream, SeekReadAndImageFromStream) {
  Bytes png = fixtures::Png(4, 4, fixtures::HalfTransparent(), true);
  HGLOBAL block = LocalAlloc(LMEM_MOVEABLE, png.size());
  memcpy(LocalLock(block), png.data(), png.size());
  LocalUnlock(block);
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &s), S_OK);
  LARGE_INTEGER zero{};
  ULARGE_INTEGER pos{};
  EXPECT_EQ(s->Seek(zero, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, png.size());
  LARGE_INTEGER back;
  // The position is at the end, so going back by one more than the size would land at -1, before
  // the start.
  back.QuadPart = -int64_t(png.size()) - 1;
  EXPECT_TRUE(FAILED(s->Seek(back, STREAM_SEEK_CUR, &pos)));
  EXPECT_EQ(s->Seek(zero, STREAM_SEEK_SET, &pos), S_OK);
  uint8_t head[8];
  ULONG got = 0;
  EXPECT_EQ(s->Read(head, 8, &got), S_OK);
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(head[1], 'P');
  IImage* img = nullptr;
  // The read left the stream at byte 8, past the PNG signature, and decoding must succeed even so.
  ASSERT_EQ(Factory()->CreateImageFromStream(s, &img), S_OK);
  EXPECT_EQ(Info(img).Width, 4u);
  img->Release();
  HGLOBAL back2 = nullptr;
  EXPECT_EQ(GetHGlobalFromStream(s, &back2), S_OK);
  EXPECT_EQ(back2, block);
  s->Release();
  EXPECT_EQ(LocalFree(block), nullptr);  // still ours to free: the stream did not own it
}

TEST(ImagingFile, DevicePathsMapBelowTheRoot) {
  // The process id keeps test runs at the same time out of each other's directories.
  auto root = std::filesystem::temp_directory_path() / ("imaging-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "fs" / "Pics");
  ASSERT_TRUE(fixtures::WriteFile((root / "fs" / "Pics" / "a.png").string(),
                                  fixtures::Png(4, 4, fixtures::HalfTransparent(), true)));
  // Has to be set before the path is looked up; device paths are then resolved inside the "fs"
  // directory below it.
  setenv("PHONESIM_ROOT", root.c_str(), 1);
  IImage* img = nullptr;
  // Both the directory and the file differ in case from the names on disk, and must be found
  // regardless.
  EXPECT_EQ(Factory()->CreateImageFromFile(u"\\pics\\A.PNG", &img), S_OK);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(Info(img).Width, 4u);
  img->Release();
  EXPECT_TRUE(FAILED(Factory()->CreateImageFromFile(u"\\Pics\\missing.png", &img)));
  // The variable still held the pointer released above, so the failing call must have cleared it.
  EXPECT_EQ(img, nullptr);
  // The environment belongs to the whole process, so later tests would otherwise see a root that
  // no longer exists.
  unsetenv("PHONESIM_ROOT");
  std::filesystem::remove_all(root);
}

TEST(ImagingThreads, TwoThreadsDecodeAtOnce) {
  Bytes jpeg = fixtures::Jpeg(64, 64, fixtures::Solid(64, 64, 0xFF204060));
  Bytes gif = fixtures::ThreeFrameGif(true, 32, 32);
  // Both threads read the same two files but write to separate vectors, so no lock is needed. The
  // result of the last round is kept, with the GIF pixels appended to those of the JPEG.
  auto work = [&](std::vector<uint32_t>* out) {
    for (int i = 0; i < 20; i++) {
      IImage* a = FromBytes(jpeg);
      IImage* b = FromBytes(gif);
      // Failing in the first round leaves the vector empty, which the checks after the joins
      // notice.
      if (!a || !b) return;
      *out = Render(a, 16, 16, PixelFormat16bppRGB565, InterpolationHintAveraging);
      auto g = Render(b, 8, 8);
      out->insert(out->end(), g.begin(), g.end());
      a->Release();
      b->Release();
    }
  };
  std::vector<uint32_t> r1, r2;
  std::thread t1(work, &r1), t2(work, &r2);
  t1.join();
  t2.join();
  // Two empty results would compare equal, so emptiness is ruled out first.
  EXPECT_FALSE(r1.empty());
  EXPECT_EQ(r1, r2);
}

}  // namespace
