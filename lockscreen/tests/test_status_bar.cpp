// The status bar from the phone's state values, set through phonesim: signal bars, the
// operator's name or logo (and names that must not become file paths), the battery bar and
// its colours, and which icons the row shows where.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "image_load.h"
#include "look_test_support.h"
#include "status_bar.h"
#include "status_icons.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DeviceTest;

// Drives the status bar code through phone state written to the device's registry by the control
// tool, then reads back the globals and images that code fills in. Tests write state values first
// and then call the reader under test, since a written value shows up only once a reader runs. The
// icon row is checked one stage further, by drawing a frame and looking for ink in its back
// buffer. Globals such as StatusIcons, CellDataType and DigitalBattery outlive a test, so setup or
// the test itself resets them.
class StatusBar : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    looktest::OpenPhone(1);
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    wcscpy_s(Texts.s_NoService, u"No Service");
    wcscpy_s(Texts.s_FlightMode, u"Flight Mode");
    TextColour = 0xFFFFFF;
    StatusIcons[4] = 0;
    CellDataType = 0;
  }
  void Set(const std::string& key, const std::string& value, const std::string& type, const std::string& data) {
    // A failed ASSERT here leaves only this helper; the calling test runs on with the old value.
    auto r = dev().Ctl({"reg", "set", key, value, type, data});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void SetPhone(const std::string& value, const std::string& type, const std::string& data) {
    Set("HKLM\\System\\State\\Phone", value, type, data);
  }
  // True when a and b hold the same picture.
  static bool SamePicture(const Surface& a, const Surface& b) {
    // Two empty surfaces do not count as equal, so a picture that failed to load cannot pass as a
    // match.
    if (a.width != b.width || a.height != b.height || !SurfaceHasPixels(a)) return false;
    // Pixels are 16 bits each, hence the factor 2, and rows are compared as one unbroken block.
    return memcmp(a.pixels, b.pixels, (size_t)a.width * a.height * 2) == 0;
  }
};

TEST_F(StatusBar, SignalBarsFromTheRawStrength) {
  const struct {
    int raw, bars;
  } cases[] = {{0, 0}, {14, 0}, {15, 1}, {35, 2}, {54, 2}, {55, 3}, {75, 4}, {95, 5}, {100, 5}, {251, 0}};
  for (const auto& c : cases) {
    SetPhone("Signal Strength Raw", "dword", std::to_string(c.raw));
    // The call returns the raw value and sets SignalBars as a side effect, so it has to come
    // before the bars are checked.
    EXPECT_EQ(GetSignalStrength(), (BYTE)c.raw);
    EXPECT_EQ(SignalBars, c.bars) << c.raw;
  }
}

TEST_F(StatusBar, OperatorNameIsTrimmedAndCutByTheDataIcon) {
  SetPhone("Status", "dword", "0");
  SetPhone("Current Operator Name", "sz", "  OperatorFifteen ");
  UpdateOperator();
  // The trimmed name has 15 characters; 10 are kept and the dots added. With a data connection
  // only 7 are kept.
  EXPECT_EQ(std::u16string(OperatorText), u"OperatorFi...");
  EXPECT_EQ(OperatorX, ScaleForDisplay(22));
  EXPECT_EQ(RadioOn, 1);
  EXPECT_GT(OperatorImg.width, 0);
  StatusIcons[4] = 7;  // a data connection takes room from the name
  UpdateOperator();
  EXPECT_EQ(std::u16string(OperatorText), u"Operato...");
  StatusIcons[4] = 0;
  // The icon is cleared first so that CellDataType alone must cause the shorter cut.
  CellDataType = 3;
  UpdateOperator();
  EXPECT_EQ(std::u16string(OperatorText), u"Operato...");
  CellDataType = 0;
  SetPhone("Current Operator Name", "sz", "Kelo Mobile");  // 11: fits
  UpdateOperator();
  EXPECT_EQ(std::u16string(OperatorText), u"Kelo Mobile");
}

TEST_F(StatusBar, NoOperatorNameShowsNoServiceWithoutBars) {
  SetPhone("Status", "dword", "0");
  dev().Ctl({"reg", "del", "HKLM\\System\\State\\Phone", "Current Operator Name"});
  UpdateOperator();
  EXPECT_EQ(std::u16string(OperatorText), u"No Service");
  // With no bars to its left, the text starts at ScaleUnit instead of the 22 units used beside
  // them.
  EXPECT_EQ(OperatorX, (int)ScaleUnit);
}

TEST_F(StatusBar, FlightModeShowsTheFlightSign) {
  SetPhone("Status", "dword", "0x10");
  // A name is set on purpose: the flight picture must win over it.
  SetPhone("Current Operator Name", "sz", "Kelo");
  UpdateOperator();
  EXPECT_EQ(RadioOn, 0);
  EXPECT_EQ(OperatorX, (int)ScaleUnit);
  Surface flight;
  ASSERT_TRUE(LoadSurface(flight, Display, u"\\Program Files\\Tovi\\gfx\\flight.png", 0, 0, 0, 0));
  EXPECT_TRUE(SamePicture(OperatorImg, flight));
}

