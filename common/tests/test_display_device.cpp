// The display engine against the simulated phone: which access mode opens on which
// device, the strides of every orientation, presentation into the shared frame buffer,
// a lost DirectDraw surface, suspension and screen capture.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "display_engine.h"
#include "surface.h"

namespace {

using testsupport::Device;

constexpr int kPanelW = 480, kPanelH = 800;
// Without the shell nothing else draws on the screen while a test reads it.
const std::vector<std::string> kQuietDevice = {"--shell", "0"};

std::vector<uint16_t> ReadFrameBuffer(const Device& dev) {
  std::ifstream in(dev.root() + "/framebuffer", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint16_t> px(bytes.size() / 2);
  memcpy(px.data(), bytes.data(), px.size() * 2);
  return px;
}

TEST(DeviceModeTable, OemPrefixes) {
  struct Case {
    const char16_t* oem;
    int requested, mode;
  } cases[] = {
      {u"HTC Touch HD T8282", 2, 2},  // longer text, still the "keep" entry
      {u"htc Touch Diamond", 2, 1},    // case-insensitive "HTC"
      {u"HTC Touch HD", 3, 3},
      {u"SAMSUNG SCH-i770", 1, 2},
      {u"SAMSUNG SGH-i900", 2, 1},
      {u"Palm Treo 800w", 1, 3},
      {u"Asus CANNES", 1, 2},
      {u"Kaiser", 2, 1},
      {u"X1i", 2, 1},
      {u"PM300", 2, 1},
      {u"PhoneSim", 2, 2},  // no entry: the request stands
      {u"PhoneSim", 4, 4},
      {u"", 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceModeTable(c.oem, c.requested), c.mode) << Utf16ToUtf8(c.oem);
}

struct InitCase {
  std::vector<std::string> startArgs;
  int requested;
  int result;  // 1, or -1 for any failure
  int opened;
  bool rgb555;
};

class InitDisplayTable : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitDisplayTable, OpensTheModeTheDeviceAllows) {
  const InitCase& c = GetParam();
  Device dev(c.startArgs);
  ASSERT_TRUE(dev.ok());
  {
    DisplayEngine d;
    int mode = c.requested;
    const int r = InitDisplay(d, nullptr, &mode);
    if (c.result > 0) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(mode, c.opened);
      EXPECT_EQ(GetDisplayMode(d), c.opened);
      EXPECT_EQ(d.pixelFormat, c.rgb555 ? 0x21005u : 0x21006u);
      EXPECT_EQ(d.screenWidth, kPanelW);
      EXPECT_EQ(d.screenHeight, kPanelH);
      EXPECT_EQ(d.bufXStep, 2);
      EXPECT_EQ(d.bufYStep, 2 * kPanelW);
      EXPECT_NE(d.imagingFactory, nullptr);
    } else {
      EXPECT_LT(r, 0);
      EXPECT_NE(GetLastError(), 0u);
    }
    CloseDisplay(d);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, InitDisplayTable,
    ::testing::Values(InitCase{{}, 1, 1, RawBuffer, false}, InitCase{{}, 2, 1, DirectDraw, false},
                      InitCase{{}, 3, 1, DirectDraw, false},  // GDI is opened as DirectDraw
                      InitCase{{}, 4, -1, 0, false},
                      InitCase{{"--format", "bad"}, 1, 1, DirectDraw, false},  // raw format 3 fails
                      InitCase{{"--ddraw", "0"}, 2, 1, RawBuffer, false},
                      InitCase{{"--ddraw", "0", "--format", "bad"}, 1, -1, 0, false},
                      InitCase{{"--ddraw", "0", "--format", "bad"}, 2, -1, 0, false},
                      InitCase{{"--format", "rgb555"}, 1, 1, RawBuffer, true},
                      // DirectDraw's primary surface says RGB555 by its masks.
                      InitCase{{"--format", "rgb555"}, 2, 1, DirectDraw, true},
                      InitCase{{"--oem", "HTC Touch Pro2"}, 2, 1, RawBuffer, false},
                      InitCase{{"--oem", "HTC Touch HD2"}, 2, 1, DirectDraw, false},
                      InitCase{{"--oem", "Palm Treo 800w"}, 1, 1, DirectDraw, false},
                      InitCase{{"--oem", "HTC Touch Pro2"}, 4, 1, RawBuffer, false},
                      InitCase{{"--oem", "SAMSUNG SCH-i770"}, 1, 1, DirectDraw, false}));

// A colour made for the display shows as that colour on the panel, whichever pixel
// format the panel has and whichever way the engine reaches it.
TEST(DisplayColours, MadeColoursShowOnEveryPanel) {
  struct Rgb {
    int r, g, b;
  };
  const Rgb colours[] = {{0, 128, 255}, {255, 128, 0}, {64, 255, 192}};
  for (const char* format : {"rgb565", "rgb555"}) {
    for (int requested : {(int)RawBuffer, (int)DirectDraw}) {
      SCOPED_TRACE(std::string(format) + " mode " + std::to_string(requested));
      Device dev({"--shell", "0", "--format", format});
      ASSERT_TRUE(dev.ok());
      DisplayEngine d;
      int mode = requested;
      ASSERT_EQ(InitDisplay(d, nullptr, &mode), 1);
      ASSERT_EQ(mode, requested);
      ClearScreen(d, 0);
      Surface s;
      ASSERT_EQ(CreateBlank(s, d, 3, 1, 0, 0, 0), 1);
      for (int i = 0; i < 3; i++) s.pixels[i] = MakeColor(d, colours[i].r, colours[i].g, colours[i].b);
      DrawImage(s, d, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
      ASSERT_EQ(Flip(d), 1);
      for (int i = 0; i < 3; i++) {
        testsupport::CtlResult r = dev.Ctl({"pixel", std::to_string(i), "0"});
        ASSERT_EQ(r.status, 0) << r.err;
        int red = -1, green = -1, blue = -1;
        ASSERT_EQ(sscanf(r.out.c_str(), "%d %d %d", &red, &green, &blue), 3);
        // Five or six bits a channel: within one step of what was asked.
        EXPECT_NEAR(red, colours[i].r, 8) << i;
        EXPECT_NEAR(green, colours[i].g, 8) << i;
        EXPECT_NEAR(blue, colours[i].b, 8) << i;
      }
      CloseDisplay(d);
    }
  }
}

// In every orientation and access mode the back buffer has the panel's layout, logical
// (0, 0) is the turned screen's top-left, and Flip puts the frame where the panel shows it.
class OrientationAndMode : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(OrientationAndMode, FramesLandOnThePanel) {
  const int o = std::get<0>(GetParam()), requested = std::get<1>(GetParam());
  Device dev(kQuietDevice);
  ASSERT_TRUE(dev.ok());
  if (o != 0) {
    ASSERT_EQ(dev.Ctl({"rotate", std::to_string(o)}).status, 0);
  }
  {
    DisplayEngine d;
    int mode = requested;
    ASSERT_EQ(InitDisplay(d, nullptr, &mode), 1);
    ASSERT_EQ(mode, requested);
    EXPECT_EQ(d.orientation, o);
    EXPECT_EQ(d.screenWidth, kPanelW);
    EXPECT_EQ(d.screenHeight, kPanelH);
    EXPECT_EQ(d.bufXStep, 2);
    EXPECT_EQ(d.bufYStep, 2 * kPanelW);
    const bool turned = o == 1 || o == 4;
    EXPECT_EQ(d.logicalWidth, turned ? kPanelH : kPanelW);
    EXPECT_EQ(d.logicalHeight, turned ? kPanelW : kPanelH);

    ClearScreen(d, 0);
    Surface s;
    ASSERT_EQ(CreateBlank(s, d, 2, 1, 0, 0, 0), 1);
    s.pixels[0] = 0xF800;
    s.pixels[1] = 0x07E0;
    EXPECT_EQ(BeginDraw(d), 1);
    DrawImage(s, d, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
    EXPECT_EQ(EndDraw(d), 1);
    EXPECT_EQ(Flip(d), 1);
    const std::vector<uint16_t> fb = ReadFrameBuffer(dev);
    ASSERT_EQ(fb.size(), (size_t)kPanelW * kPanelH);
    int x0 = 0, y0 = 0, x1 = 1, y1 = 0;  // physical pixels of logical (0, 0) and (1, 0)
    if (o == 1) x0 = 0, y0 = kPanelH - 1, x1 = 0, y1 = kPanelH - 2;
    if (o == 2) x0 = kPanelW - 1, y0 = kPanelH - 1, x1 = kPanelW - 2, y1 = kPanelH - 1;
    if (o == 4) x0 = kPanelW - 1, y0 = 0, x1 = kPanelW - 1, y1 = 1;
    EXPECT_EQ(fb[y0 * kPanelW + x0], 0xF800);
    EXPECT_EQ(fb[y1 * kPanelW + x1], 0x07E0);
    size_t lit = 0;
    for (uint16_t p : fb) lit += p != 0;
    EXPECT_EQ(lit, 2u);

    Surface shot;
    EXPECT_EQ(CaptureScreen(shot, d), 1);
    EXPECT_EQ(shot.width, kPanelW);
    EXPECT_EQ(shot.pixels[y0 * kPanelW + x0], 0xF800);
    CloseDisplay(d);
  }
}

// What a person sees (`phonesim ctl pixel`, the screenshot's view of the turned screen) has
// every raster operation's result at the logical position it was drawn at.
TEST_P(OrientationAndMode, ScreenShowsEachRasterOperationWhereItWasDrawn) {
  const int o = std::get<0>(GetParam()), requested = std::get<1>(GetParam());
  Device dev(kQuietDevice);
  ASSERT_TRUE(dev.ok());
  if (o != 0) {
    ASSERT_EQ(dev.Ctl({"rotate", std::to_string(o)}).status, 0);
  }
  DisplayEngine d;
  int mode = requested;
  ASSERT_EQ(InitDisplay(d, nullptr, &mode), 1);
  ClearScreen(d, 0);
  Surface plain, keyed, alpha;
  ASSERT_EQ(CreateBlank(plain, d, 4, 4, 0xFF, 0, 0), 1);  // white
  ASSERT_EQ(CreateBlank(keyed, d, 4, 4, 0, 0, 0), 1);
  for (int i = 1; i < 16; i++) keyed.pixels[i] = 0x07E0;  // green; pixel 0 is the black key
  ASSERT_EQ(CreateBlank(alpha, d, 4, 4, 0, 1, 32), 1);
  for (int i = 1; i < 16; i++) alpha.pixels[i] = 0x001F;  // blue
  alpha.alpha[2] = 0;
  DrawImage(plain, d, 10, 20, 0, 0, 0, 0, SRCCOPY, 32);
  DrawImage(keyed, d, 30, 20, 0, 0, 0, 0, RopColorKey, 32);
  DrawImage(alpha, d, 50, 20, 0, 0, 0, 0, RopPixelAlpha, 32);
  DrawImage(plain, d, 70, 20, 0, 0, 0, 0, RopBlend, 16);
  ASSERT_EQ(Flip(d), 1);
  auto shown = [&](int x, int y) {
    testsupport::CtlResult r = dev.Ctl({"pixel", std::to_string(x), std::to_string(y)});
    EXPECT_EQ(r.status, 0) << r.err;
    unsigned red = 0, green = 0, blue = 0;
    sscanf(r.out.c_str(), "%u %u %u", &red, &green, &blue);
    return (int)((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
  };
  EXPECT_EQ(shown(10, 20), 0xFFFF);
  EXPECT_EQ(shown(13, 23), 0xFFFF);
  EXPECT_EQ(shown(14, 23), 0);
  EXPECT_EQ(shown(30, 20), 0);  // the key colour is skipped
  EXPECT_EQ(shown(31, 20), 0x07E0);
  EXPECT_EQ(shown(50, 20), 0);  // key
  EXPECT_EQ(shown(51, 20), 0x001F);
  EXPECT_EQ(shown(52, 20), 0);  // alpha byte 0
  EXPECT_EQ(shown(70, 20), 0x7BEF);  // white half over black
  CloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(Panel, OrientationAndMode,
                         ::testing::Combine(::testing::Values(0, 1, 2, 4),
                                            ::testing::Values((int)RawBuffer, (int)DirectDraw)));

TEST(DisplayDevice, LostSurfaceIsRestoredAndSuspendedFlipShowsNothing) {
  Device dev(kQuietDevice);
  ASSERT_TRUE(dev.ok());
  DisplayEngine d;
  int mode = DirectDraw;
  ASSERT_EQ(InitDisplay(d, nullptr, &mode), 1);
  ASSERT_EQ(mode, DirectDraw);
  ClearScreen(d, 0x11);
  ASSERT_EQ(dev.Ctl({"display", "lose-surface"}).status, 0);
  EXPECT_EQ(Flip(d), 1);  // restored once, locked again
  EXPECT_EQ(ReadFrameBuffer(dev)[1234], 0x1111);

  EXPECT_EQ(SuspendDisplay(d), 1);
  ClearScreen(d, 0x22);
  EXPECT_EQ(Flip(d), 0);
  EXPECT_EQ(ReadFrameBuffer(dev)[1234], 0x1111);
  EXPECT_EQ(ResumeDisplay(d), 1);
  EXPECT_EQ(Flip(d), 1);
  EXPECT_EQ(ReadFrameBuffer(dev)[1234], 0x2222);
  CloseDisplay(d);
}

// The program holds the hardware keys while it is in front: GX.dll when the device has
// it, else AllKeys; suspension gives them back and resumption takes them again.
TEST(DisplayDevice, KeyGrabFollowsSuspendAndResume) {
  for (bool gx : {true, false}) {
    Device dev({"--shell", "0", "--gx", gx ? "1" : "0"});
    ASSERT_TRUE(dev.ok());
    const std::string via = gx ? "(GX)" : "(AllKeys)";
    DisplayEngine d;
    int mode = RawBuffer;
    ASSERT_EQ(InitDisplay(d, nullptr, &mode), 1);
    EXPECT_EQ(d.gxLibrary != nullptr, gx);
    auto count = [&](const std::string& what) {
      int n = 0;
      for (const std::string& line : dev.EventLines())
        if (line.find(what) != std::string::npos && line.find(via) != std::string::npos) n++;
      return n;
    };
    EXPECT_EQ(count("keys grabbed"), 1);
    SuspendDisplay(d);
    EXPECT_EQ(count("keys released"), 1);
    ResumeDisplay(d);
    EXPECT_EQ(count("keys grabbed"), 2);
    CloseDisplay(d);
    EXPECT_EQ(count("keys released"), 2);
    EXPECT_FALSE(IsDisplaySuspended(d));  // closing leaves the flag as it was
  }
}

}  // namespace
