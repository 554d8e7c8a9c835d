// The background: still pictures fitted on black, GIF strips and their pace (a GIF's
// delay of 0 and a one-frame GIF included), folders cycled in turn, and folder paths that
// do not fit the path buffers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "look_test_support.h"
#include "wallpaper.h"

namespace {

namespace fs = std::filesystem;

// A GIF89a of 2 x 2 pixels with one frame per entry of `indices` (0 black, 1 white), each
// frame with the given delay (hundredths of a second).
std::vector<unsigned char> TinyGif(const std::vector<int>& indices, int delay) {
  std::vector<unsigned char> g = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
  for (int index : indices) {
    const unsigned char gce[] = {0x21, 0xF9, 4, 0, (unsigned char)delay, 0, 0, 0};
    g.insert(g.end(), gce, gce + sizeof gce);
    const unsigned char desc[] = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2};
    g.insert(g.end(), desc, desc + sizeof desc);
    // Clear, four pixels of the index, end: LZW codes of 3 bits, then 4.
    if (index == 0) {
      const unsigned char data[] = {3, 0x04, 0x00, 0x05, 0};
      g.insert(g.end(), data, data + sizeof data);
    } else {
      const unsigned char data[] = {3, 0x4C, 0x12, 0x05, 0};
      g.insert(g.end(), data, data + sizeof data);
    }
  }
  g.push_back(0x3B);
  return g;
}

class Wallpapers : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    looktest::OpenPhone(0);
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    Wallpaper[0] = WallpaperL[0] = 0;
    WallpaperRandom = 0;
    GifEndless = 0;
    GifFrameDelay = 0.0;
    MusicMode = 0;
    CycleFindP = CycleFindL = INVALID_HANDLE_VALUE;
    fs::create_directories(dev().HostPath("\\Pictures"));
  }
  void Write(const std::string& cePath, const std::vector<unsigned char>& bytes) {
    std::ofstream out(dev().HostPath(cePath), std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
  }
  void CopyJpeg(const std::string& name) {
    fs::copy_file(dev().HostPath("\\Program Files\\Tovi\\gfx\\wallpaper.jpg"), dev().HostPath("\\Pictures\\" + name),
                  fs::copy_options::overwrite_existing);
  }
  static std::string Name(const WCHAR* path) {
    std::string s = Utf16ToUtf8(path);
    return s.substr(s.find_last_of('\\') + 1);
  }
};

TEST_F(Wallpapers, StillPictureBecomesAScreenSizedImage) {
  ResolveWallpaperSources();
  EXPECT_EQ(std::u16string(Wallpaper), u"\\Program Files\\Tovi\\gfx\\wallpaper.jpg");
  EXPECT_EQ(std::u16string(WallpaperL), u"\\Program Files\\Tovi\\gfx\\wallpaperL.jpg");
  LoadWallpaper();
  EXPECT_EQ(GifFrames, 0);
  EXPECT_EQ(WallpaperImg.width, 240);
  EXPECT_EQ(WallpaperImg.height, 400);
  // Landscape with no WallpaperL set: the default landscape picture.
  CurAngle = 1;
  sysWidth = 400;
  sysHeight = 240;
  SetOrientation(Display, 1);
  LoadWallpaper();
  EXPECT_EQ(GifFrames, 0);
  EXPECT_EQ(WallpaperImg.width * WallpaperImg.height, 400 * 240);
}

TEST_F(Wallpapers, OneFrameGifIsAStillPictureOnTheWholeScreen) {
  Write("\\Pictures\\one.gif", TinyGif({1}, 10));
  wcscpy_s(Wallpaper, u"\\Pictures\\one.gif");
  ResolveWallpaperSources();
  LoadWallpaper();
  EXPECT_EQ(GifFrames, 0);
  EXPECT_EQ(GifFrameWidth, 0u);
  ASSERT_EQ(WallpaperImg.width, 240) << "fitted and centred like any picture, not a 2 x 2 strip";
  ASSERT_EQ(WallpaperImg.height, 400);
  EXPECT_EQ(WallpaperImg.pixels[0], 0) << "black around the picture";
  EXPECT_EQ(WallpaperImg.pixels[200 * 240 + 120], 0xFFFF) << "the white picture in the middle";
}

TEST_F(Wallpapers, AnimatedGifWithZeroDelaysPlaysAtTenHundredths) {
  Write("\\Pictures\\two.GIF", TinyGif({0, 1}, 0));
  wcscpy_s(Wallpaper, u"\\Pictures\\two.GIF");
  ResolveWallpaperSources();
  LoadWallpaper();
  ASSERT_EQ(GifFrames, 2);
  EXPECT_EQ(GifFrameWidth, 2u);
  GifPos = 1.0;
  GifTick = GetTickCount() - 60;
  StepGifFrame();
  EXPECT_NEAR(GifPos, 1.6, 0.05);
  GifTick = GetTickCount() - 60;
  StepGifFrame();
  EXPECT_DOUBLE_EQ(GifPos, 2.0) << "without GifEndless it rests on the last frame";
  GifEndless = 1;
  GifTick = GetTickCount() - 60;
  StepGifFrame();
  EXPECT_DOUBLE_EQ(GifPos, 1.0);
}