TEST_F(StatusBar, OperatorLogoOnlyForNamesThatStayInTheOperatorFolder) {
  fs::path gfx = dev().HostPath("\\Program Files\\Tovi\\gfx");
  fs::create_directories(gfx / "operator");
  // The logo is a copy of flight.png, so one reference picture serves both the wanted match and
  // the names that try to reach flight.png itself.
  fs::copy_file(gfx / "flight.png", gfx / "operator" / "Kelo.png");
  Surface logo;
  ASSERT_TRUE(LoadSurface(logo, Display, u"\\Program Files\\Tovi\\gfx\\flight.png", 0, 0, 0, 0));
  SetPhone("Status", "dword", "0");
  SetPhone("Current Operator Name", "sz", "Kelo");
  UpdateOperator();
  EXPECT_TRUE(SamePicture(OperatorImg, logo)) << "a matching logo is shown instead of the name";
  // Each of these would reach gfx\flight.png through the operator folder.
  for (const char* name : {"..\\flight", "../flight", "..", "\\Program Files\\Tovi\\gfx\\flight", "C:flight"}) {
    SetPhone("Current Operator Name", "sz", name);
    UpdateOperator();
    EXPECT_FALSE(SamePicture(OperatorImg, logo)) << name;
    // The picture check alone would also pass on an empty image; the width shows that something
    // was still drawn for the name.
    EXPECT_GT(OperatorImg.width, 0) << name;
  }
  EXPECT_TRUE(IsSafeFileNamePart(u"Kelo Mobile"));
  EXPECT_TRUE(IsSafeFileNamePart(u"Dr. Who"));
  EXPECT_FALSE(IsSafeFileNamePart(u""));
  // Two dots in a row are refused even inside a name, while the single dot of "Dr. Who" is
  // accepted.
  EXPECT_FALSE(IsSafeFileNamePart(u"a..b"));
}

TEST_F(StatusBar, BatteryBarWidthAndColours) {
  looktest::SetDensity(0);
  EXPECT_EQ(BatteryBarWidth(100), 14);
  EXPECT_EQ(BatteryBarWidth(50), 7);
  EXPECT_EQ(BatteryBarWidth(0), 0);
  looktest::SetDensity(1);
  EXPECT_EQ(BatteryBarWidth(100), 28);
  DigitalBattery = 0;
  ShowBattery = 0;
  // On battery, 20 percent is still red and 21 is already grey-white. On external power the bar is
  // green, and at 100 percent an input of 1 leaves ACOnline at 2.
  const struct {
    int percent, ac;
    int r, g, b;
    int acAfter, pulse;
  } cases[] = {{20, 0, 230, 0, 0, 0, 29}, {21, 0, 230, 230, 230, 0, 29}, {50, 1, 0, 230, 20, 1, 32},
               {100, 1, 0, 230, 20, 2, 32}};
  for (const auto& c : cases) {
    UpdateBattery((BYTE)c.percent, (BYTE)c.ac);
    EXPECT_EQ(BatteryBrush.colour, MakeColor(Display, c.r, c.g, c.b)) << c.percent;
    EXPECT_EQ(ACOnline, c.acAfter) << c.percent;
    EXPECT_EQ(ChargePulse, c.pulse) << c.percent;
  }
  DigitalBattery = 1;
  UpdateBattery(57, 0);
  EXPECT_GT(BatteryTextImg.width, 0);
  DigitalBattery = 0;
}

// Columns of the top bar that hold anything but black.
static bool Inked(int x0, int x1) {
  // Any non-zero pixel counts as ink, so the buffer must have been cleared to 0 first. The range
  // includes x0 and excludes x1.
  for (int y = 0; y < ScaleForDisplay(16); y++)
    for (int x = x0; x < x1; x++)
      if (Display.backBuffer[y * Display.screenWidth + x] != 0) return true;
  return false;
}

TEST_F(StatusBar, IconsFromTheStatusReadersRightToLeftBeforeTheBattery) {
  Set("HKCU\\ControlPanel\\Notifications\\ShellOverrides", "Mode", "dword", "0");  // ring: icon 2
  Set("HKLM\\System\\State\\Hardware", "Bluetooth", "dword", "1");                   // icon 4
  Set("HKLM\\System\\State\\Hardware", "Wifi", "dword", "0");
  ReadStatusIcons();
  EXPECT_EQ(StatusIcons[0], 2);
  EXPECT_EQ(StatusIcons[1], 4);
  EXPECT_EQ(StatusIcons[2], 0);
  Surface system;
  ASSERT_TRUE(LoadSurface(system, Display, u"\\Program Files\\Tovi\\gfx\\system.png", 0, 0, 0, 0));
  CopyRegion(SystemImg, system, 0, 0, 0, 0, 0);
  sysWidth = 480;
  BatteryIconX = sysWidth - ScaleForDisplay(21);
  OperatorX = ScaleUnit;
  UnloadSurface(OperatorImg, 1);
  BatteryPercent = 0xFF;
  BeginDraw(Display);
  ClearScreen(Display, 0);
  DrawStatusIcons();
  EndDraw(Display);
  // Each left edge is the right neighbour's edge less the icon's width and a ScaleUnit gap.
  // Because bt is measured from ring, a change to the ringer's width moves both.
  int ring = BatteryIconX - ScaleForDisplay(18 + ScaleUnit);
  int bt = ring - ScaleForDisplay(13 + ScaleUnit);
  EXPECT_TRUE(Inked(ring, BatteryIconX)) << "the ringer is nearest the battery";
  EXPECT_TRUE(Inked(bt, ring)) << "Bluetooth before it";
  EXPECT_FALSE(Inked(ScaleForDisplay(40), bt)) << "no Wi-Fi or headset icon";
  UnloadSurface(SystemImg, 1);
}

}  // namespace
