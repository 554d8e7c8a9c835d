// The image loaders on generated fixtures in a device file system of their own (no
// daemon): alpha planes, fit modes, GIF strips and delays, streams, the back-buffer copy
// and the size limits.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../../platform/tests/image_fixtures.h"
#include "display_engine.h"
#include "image_load.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Each test gets its own directory tree, named after the process and the test so that parallel
// runs don't share files, and PHONESIM_ROOT makes it the device's file system. The display is 48 x
// 80 and has no frame buffer: the loaders need its format and back buffer, not a panel.
class ImageLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("image-load-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "fs" / "Pics");
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
    ASSERT_EQ(InitDisplayForTests(display_, 48, 80, 1, 0, nullptr), 1);
  }
  void TearDown() override {
    unsetenv("PHONESIM_ROOT");
    fs::remove_all(root_);
  }
  // Writes the file under \Pics and returns its device path.
  std::u16string Put(const std::string& name, const Bytes& b) {
    EXPECT_TRUE(fixtures::WriteFile((root_ / "fs" / "Pics" / name).string(), b));
    // The file sits under fs/Pics on the host, but the loaders take the backslash path. Callers
    // must keep the returned string alive while they use its c_str().
    return u"\\Pics\\" + Utf8ToUtf16(name);
  }
  fs::path root_;
  DisplayEngine display_;
};

TEST_F(ImageLoadTest, AlphaPlaneOnlyForPngWithTransparency) {
  struct Case {
    const char* name;
    Bytes file;
    bool alpha;
  } cases[] = {
      {"a.png", fixtures::Png(4, 4, fixtures::HalfTransparent(), true), true},
      {"p.png", fixtures::PalettePng(4, 4, std::vector<uint8_t>(16, 0), {0x00000000, 0xFFFF0000}), true},
      {"rgb.png", fixtures::Png(4, 4, fixtures::Solid(4, 4, 0xFFFF0000), false), false},
      {"a.jpg", fixtures::Jpeg(4, 4, fixtures::HalfTransparent()), false},
      {"a.bmp", fixtures::Bmp24(4, 4, fixtures::Solid(4, 4, 0xFFFF0000)), false},
      {"a.gif", fixtures::ThreeFrameGif(true), false},
      // The alpha plane also needs the ".png" name.
      {"png-named.dat", fixtures::Png(4, 4, fixtures::HalfTransparent(), true), false},
  };
  for (auto& c : cases) {
    Surface s;
    std::u16string path = Put(c.name, c.file);
    ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), FitNone, 0, 0, 0)) << c.name;
    EXPECT_EQ(s.width, 4) << c.name;
    EXPECT_EQ(s.height, 4) << c.name;
    // One alpha byte per pixel: 4 * 4 = 16. Pictures loaded as opaque get no plane at all, rather
    // than one filled with 32.
    EXPECT_EQ(s.alphaBytes, c.alpha ? 16u : 0u) << c.name;
    if (c.alpha && std::string(c.name) == "a.png") {
      EXPECT_EQ(s.alpha[0], 32);  // (255 + 1) >> 3
      EXPECT_EQ(s.alpha[3], 0);
      EXPECT_EQ(s.pixels[0], 0xF800);  // red in RGB565
    }
  }
}

TEST_F(ImageLoadTest, ColoursConvertToTheDisplayFormat) {
  std::u16string path = Put("c.bmp", fixtures::Bmp24(2, 1, {0xFF00FF00u, 0xFFFFFFFFu}));
  Surface s;
  ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), FitNone, 0, 0, 0));
  EXPECT_EQ(s.pixels[0], 0x07E0);
  EXPECT_EQ(s.pixels[1], 0xFFFF);
  DisplayEngine d555;
  ASSERT_EQ(InitDisplayForTests(d555, 48, 80, 2, 0, nullptr), 1);
  // The surface is reused, and the target format comes from the display passed in. Full green is
  // 63 << 5 = 0x07E0 with six bits and 31 << 5 = 0x03E0 with five.
  ASSERT_TRUE(LoadSurface(s, d555, path.c_str(), FitNone, 0, 0, 0));
  EXPECT_EQ(s.pixels[0], 0x03E0);
  EXPECT_EQ(s.pixels[1], 0x7FFF);
  // The scaled path renders in the display's format too.
  ASSERT_TRUE(LoadSurface(s, d555, path.c_str(), FitAlways, 4, 2, 0));
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.pixels[0], 0x03E0);
  EXPECT_EQ(s.pixels[3], 0x7FFF);
}

