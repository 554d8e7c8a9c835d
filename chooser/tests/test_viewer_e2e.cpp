// The grid and the picture viewer on the simulated phone, as a person uses them: a folder
// of pictures shows its thumbnails (a picture the decoders refuse a placeholder tile), a
// picture zoomed to the full and set as the wallpaper is the pixap.bmp the lock screen
// then shows, a deleted picture's file is gone and a deletion that fails says so, the
// worker lives through rapid folder changes, and the G-sensor turns the shown picture
// while the wheel zooms it. The device is 480 x 800 at 192 dpi: 4 columns of 120-pixel
// cells from y 100, the viewer's bars 80 high under the 32-high status bar and at 720.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/tests/image_fixtures.h"
#include "ce.h"
#include "chooser_e2e_support.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace {

using choosere2e::ChooserE2E;
using choosere2e::Recorder;
using testsupport::Eventually;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00, kMagenta = 0xFFFF00FF;

// The centre of grid cell i.
int CellX(int i) { return 2 + (i % 4) * 120 + 58; }
int CellY(int i) { return 100 + (i / 4) * 120 + 58; }
constexpr int kTopBarY = 72, kTopMenuX = 240;
// The picture menu's two rows once it has slid open, and the panels' buttons.
int PictureMenuRowY(int row) { return 800 - 30 - 3 * 76 + row * 76 + 34; }
constexpr int kButtonY = 740, kPortraitX = 60, kLandscapeX = 240, kOkX = 100;

// w x h split into four quadrants of the given colours (top-left, top-right, bottom-left,
// bottom-right).
std::vector<uint32_t> Quadrants(int w, int h, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  std::vector<uint32_t> p((size_t)w * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) p[(size_t)y * w + x] = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
  return p;
}

// A PNG that claims 65535 x 65535 pixels: a valid header and no picture behind it.
fixtures::Bytes HugePngHeader() {
  fixtures::Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                       0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 8, 2, 0, 0, 0};
  uint32_t crc = 0xFFFFFFFFu;  // PNG's CRC-32 over the chunk's type and data
  for (size_t i = 12; i < 29; i++) {
    crc ^= b[i];
    for (int k = 0; k < 8; k++) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  for (int shift : {24, 16, 8, 0}) b.push_back((uint8_t)(crc >> shift));
  const uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  b.insert(b.end(), std::begin(end), std::end(end));
  return b;
}

class ViewerE2E : public ChooserE2E {
 protected:
  void SetUp() override {
    ChooserE2E::SetUp();
    char tmpl[] = "/tmp/tovi-viewer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    host_ = tmpl;
  }
  void TearDown() override {
    std::filesystem::remove_all(host_);
    ChooserE2E::TearDown();
  }
  void Put(const std::string& name, const fixtures::Bytes& bytes, const std::string& ceFolder) {
    ASSERT_TRUE(fixtures::WriteFile(host_ + "/" + name, bytes));
    auto r = dev().Ctl({"file", "put", host_ + "/" + name, ceFolder});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Shows the viewer's bars (a press of more than 200 ms on the picture).
  void ShowBars() { Press(240, 400, 300); }
  void PressMenuRow(int row) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu slides open
    Press(240, PictureMenuRowY(row));
  }
  void Key(const char* name) { ASSERT_EQ(dev().Ctl({"key", name}).status, 0); }
  // The screen pixel as shown.
  uint32_t Pixel(int x, int y) {
    auto r = dev().Ctl({"pixel", std::to_string(x), std::to_string(y)});
    int red = -1, g = -1, b = -1;
    if (sscanf(r.out.c_str(), "%d %d %d", &red, &g, &b) != 3) return 0;
    return 0xFF000000u | (uint32_t)red << 16 | (uint32_t)g << 8 | (uint32_t)b;
  }
  static bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
      int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
      if (d < -48 || d > 48) return false;
    }
    return true;
  }
  bool PixelBecomes(int x, int y, uint32_t colour) {
    return Eventually([&] { return Near(Pixel(x, y), colour); });
  }
  // Starts the chooser on a folder and waits until it can be used.
  void Open(const std::string& folder, size_t* at) {
    ASSERT_EQ(Run(folder), 0);
    ASSERT_TRUE(LogNext(at, "DeferredStart 1 " + folder)) << Log();
    ASSERT_TRUE(LogNext(at, "slid in"));
  }
  std::string host_;
};