TEST(GifStep, PaceTable) {
  const struct {
    DWORD elapsed;
    double frameDelay;
    int gifDelay;
    double want;
  } cases[] = {
      {60, 0.0, 10, 0.6}, {30, 0.0, 10, 0.3},  {500, 0.0, 10, 0.6},  // a stall counts as 60 ms
      {60, 0.0, 0, 0.6},  {60, 0.0, 20, 0.3},  {60, 0.5, 0, 0.5},    // GifSpeed 5: half a frame
      {30, 0.5, 7, 0.25}, {61, 0.5, 7, 0.5},   {0, 0.0, 0, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(GifStep(c.elapsed, c.frameDelay, c.gifDelay), c.want, 1e-9)
        << c.elapsed << " " << c.frameDelay << " " << c.gifDelay;
}

TEST_F(Wallpapers, OnlyTheLastCharacterMakesAnAnimation) {
  Write("\\Pictures\\two.gif", TinyGif({0, 1}, 10));
  CopyJpeg("two.gif.jpg");
  wcscpy_s(Wallpaper, u"\\Pictures\\two.gif.jpg");
  ResolveWallpaperSources();
  LoadWallpaper();
  EXPECT_EQ(GifFrames, 0);
  EXPECT_EQ(WallpaperImg.width, 240);
}

// A folder cycles through what the chooser offers as pictures (".jpeg" and PNG included)
// and never through a folder or another file, whatever its name.
TEST_F(Wallpapers, FolderCyclesThroughEveryPictureAndNothingElse) {
  CopyJpeg("a.jpg");
  CopyJpeg("b.JPEG");
  fs::copy_file(dev().HostPath("\\Program Files\\Tovi\\gfx\\flight.png"), dev().HostPath("\\Pictures\\c.png"));
  fs::create_directories(dev().HostPath("\\Pictures\\d.jpg"));
  Write("\\Pictures\\e.txt", {'t', 'e', 'x', 't'});
  wcscpy_s(Wallpaper, u"\\Pictures");
  ResolveWallpaperSources();
  EXPECT_EQ(std::u16string(Wallpaper), u"\\Pictures\\");
  ASSERT_EQ(CyclingP, 1);
  std::vector<std::string> shown = {Name(CycleWallpaper)};
  for (int i = 0; i < 6; i++) {
    NextWallpaper();
    shown.push_back(Name(CycleWallpaper));
    EXPECT_EQ(WallpaperImg.width, 240) << shown.back();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a.jpg", "b.JPEG", "c.png", "a.jpg", "b.JPEG", "c.png", "a.jpg"}));
}

// A ".jpeg" named as the wallpaper is a picture, not a folder to search.
TEST_F(Wallpapers, JpegNamedPictureIsShown) {
  CopyJpeg("photo.jpeg");
  wcscpy_s(Wallpaper, u"\\Pictures\\photo.jpeg");
  ResolveWallpaperSources();
  EXPECT_EQ(CyclingP, 0);
  EXPECT_EQ(std::u16string(Wallpaper), u"\\Pictures\\photo.jpeg");
  LoadWallpaper();
  EXPECT_EQ(WallpaperImg.width, 240);
}

TEST_F(Wallpapers, SinglePictureFolderKeepsItsPicture) {
  CopyJpeg("only.jpg");
  wcscpy_s(Wallpaper, u"\\Pictures\\");
  ResolveWallpaperSources();
  ASSERT_EQ(CyclingP, 1);
  for (int i = 0; i < 3; i++) {
    NextWallpaper();
    EXPECT_EQ(Name(CycleWallpaper), "only.jpg");
  }
}

TEST_F(Wallpapers, RandomStartIsOneOfTheFirstTen) {
  for (int i = 0; i < 12; i++) CopyJpeg(std::string(1, (char)('a' + i)) + ".jpg");
  WallpaperRandom = 1;
  wcscpy_s(Wallpaper, u"\\Pictures");
  ResolveWallpaperSources();
  ASSERT_EQ(CyclingP, 1);
  std::string first = Name(CycleWallpaper);
  EXPECT_LE(first, std::string("j.jpg"));
}

TEST_F(Wallpapers, FolderWithoutPicturesLeavesTheScreenBlack) {
  fs::create_directories(dev().HostPath("\\Pictures\\inner.png"));
  Write("\\Pictures\\notes.txt", {'t', 'e', 'x', 't'});
  wcscpy_s(Wallpaper, u"\\Pictures");
  ResolveWallpaperSources();
  EXPECT_EQ(CyclingP, 0);
  LoadWallpaper();
  EXPECT_EQ(WallpaperImg.width, 0);
}

TEST_F(Wallpapers, FolderPathsThatDoNotFitTurnCyclingOff) {
  // 257 characters: no room for the backslash and the pattern.
  std::u16string longFolder = u"\\" + std::u16string(256, u'x');
  wcscpy_s(Wallpaper, longFolder.c_str());
  ResolveWallpaperSources();
  EXPECT_EQ(CyclingP, 0);
  // Room for the backslash and the pattern, but the folder does not exist.
  std::u16string almost = u"\\" + std::u16string(254, u'y');
  wcscpy_s(Wallpaper, almost.c_str());
  ResolveWallpaperSources();
  EXPECT_EQ(CyclingP, 0);
  WCHAR out[MAX_PATH] = u"unchanged";
  EXPECT_FALSE(JoinWallpaperPath(out, almost.c_str(), u"picture-name.jpg"));
  EXPECT_EQ(std::u16string(out), u"unchanged");
  EXPECT_TRUE(JoinWallpaperPath(out, u"\\P\\", u"a.jpg"));
  EXPECT_EQ(std::u16string(out), u"\\P\\a.jpg");
}

}  // namespace