TEST(FitTargetSize, TheTableOfModes) {
  // The box isn't a strict limit in each mode. For 2000 x 1500 in a 480 x 640 box, FitLarger makes
  // the height 640 and the width 2000 * 640 / 1500 = 853, while FitThumbnail makes the width 640
  // and the height 480. FitInside keeps both sides within the box. FitAlways takes the smaller
  // ratio, 480 / 100 = 4.8 against 640 / 50 = 12.8, so 100 x 50 grows to 480 x 240.
  struct Case {
    int mode, maxW, maxH, iw, ih, w, h;
    bool scaled;
  } cases[] = {
      {FitNone, 480, 640, 2000, 1500, 2000, 1500, false},
      {FitLarger, 480, 640, 2000, 1500, 853, 640, true},
      {FitLarger, 640, 480, 2000, 1500, 640, 480, true},
      {FitLarger, 640, 480, 300, 200, 300, 200, false},
      {FitLarger, 640, 480, 2000, 1497, 640, 480, true},  // 479 snaps to 480
      {7, 480, 640, 2000, 1500, 853, 640, true},          // unknown modes act as FitLarger
      {FitThumbnail, 640, 480, 2000, 1500, 853, 640, true},
      {FitThumbnail, 480, 640, 2000, 1500, 640, 480, true},
      {FitThumbnail, 500, 500, 1000, 2000, 500, 1000, true},  // square: shorter side L
      {FitThumbnail, 640, 480, 300, 200, 300, 200, false},
      {FitInside, 480, 640, 500, 400, 480, 384, true},
      {FitInside, 480, 640, 400, 300, 400, 300, false},
      {FitAlways, 480, 640, 100, 50, 480, 240, true},  // FitSize may enlarge
  };
  for (auto& c : cases) {
    // These start unset, so FitTargetSize has to write all three outputs in every mode, also where
    // the picture keeps its own size.
    int w, h;
    bool scaled;
    FitTargetSize(c.mode, c.maxW, c.maxH, c.iw, c.ih, &w, &h, &scaled);
    EXPECT_EQ(w, c.w) << c.mode << " " << c.iw << "x" << c.ih << " into " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(h, c.h) << c.mode << " " << c.iw << "x" << c.ih;
    EXPECT_EQ(scaled, c.scaled) << c.mode;
  }
}

TEST_F(ImageLoadTest, FitModesGiveTheirSizes) {
  // Grey 0x80 is 128 >> 3 = 16 in the five red bits, the value checked for each mode below with a
  // tolerance of one step.
  std::u16string path = Put("big.jpg", fixtures::Jpeg(64, 48, fixtures::Solid(64, 48, 0xFF808080)));
  // Here the sizes are measured on the loaded surface: FitLarger in 32 x 40 gives 64 * 40 / 48 =
  // 53 by 40. In 100 x 100, FitAlways enlarges to 100 x 75 while FitInside keeps 64 x 48.
  struct Case {
    int mode, maxW, maxH, w, h;
  } cases[] = {
      {FitNone, 40, 32, 64, 48},       {FitLarger, 40, 32, 40, 30},    {FitLarger, 32, 40, 53, 40},
      {FitThumbnail, 40, 32, 53, 40},  {FitThumbnail, 32, 40, 40, 30}, {FitInside, 40, 32, 40, 30},
      {FitAlways, 100, 100, 100, 75},  {FitInside, 100, 100, 64, 48},
  };
  for (auto& c : cases) {
    Surface s;
    ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), c.mode, c.maxW, c.maxH, 0)) << c.mode;
    EXPECT_EQ(s.width, c.w) << c.mode << " " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(s.height, c.h) << c.mode << " " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(s.alphaBytes, 0u);
    // A grey picture stays grey whichever path drew it.
    EXPECT_NEAR(s.pixels[s.width * s.height / 2] >> 11, 16, 1) << c.mode;
  }
}

TEST_F(ImageLoadTest, ZeroBoxIsTheScreen) {
  std::u16string path = Put("wide.bmp", fixtures::Bmp24(200, 100, fixtures::Solid(200, 100, 0xFF000080)));
  Surface s;
  // Without a device the orientation reads as 0: the box is the panel, 48 x 80.
  ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), FitAlways, 0, 0, 0));
  // The tighter ratio wins: 48 / 200 = 0.24 against 80 / 100 = 0.8, so the height is 100 * 0.24 =
  // 24.
  EXPECT_EQ(s.width, 48);
  EXPECT_EQ(s.height, 24);
}