TEST_F(ViewerE2E, AFolderShowsItsThumbnailsAndAPlaceholderForABrokenPicture) {
  const uint32_t colours[] = {kRed, kGreen, kBlue, kYellow, kMagenta};
  for (int i = 0; i < 5; i++)
    Put(std::string(1, (char)('a' + i)) + ".png", fixtures::Png(320, 240, fixtures::Solid(320, 240, colours[i]), false),
        "\\My Documents\\Grid\\");
  Put("f.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o', 't'}, "\\My Documents\\Grid\\");
  Put("g.png", HugePngHeader(), "\\My Documents\\Grid\\");
  size_t at = 0;
  Open("\\My Documents\\Grid", &at);
  EXPECT_NE(Log().find("nTB=7 MCY=0"), std::string::npos) << Log();
  for (int i = 0; i < 5; i++) EXPECT_TRUE(PixelBecomes(CellX(i), CellY(i), colours[i])) << "cell " << i;
  for (const char* broken : {"f.jpg", "g.png"}) {
    size_t from = 0;  // the worker may have got there during the opening slide
    EXPECT_TRUE(LogNext(&from, std::string("cannot decode \\My Documents\\Grid\\") + broken)) << broken;
  }
  // The tiles of the broken pictures: black with their caption, in their own cells only.
  EXPECT_TRUE(PixelBecomes(CellX(5) - 50, CellY(5) - 50, 0xFF000000));
  EXPECT_TRUE(PixelBecomes(CellX(6) - 50, CellY(6) - 50, 0xFF000000));
  EXPECT_TRUE(Near(Pixel(CellX(8), CellY(8)), Pixel(CellX(9), CellY(9)))) << "the cells after them are empty";

  // Opened, a broken picture says so on a black screen, and the viewer goes on.
  Press(CellX(6), CellY(6));
  ASSERT_TRUE(LogNext(&at, "Select TN:6 (7)")) << Log().substr(at);
  EXPECT_TRUE(PixelBecomes(20, 400, 0xFF000000));
  EXPECT_TRUE(LogNext(&at, "cannot decode \\My Documents\\Grid\\g.png"));
  Key("UP");  // no zoom of a picture that is not there
  Key("LEFT");
  EXPECT_TRUE(PixelBecomes(240, 400, 0xFF000000)) << "the other broken one";
  Key("LEFT");
  EXPECT_TRUE(PixelBecomes(240, 400, kMagenta));
  EXPECT_EQ(Log().find("Zoom buffered"), std::string::npos);
}

TEST_F(ViewerE2E, AFullyZoomedPictureSetAsWallpaperIsWhatTheLockScreenShows) {
  Put("q.png", fixtures::Png(960, 1600, Quadrants(960, 1600, kRed, kGreen, kBlue, kWhite), false),
      "\\My Documents\\Zoom\\");
  Recorder agent(kVigil2Title), settings(kSettingsTitle);
  size_t at = 0;
  Open("\\My Documents\\Zoom", &at);
  Press(CellX(0), CellY(0));
  ASSERT_TRUE(LogNext(&at, "Select TN:0 (1)")) << Log().substr(at);
  Key("UP");
  ASSERT_TRUE(LogNext(&at, "Zoom buffered")) << Log().substr(at);
  for (int i = 0; i < 16; i++) Key("UP");  // well past the end of the zoom
  ShowBars();
  Press(kTopMenuX, kTopBarY);
  PressMenuRow(0);  // Set as Tovi Wallpaper
  Press(kPortraitX, kButtonY);
  ASSERT_TRUE(LogNext(&at, "zw=960 zh=1600 px=-240")) << Log().substr(at);
  ASSERT_TRUE(LogNext(&at, "Hidden"));
  EXPECT_EQ(Value(RegValue::Wallpaper), u"\\Program Files\\Tovi\\pixap.bmp");

  // The screen as the zoom showed it: the middle of the picture, a quadrant each.
  std::ifstream in(dev().HostPath("\\Program Files\\Tovi\\pixap.bmp"), std::ios::binary);
  std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bmp.size(), 54u + 480u * 3u * 800u);
  EXPECT_EQ(bmp[18] | bmp[19] << 8, 480);
  EXPECT_EQ(bmp[22] | bmp[23] << 8, 800);
  auto at24 = [&](int x, int y) {  // rows bottom-up, blue, green, red
    const size_t o = 54 + (size_t)(799 - y) * 1440 + (size_t)x * 3;
    return 0xFF000000u | (uint32_t)bmp[o + 2] << 16 | (uint32_t)bmp[o + 1] << 8 | bmp[o];
  };
  EXPECT_TRUE(Near(at24(10, 10), kRed));
  EXPECT_TRUE(Near(at24(470, 10), kGreen));
  EXPECT_TRUE(Near(at24(10, 790), kBlue));
  EXPECT_TRUE(Near(at24(470, 790), kWhite));

  ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\tovi.exe"}).status, 0);
  ASSERT_TRUE(agent.WaitFor(WM_Locked));
  ASSERT_TRUE(WaitForeground("Tovi"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the fade-in
  int matching = 0, samples = 0;
  for (int y = 60; y < 800; y += 80) {
    for (int x = 24; x < 480; x += 48) {
      const uint32_t want = y < 400 ? (x < 240 ? kRed : kGreen) : (x < 240 ? kBlue : kWhite);
      samples++;
      matching += Near(Pixel(x, y), want);
    }
  }
  EXPECT_GT(matching, samples / 3) << matching << " of " << samples << " samples show the cropped wallpaper";
}

// From the full view the picture itself is chosen, its path written as it is; the
// chooser hides back to the settings program.
TEST_F(ViewerE2E, APictureChosenInTheFullViewIsTheLandscapeWallpaper) {
  Put("a.jpg", fixtures::Jpeg(640, 480, fixtures::Solid(640, 480, kGreen)), "\\My Documents\\Land\\");
  Put("b.jpg", fixtures::Jpeg(640, 480, fixtures::Solid(640, 480, kBlue)), "\\My Documents\\Land\\");
  Recorder settings(kSettingsTitle);
  size_t at = 0;
  Open("\\My Documents\\Land", &at);
  Press(CellX(0), CellY(0));
  ASSERT_TRUE(LogNext(&at, "Select TN:0 (2)")) << Log().substr(at);
  Key("RIGHT");  // the next picture
  // A press queued during the slide is dropped, as it should be: wait for its end.
  ASSERT_TRUE(PixelBecomes(240, 400, kBlue));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ShowBars();
  Press(kTopMenuX, kTopBarY);
  PressMenuRow(0);
  Press(kLandscapeX, kButtonY);
  ASSERT_TRUE(LogNext(&at, "Hidden")) << Log().substr(at);
  EXPECT_EQ(Value(RegValue::WallpaperL), u"\\My Documents\\Land\\b.jpg");
  EXPECT_EQ(Value(RegValue::Wallpaper), u"");
  EXPECT_TRUE(WaitForeground("ToviSettings"));
}

// Sideways swipes move through the folder; at its ends the picture only bounces.
TEST_F(ViewerE2E, SwipesMoveToTheNeighboursAndBounceAtTheEnds) {
  const uint32_t colours[] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; i++)
    Put(std::string(1, (char)('a' + i)) + ".png", fixtures::Png(480, 800, fixtures::Solid(480, 800, colours[i]), false),
        "\\My Documents\\Swipe\\");
  size_t at = 0;
  Open("\\My Documents\\Swipe", &at);
  Press(CellX(0), CellY(0));
  ASSERT_TRUE(LogNext(&at, "Select TN:0 (3)")) << Log().substr(at);
  ASSERT_TRUE(PixelBecomes(240, 400, kRed));
  auto swipe = [&](int fromX, int toX) {
    ASSERT_EQ(dev().Ctl({"drag", std::to_string(fromX), "400", std::to_string(toX), "400", "200"}).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the slide or the bounce
  };
  swipe(100, 400);  // rightward at the first picture: a bounce
  EXPECT_TRUE(PixelBecomes(240, 400, kRed));
  const struct {
    int from, to;
    uint32_t shown;
  } moves[] = {{400, 100, kGreen}, {400, 100, kBlue}, {400, 100, kBlue}, {100, 400, kGreen}};
  for (const auto& m : moves) {
    swipe(m.from, m.to);
    EXPECT_TRUE(PixelBecomes(240, 400, m.shown)) << m.from << " -> " << m.to;
  }
}

TEST_F(ViewerE2E, ADeletedPicturesFileIsGoneAndAFailedDeletionSaysSo) {
  for (const char* name : {"a.png", "b.png", "c.png"})
    Put(name, fixtures::Png(240, 400, fixtures::Solid(240, 400, name[0] == 'a' ? kRed : name[0] == 'b' ? kGreen : kBlue), false),
        "\\My Documents\\Del\\");
  size_t at = 0;
  Open("\\My Documents\\Del", &at);
  Press(CellX(1), CellY(1));
  ASSERT_TRUE(LogNext(&at, "Select TN:1 (3)")) << Log().substr(at);
  ShowBars();
  Press(kTopMenuX, kTopBarY);
  PressMenuRow(1);  // Delete
  Press(kOkX, kButtonY);
  ASSERT_TRUE(LogNext(&at, "Delete:\\My Documents\\Del\\b.png 1(0)")) << Log().substr(at);
  EXPECT_FALSE(std::filesystem::exists(dev().HostPath("\\My Documents\\Del\\b.png")));
  // The first picture is shown now, decoded again.
  EXPECT_TRUE(PixelBecomes(240, 400, kRed));

  // Someone else removed it meanwhile: the deletion fails with a box, and nothing else goes.
  ASSERT_EQ(dev().Ctl({"file", "rm", "\\My Documents\\Del\\a.png"}).status, 0);
  Press(kTopMenuX, kTopBarY);
  PressMenuRow(1);
  Press(kOkX, kButtonY);
  ASSERT_TRUE(LogNext(&at, "Delete:\\My Documents\\Del\\a.png 0(2)")) << Log().substr(at);
  EXPECT_TRUE(Eventually([&] { return CountEvents("msgbox title=\"Message\" text=\"Deletion Failed - ") == 1; }))
      << dev().Ctl({"events"}).out;
  EXPECT_TRUE(std::filesystem::exists(dev().HostPath("\\My Documents\\Del\\c.png")));
  // Decoded again: the picture is gone, so its place says so.
  EXPECT_TRUE(LogNext(&at, "cannot decode \\My Documents\\Del\\a.png"));
}

// The grid's folder changes many times while passes decode large pictures: each change
// stops the pass before the list and the grid are rebuilt (a sanitizer report would fail
// the test), and the last folder gets its thumbnails.
TEST_F(ViewerE2E, TheWorkerLivesThroughRapidFolderChanges) {
  const uint32_t colours[] = {kRed, kGreen, kBlue};
  for (int f = 0; f < 3; f++)
    for (int i = 0; i < 6; i++)
      Put("p" + std::to_string(i) + ".jpg",
          fixtures::Jpeg(1600, 1200, fixtures::Solid(1600, 1200, colours[f]), 80),
          "\\My Documents\\F" + std::to_string(f) + "\\");
  size_t at = 0;
  Open("\\My Documents\\F0", &at);
  HWND chooser = FindWindowW(kChooserClass, kChooserTitle);
  ASSERT_NE(chooser, nullptr);
  for (int round = 0; round < 24; round++) {
    const std::u16string picture = u"\\My Documents\\F" + Utf8ToUtf16(std::to_string((round + 1) % 3)) + u"\\p0.jpg";
    SetText(RegValue::Wallpaper, picture.c_str());
    ASSERT_TRUE(PostMessageW(chooser, WM_OpenChooser, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 4 * 20));
  }
  // Once the chooser has caught up, the last request's folder (F0, (23 + 1) % 3) is shown.
  ASSERT_TRUE(Eventually(
      [&] {
        const size_t before = Log().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return Log().size() == before;
      },
      60));
  const std::string log = Log();
  const size_t last = log.rfind("DeferredStart 1 ");
  ASSERT_NE(last, std::string::npos);
  const std::string want = "DeferredStart 1 \\My Documents\\F0";
  EXPECT_EQ(log.compare(last, want.size(), want), 0) << log.substr(last, 60);
  EXPECT_TRUE(PixelBecomes(CellX(5), CellY(5), kRed));
  ASSERT_TRUE(PostMessageW(chooser, WM_CLOSE, 0, 0));
  EXPECT_TRUE(LogNext(&at, "quit", 20));
  EXPECT_EQ(Log().find("still busy"), std::string::npos);
  EXPECT_EQ(Log().find("still running"), std::string::npos);
}

class SensorE2E : public ViewerE2E {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--gsensor", "1", "--navwheel", "1"}; }
  void Sensor(const char* orientation) { ASSERT_EQ(dev().Ctl({"gsensor", orientation}).status, 0); }
  void Wheel(const char* steps) { ASSERT_EQ(dev().Ctl({"wheel", steps}).status, 0); }
};

TEST_F(SensorE2E, TheGSensorTurnsTheShownPictureAndTheWheelZoomsIt) {
  // Left half red, right half blue, as large as the screen.
  Put("half.png", fixtures::Png(480, 800, Quadrants(480, 800, kRed, kBlue, kRed, kBlue), false), "\\My Documents\\S\\");
  size_t at = 0;
  Open("\\My Documents\\S", &at);
  const std::string log = Log();
  EXPECT_NE(log.find("Init GSensor 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Init SensorGesture 1"), std::string::npos);
  EXPECT_GE(CountEvents("gsensor service started"), 1);

  Wheel("+2");  // in the grid the wheel does nothing
  Press(CellX(0), CellY(0));
  ASSERT_TRUE(LogNext(&at, "Select TN:0 (1)")) << Log().substr(at);
  ASSERT_TRUE(PixelBecomes(100, 400, kRed));
  EXPECT_EQ(Log().find("Start Zoom"), std::string::npos) << "no zoom from the grid";

  Sensor("landscape-left");  // the first value only records
  ASSERT_TRUE(LogNext(&at, "GSensor 12 2")) << Log().substr(at);
  Sensor("portrait");  // from 2 to 0: a quarter turn back
  ASSERT_TRUE(LogNext(&at, "GSensor 10 2"));
  // Turned anticlockwise and fitted to the width: the red left half is now below.
  EXPECT_TRUE(PixelBecomes(240, 500, kRed));
  EXPECT_TRUE(PixelBecomes(240, 300, kBlue));
  EXPECT_TRUE(PixelBecomes(240, 150, 0xFF000000)) << "black above the turned picture";

  Wheel("+1");
  ASSERT_TRUE(LogNext(&at, "Rotate Clockwise"));
  ASSERT_TRUE(LogNext(&at, "Zoom buffered")) << Log().substr(at);
  Wheel("-1");
  EXPECT_TRUE(LogNext(&at, "Rotate AntiClockwise"));

  // Hidden, the chooser still hears the sensor; it closes the sensor and the wheel when
  // it ends.
  Hide();
  ASSERT_TRUE(LogNext(&at, "Hidden"));
  Sensor("landscape-right");
  ASSERT_TRUE(LogNext(&at, "GSensor 13 3"));
  HWND chooser = FindWindowW(kChooserClass, kChooserTitle);
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(PostMessageW(chooser, WM_CLOSE, 0, 0));
  ASSERT_TRUE(LogNext(&at, "Close GSensor 1"));
  EXPECT_TRUE(LogNext(&at, "Close SensorGesture 1"));
  EXPECT_TRUE(Eventually([&] { return CountEvents("gsensor service stopped") == 1; }));
  EXPECT_TRUE(Eventually([&] { return CountEvents("wheel closed by") == 1; }));
  EXPECT_NE(dev().Ctl({"wheel", "+1"}).status, 0) << "no window has the wheel any more";
}

}  // namespace
