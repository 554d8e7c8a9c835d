// Averaging resamples against the area sum written out pixel by pixel (exact integers,
// alpha-weighted), for opaque and partly transparent pictures and awkward size pairs;
// and drawing at the picture's own size clipped at the bitmap's edges.
#include <random>

#include <gtest/gtest.h>

#include "ce.h"
#include "image_fixtures.h"

namespace {

IImagingFactory* Factory() {
  static IImagingFactory* f = [] {
    IImagingFactory* x = nullptr;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                     reinterpret_cast<void**>(&x));
    return x;
  }();
  return f;
}

// Destination (x, y) covers source [x sw / dw, (x + 1) sw / dw) across and likewise down;
// each source pixel weighs the area it shares with that box, in units of 1 / (dw dh).
uint32_t AreaMean(const std::vector<uint32_t>& src, uint64_t sw, uint64_t sh, uint64_t dw, uint64_t dh, uint64_t x,
                  uint64_t y) {
  uint64_t a = 0, r = 0, g = 0, b = 0;
  for (uint64_t sy = 0; sy < sh; sy++)
    for (uint64_t sx = 0; sx < sw; sx++) {
      const uint64_t l = std::max(sx * dw, x * sw), rr = std::min((sx + 1) * dw, (x + 1) * sw);
      const uint64_t t = std::max(sy * dh, y * sh), bb = std::min((sy + 1) * dh, (y + 1) * sh);
      if (rr <= l || bb <= t) continue;
      const uint64_t w = (rr - l) * (bb - t), p = src[sy * sw + sx], al = p >> 24;
      a += al * w;
      r += ((p >> 16) & 0xFF) * al * w;
      g += ((p >> 8) & 0xFF) * al * w;
      b += (p & 0xFF) * al * w;
    }
  const uint64_t total = sw * sh;
  if (!a) return 0;
  auto cap = [](uint64_t v) { return uint32_t(v > 255 ? 255 : v); };
  return cap((a + total / 2) / total) << 24 | cap((r + a / 2) / a) << 16 | cap((g + a / 2) / a) << 8 |
         cap((b + a / 2) / a);
}

std::vector<uint32_t> Averaged(const fixtures::Bytes& file, UINT w, UINT h) {
  IImage* img = nullptr;
  EXPECT_EQ(Factory()->CreateImageFromBuffer(file.data(), UINT(file.size()), 0, &img), S_OK);
  IBitmapImage* bmp = nullptr;
  std::vector<uint32_t> out;
  if (img && SUCCEEDED(Factory()->CreateBitmapFromImage(img, w, h, PixelFormat32bppARGB, InterpolationHintAveraging,
                                                        &bmp))) {
    BitmapData d{};
    RECT all{0, 0, LONG(w), LONG(h)};
    EXPECT_EQ(bmp->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &d), S_OK);
    for (UINT y = 0; y < h; y++) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(d.Scan0) + y * d.Stride);
      out.insert(out.end(), row, row + w);
    }
    bmp->UnlockBits(&d);
    bmp->Release();
  }
  if (img) img->Release();
  return out;
}

TEST(ImagingAverage, EqualsTheAreaSumForEverySizePair) {
  struct Case {
    int sw, sh, dw, dh;
  } cases[] = {{64, 48, 60, 45}, {7, 5, 3, 2}, {100, 1, 33, 1}, {40, 40, 1, 1}, {31, 17, 30, 16}, {9, 30, 2, 29}};
  std::mt19937 rng(5);
  for (const Case& c : cases)
    for (bool alpha : {false, true}) {
      std::vector<uint32_t> px((size_t)c.sw * c.sh);
      for (uint32_t& p : px) {
        const uint32_t a = !alpha ? 255 : rng() % 4 == 0 ? 0 : rng() % 4 == 1 ? 255 : rng() % 256;
        p = a << 24 | (rng() & 0xFFFFFF);
      }
      // Through PNG so that alpha survives; fully transparent pixels keep their colour.
      const auto out = Averaged(fixtures::Png(c.sw, c.sh, px, true), UINT(c.dw), UINT(c.dh));
      ASSERT_EQ(out.size(), (size_t)c.dw * c.dh);
      for (int y = 0; y < c.dh; y++)
        for (int x = 0; x < c.dw; x++)
          ASSERT_EQ(out[(size_t)y * c.dw + x], AreaMean(px, c.sw, c.sh, c.dw, c.dh, x, y))
              << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " alpha=" << alpha << " at " << x << "," << y;
    }
}

// Past 4M source pixels the opaque sums no longer fit the 32-bit finish; the wide one
// must give the same area means.
TEST(ImagingAverage, LargeOpaquePictureToATinyOne) {
  const int sw = 2100, sh = 2000, dw = 3, dh = 2;
  std::mt19937 rng(9);
  std::vector<uint32_t> px((size_t)sw * sh);
  for (uint32_t& p : px) p = 0xFF000000u | (rng() & 0xFFFFFF);
  const auto out = Averaged(fixtures::Bmp24(sw, sh, px), dw, dh);
  ASSERT_EQ(out.size(), (size_t)dw * dh);
  for (int y = 0; y < dh; y++)
    for (int x = 0; x < dw; x++) ASSERT_EQ(out[(size_t)y * dw + x], AreaMean(px, sw, sh, dw, dh, x, y)) << x << "," << y;
}

// A picture drawn at its own size into a DIB it only partly covers writes the covered
// pixels and nothing else.
TEST(ImagingDraw, OwnSizeIsClippedToTheBitmap) {
  std::vector<uint32_t> px;
  for (int i = 0; i < 16; i++) px.push_back(0xFF000000u | uint32_t(i * 16) << 16);
  IImage* img = nullptr;
  const auto file = fixtures::Png(4, 4, px, false);
  ASSERT_EQ(Factory()->CreateImageFromBuffer(file.data(), UINT(file.size()), 0, &img), S_OK);
  for (int left : {-2, 1, 3, 5}) {
    BITMAPINFO bi{};
    bi.bmiHeader = {40, 4, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};  // top-down
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    memset(bits, 0x11, 4 * 12);
    RECT r{left, 0, left + 4, 4};
    EXPECT_EQ(img->Draw(dc, &r, nullptr), S_OK);
    const uint8_t* p = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 4; x++) {
        const int sx = x - left;
        const uint8_t red = p[y * 12 + x * 3 + 2];
        if (sx >= 0 && sx < 4)
          EXPECT_EQ(red, uint8_t((y * 4 + sx) * 16)) << "left " << left << " at " << x << "," << y;
        else
          EXPECT_EQ(red, 0x11) << "left " << left << " at " << x << "," << y;
      }
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }
  img->Release();
}

}  // namespace