TEST_F(ImageLoadTest, RetainedImageIsKept) {
  std::u16string path = Put("r.png", fixtures::Png(4, 4, fixtures::HalfTransparent(), true));
  Surface s;
  // The last argument, 1, makes the surface keep the decoded image beside its pixels and own that
  // reference.
  ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), FitNone, 0, 0, 1));
  ASSERT_NE(s.retainedImage, nullptr);
  ImageInfo info{};
  EXPECT_EQ(s.retainedImage->GetImageInfo(&info), S_OK);
  EXPECT_EQ(info.Width, 4u);
  // Loading again replaces it (the old reference is released, ASan would see a leak).
  ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), FitNone, 0, 0, 1));
  ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), FitNone, 0, 0, 0));
  EXPECT_NE(s.retainedImage, nullptr);  // a plain load leaves the retained image alone
}

TEST_F(ImageLoadTest, FailuresLeaveSizeZero) {
  std::u16string corrupt = Put("bad.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
  Surface s;
  // A good load comes first so that the surface has a size and an alpha plane to lose; on a fresh
  // surface the zeros below would prove nothing.
  ASSERT_TRUE(LoadSurface(s, display_, Put("ok.png", fixtures::Png(4, 4, fixtures::HalfTransparent(), true)).c_str(),
                          FitNone, 0, 0, 0));
  EXPECT_FALSE(LoadSurface(s, display_, corrupt.c_str(), FitNone, 0, 0, 0));
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.alphaBytes, 0u);
  EXPECT_FALSE(LoadSurface(s, display_, u"\\Pics\\missing.png", FitNone, 0, 0, 0));
  EXPECT_EQ(s.width, 0);
}

TEST_F(ImageLoadTest, RendersRefuseRectanglesOutsideTheBuffers) {
  std::u16string path = Put("r.png", fixtures::Png(4, 4, fixtures::HalfTransparent(), true));
  Surface s;
  ASSERT_TRUE(LoadSurface(s, display_, path.c_str(), FitNone, 0, 0, 1));
  // The buffers hold 16 pixels: a 5 x 4 rectangle, or one outside the bitmap, is refused.
  EXPECT_FALSE(RenderImageAlpha(s, display_, s.retainedImage, 5, 4, 0, 0, 5, 4));
  // After the image come the bitmap's width and height, then the rectangle's left, top, right and
  // bottom. This rectangle covers just 16 pixels but reaches 6 in a bitmap that ends at 4.
  EXPECT_FALSE(RenderImageOpaque(s, display_, s.retainedImage, 4, 4, 2, 2, 6, 6));
  // The bitmap may be larger than the surface's buffers; it is the rectangle, 4 x 4 = 16 pixels,
  // that has to fit them.
  EXPECT_TRUE(RenderImageOpaque(s, display_, s.retainedImage, 8, 8, 4, 4, 8, 8));
  EXPECT_EQ(s.alphaBytes, 0u);
}

TEST_F(ImageLoadTest, GifStripFramesAndDelays) {
  std::u16string path = Put("anim.gif", fixtures::ThreeFrameGif(true));
  Surface s;
  int n = 0;
  ASSERT_TRUE(LoadGifStrip(s, display_, path.c_str(), &n));
  EXPECT_EQ(n, 3);
  // Frames lie side by side, 3 * 4 = 12 wide, so pixel (x, y) of frame k, counted from 1, is at (k
  // - 1) * 4 + x + 12 * y. Index 8 + 12 * 3 = 44 is the left end of the third frame's last row.
  EXPECT_EQ(s.width, 12);
  EXPECT_EQ(s.height, 4);
  EXPECT_EQ(s.alphaBytes, 0u);
  EXPECT_EQ(s.pixels[0], 0xF800);   // frame 1 red
  EXPECT_EQ(s.pixels[4], 0x07E0);   // frame 2 green
  EXPECT_EQ(s.pixels[8 + 12 * 3], 0x001F);  // frame 3 blue, last row
  EXPECT_EQ(GetFrameDelay(s, 1), 10);
  EXPECT_EQ(GetFrameDelay(s, 2), 20);
  EXPECT_EQ(GetFrameDelay(s, 3), 30);
  // Frame numbers outside 1 to 3 give 0, so a result of 0 can mean no delay or no such frame.
  for (int outside : {0, -1, 4, 1000000}) EXPECT_EQ(GetFrameDelay(s, outside), 0) << outside;
}

TEST_F(ImageLoadTest, GifWithoutDelaysGetsZeros) {
  std::u16string path = Put("nodelay.gif", fixtures::ThreeFrameGif(false));
  Surface s;
  int n = 0;
  ASSERT_TRUE(LoadGifStrip(s, display_, path.c_str(), &n));
  EXPECT_EQ(n, 3);
  // Three frames of 4 bytes: a GIF without delays still gets an array, while a picture of another
  // format has a null one.
  EXPECT_EQ(s.frameDelayBytes, 12u);
  for (int k = 1; k <= 3; k++) EXPECT_EQ(GetFrameDelay(s, k), 0);
}

TEST_F(ImageLoadTest, StripOfAnotherFormatIsOneFrame) {
  std::u16string path = Put("one.png", fixtures::Png(4, 4, fixtures::HalfTransparent(), true));
  Surface s;
  int n = 0;
  ASSERT_TRUE(LoadGifStrip(s, display_, path.c_str(), &n));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.frameDelays, nullptr);
  EXPECT_EQ(GetFrameDelay(s, 1), 0);
  // A null path is refused here, whereas LoadSurface takes it as a request for the back buffer.
  EXPECT_FALSE(LoadGifStrip(s, display_, nullptr, &n));
}

TEST_F(ImageLoadTest, OversizedStripsAreRefused) {
  // A 4000 x 4000 screen with two 1 x 1 frames: the strip would be 8000 x 4000.
  fixtures::GifFrameSpec f;
  // The frames are tiny; the size that counts is the GIF's screen. Two screens side by side need
  // 32,000,000 pixels, or 64,000,000 bytes, from a small file.
  f.width = f.height = 1;
  f.indices = {1};
  f.delay = 5;
  std::u16string path = Put("huge.gif", fixtures::Gif(4000, 4000, {0, 0xFFFFFF}, {f, f}));
  Surface s;
  int n = -1;
  EXPECT_FALSE(LoadGifStrip(s, display_, path.c_str(), &n));
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.pixels, nullptr);
  // One frame wider than a frame may be.
  std::u16string wide = Put("wide.gif", fixtures::Gif(5000, 1, {0, 0xFFFFFF}, {f}));
  EXPECT_FALSE(LoadGifStrip(s, display_, wide.c_str(), &n));
}

TEST_F(ImageLoadTest, StreamsFromFiles) {
  Bytes jpeg = fixtures::Jpeg(40, 20, fixtures::Solid(40, 20, 0xFF0000FF));
  std::u16string path = Put("s.jpg", jpeg);
  IStream* stream = nullptr;
  ASSERT_GE(OpenFileStream(path.c_str(), &stream), 0);
  ASSERT_NE(stream, nullptr);
  DWORD size = 0;
  // Asking for the size must leave the stream usable, since the load below reads the same stream.
  EXPECT_GE(GetStreamSize(stream, &size), 0);
  EXPECT_EQ(size, jpeg.size());
  EXPECT_LT(GetStreamSize(nullptr, &size), 0);
  EXPECT_LT(GetStreamSize(stream, nullptr), 0);
  Surface s;
  int maxW = 10, maxH = 10;
  EXPECT_GE(LoadFromStream(s, display_, stream, &maxW, &maxH), 0);
  EXPECT_EQ(s.width, 10);
  EXPECT_EQ(s.height, 5);
  EXPECT_EQ(maxW, 10);
  EXPECT_EQ(s.alphaBytes, 0u);
  EXPECT_LT(LoadFromStream(s, display_, nullptr, &maxW, &maxH), 0);
  HGLOBAL block = nullptr;
  // The caller has to free the stream's memory block. The handle must be fetched before Release,
  // while the stream exists, and the block freed after it.
  ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
  stream->Release();
  LocalFree(block);
  // Starting from a non-null value shows that a failed open writes null to the output.
  IStream* none = reinterpret_cast<IStream*>(1);
  EXPECT_LT(OpenFileStream(u"\\Pics\\missing.jpg", &none), 0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ImageLoadTest, NoPathCopiesTheBackBuffer) {
  // With 3840 pixels the largest value is 3839 * 7 = 26873, which fits 16 bits, so every pixel is
  // different and a shifted copy can't pass.
  for (uint32_t i = 0; i < display_.pixelCount; i++) display_.backBuffer[i] = (uint16_t)(i * 7);
  // Suspension stops Flip but not this copy, which reads the engine's own memory.
  SuspendDisplay(display_);
  Surface s;
  ASSERT_TRUE(LoadSurface(s, display_, nullptr, FitNone, 0, 0, 0));
  EXPECT_EQ(s.width, 48);
  EXPECT_EQ(s.height, 80);
  EXPECT_EQ(memcmp(s.pixels, display_.backBuffer, display_.backBytes), 0);
  ASSERT_TRUE(LoadSurface(s, display_, u"", FitNone, 0, 0, 0));
  EXPECT_EQ(s.width, 48);
}

}  // namespace
