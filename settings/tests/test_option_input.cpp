// Editing the rows by touch on a scripted page: the value steps of every kind, a held
// spinner stepping once a frame after 250 ms and no step more on release, greyed rows
// that take no tap, a switch that toggles only when the release stays on it, a preset a
// setting cannot take, and which menu row a point is on. No device: an in-memory display
// and the test's own clock for the holds.
#include <gtest/gtest.h>

#include "option_input.h"
#include "settings_globals.h"
#include "settings_store.h"
#include "settings_wndproc.h"
#include "value_choosers.h"

namespace {

// The page the tests tap: a header, a switch, a seconds spinner with a switch hanging on
// it, the country code, the vibration LED and a clock-folder chooser.
enum : int { RowHeader, RowSwitch, RowSeconds, RowHanging, RowCountry, RowLed, RowClock, RowCount };
constexpr int kPage = 1;
// Their hit-test lines (the walk starts at S(45)).
constexpr int kLineOf[RowCount] = {90, 130, 219, 308, 397, 486, 575};
constexpr int kSwitchX = 400, kMinusX = 290, kPlusX = 440;

class OptionInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitDisplayForTests(Display, 480, 800, 1, 0, nullptr), 1);
    ScaleShift = 1;
    ScreenWidth = 480;
    ScreenHeight = 800;
    RowHeight = 89;
    SizeMargin10 = 20;
    SizeHeader20 = 40;
    BarTop = 720;
    ListBottom = 712;
    CreateBlank(OnOffImg, Display, 240, 56, 0, 0, 0);
    CreateBlank(SpinnerZoneImg, Display, 112, 56, 0, 0, 0);
    SwitchWidth = 120;
    SpinnerWidth = 192;
    SpinnerZoneWidth = 56;
    SwitchX = 480 - SwitchWidth - 20;
    SpinnerX = 480 - SpinnerWidth - 20;
    HighestLed = 4;
    SettingsScreen = PageScreen;
    CurrentPage = kPage;
    ScrollOffset = 0;
    ScrollMin = -300;
    PenIsDown = SpinnerChanged = 0;
    PressedRow = kNoRow;
    SetInitialSettings(Settings);
    LoadPresetLists(nullptr);
    const BYTE kinds[RowCount] = {OPT_HEADER, OPT_SWITCH, OPT_SECONDS, OPT_SWITCH, OPT_COUNTRY, OPT_LED, OPT_CLOCKPATH};
    const BYTE deps[RowCount] = {0, 0, 0, RowSeconds + 1, 0, 0, 0};
    for (int r = 0; r < RowCount; r++) OptionTable.rows[kPage][r] = OptionRow{{}, kinds[r], 0, deps[r], 0};
    OptionTable.pages[kPage].rowCount = RowCount;
  }
  void TearDown() override { ReleaseDisplay(Display); }
  OptionRow& Row(int r) { return OptionTable.rows[kPage][r]; }
  void Down(int x, int y) {
    TouchDownX = x;
    TouchDownY = y;
    TouchDownTime = now_;
    PressedRow = kNoRow;
    PageRowsDown(x, y);
  }
  // The pen-up as the window takes it: no tap after a hold changed a value.
  void Up(int x, int y) { SettingsWndProc(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  DWORD now_ = 50000;
};

std::vector<int32_t> Steps(BYTE kind, int32_t from, bool plus, int count) {
  std::vector<int32_t> out;
  for (int i = 0; i < count; i++) out.push_back(from = StepValue(kind, from, plus));
  return out;
}

TEST_F(OptionInputTest, EachKindStepsAndStopsAsItsScaleSays) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(Steps(OPT_SECONDS, 0, true, 20), (V{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 30, 35, 40}));
  EXPECT_EQ(Steps(OPT_SECONDS, 40, true, 6), (V{45, 50, 55, 60, 60, 60}));
  EXPECT_EQ(Steps(OPT_SECONDS, 30, false, 14), (V{25, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8}));
  EXPECT_EQ(Steps(OPT_SECONDS, 7, false, 4), (V{6, 5, 0, 0}));
  EXPECT_EQ(Steps(OPT_MINUTES, 0, true, 13), (V{1, 2, 3, 4, 5, 10, 15, 20, 30, 40, 50, 60, 60}));
  EXPECT_EQ(Steps(OPT_MINUTES, 60, false, 10), (V{50, 40, 30, 20, 15, 10, 5, 4, 3, 2}));
  EXPECT_EQ(Steps(OPT_DAYS, 5, true, 12), (V{6, 7, 14, 21, 30, 40, 50, 60, 70, 80, 90, 100}));
  EXPECT_EQ(Steps(OPT_DAYS, 100, true, 1), (V{100}));
  EXPECT_EQ(Steps(OPT_DAYS, 40, false, 6), (V{30, 21, 14, 7, 6, 5}));
  EXPECT_EQ(Steps(OPT_COUNTRY, 997, true, 3), (V{998, 1, 2}));
  EXPECT_EQ(Steps(OPT_COUNTRY, 2, false, 3), (V{1, 998, 997}));
  EXPECT_EQ(StepCountryHeld(5, false), 998);
  EXPECT_EQ(StepCountryHeld(995, true), 1);
  EXPECT_EQ(StepCountryHeld(500, true), 510);

  // The rest step by one between 0 and their cap; choices do not wrap.
  struct Cap {
    BYTE kind;
    int cap;
  } caps[] = {
      {OPT_CALLERID, 3},  {OPT_ANSWER, 2},   {OPT_BATTERY, 2},   {OPT_ACTION, 2},     {OPT_HPCLOSE, 2},
      {OPT_SHADOW, 2},    {OPT_ALIGN, 2},    {OPT_DATEFMT, 2},   {OPT_TIMEFMT, 2},    {OPT_APTTIMEFMT, 2},
      {OPT_APTDATEFMT, 2}, {OPT_TIME2FMT, 2}, {OPT_DELAYMS, 40},  {OPT_BOOTDELAY, 20}, {OPT_NUMBER10, 10},
      {OPT_COUNT6, 6},    {OPT_PWTIME, 6},   {OPT_LED, 4},       {OPT_ALPHA, 32},     {OPT_DISPLAYMODE, 1},
      {OPT_WEATHER, 7},   {OPT_CLOCKPATH, 5}, {OPT_CLOCK2PATH, 5},
  };
  for (const Cap& c : caps) {
    EXPECT_EQ(StepValue(c.kind, c.cap - 1, true), c.cap) << (int)c.kind;
    EXPECT_EQ(StepValue(c.kind, c.cap, true), c.cap) << (int)c.kind;
    EXPECT_EQ(StepValue(c.kind, 1, false), 0) << (int)c.kind;
    EXPECT_EQ(StepValue(c.kind, 0, false), 0) << (int)c.kind;
  }
}

TEST_F(OptionInputTest, AHeldSpinnerStepsOnceAFrameAfterAQuarterSecondAndNotOnRelease) {
  const int y = kLineOf[RowSeconds] + 20;
  Down(kPlusX, y);
  ASSERT_EQ(Row(RowSeconds).pressedPart, PressedRight);
  EXPECT_EQ(PenIsDown, 0) << "a pressed spinner is no drag";
  std::vector<int32_t> values;
  for (int tick = 1; tick <= 20; tick++) {
    SpinnerChanged = SpinnerRepeatAt(now_ + 66 * tick);
    values.push_back(Row(RowSeconds).value);
  }
  // Nothing for the first three frames (198 ms), then a step on every frame.
  using V = std::vector<int32_t>;
  EXPECT_EQ(values, (V{0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25}));
  EXPECT_EQ(SpinnerChanged, 1);
  Up(kPlusX, y);
  EXPECT_EQ(Row(RowSeconds).value, 25);
  EXPECT_EQ(Row(RowSeconds).pressedPart, PressedNone);

  // A short tap steps once, on the release.
  Down(kMinusX, y);
  SpinnerChanged = SpinnerRepeatAt(now_ + 66);
  Up(kMinusX, y);
  EXPECT_EQ(Row(RowSeconds).value, 20);

  // The country code held on minus goes by ten and wraps; a chooser never repeats.
  Row(RowCountry).value = 5;
  Down(kMinusX, kLineOf[RowCountry] + 20);
  EXPECT_EQ(SpinnerRepeatAt(now_ + 300), 1);
  EXPECT_EQ(Row(RowCountry).value, 998);
  Row(RowCountry).pressedPart = PressedNone;
  Down(kPlusX, kLineOf[RowClock] + 20);
  ASSERT_EQ(Row(RowClock).pressedPart, PressedRight);
  EXPECT_EQ(SpinnerRepeatAt(now_ + 300), 0);
  EXPECT_EQ(Row(RowClock).value, 0);
}

TEST_F(OptionInputTest, AGreyedRowTakesNoTap) {
  const int y = kLineOf[RowHanging] + 20;
  // The seconds it hangs on are 0: greyed, so the press starts a drag instead.
  Down(kSwitchX, y);
  EXPECT_EQ(Row(RowHanging).pressedPart, PressedNone);
  EXPECT_EQ(PenIsDown, 1);
  Up(kSwitchX, y);
  EXPECT_EQ(Row(RowHanging).value, 0);
  Row(RowSeconds).value = 5;
  Down(kSwitchX, y);
  EXPECT_EQ(Row(RowHanging).pressedPart, PressedLeft);
  Up(kSwitchX, y);
  EXPECT_EQ(Row(RowHanging).value, 1);
}

TEST_F(OptionInputTest, ASwitchTogglesOnlyWhenTheReleaseStaysOnIt) {
  const int y = kLineOf[RowSwitch] + 20;
  Down(kSwitchX, y);
  Up(kSwitchX + 10, y + 10);
  EXPECT_EQ(Row(RowSwitch).value, 1);
  // Released S(15) away: no tap.
  Down(kSwitchX, y);
  Up(kSwitchX, y + 30);
  EXPECT_EQ(Row(RowSwitch).value, 1);
  // Pressed just beside the switch and released on it: nothing was armed.
  Down(SwitchX - 10, y);
  Up(SwitchX + 5, y);
  EXPECT_EQ(Row(RowSwitch).value, 1);
}

TEST_F(OptionInputTest, APresetTheSettingCannotTakeLeavesTheRow) {
  Row(RowClock).value = SelectClockPath(4);
  ASSERT_EQ(Row(RowClock).value, 4);
  const int y = kLineOf[RowClock] + 20;
  Down(kPlusX, y);
  Up(kPlusX, y);
  // The sixth folder preset is empty: the first clock stays in the fifth.
  EXPECT_EQ(Row(RowClock).value, 4);
  EXPECT_EQ(Utf16ToUtf8(Settings.ClockPath), "clockS\\");
  Down(kMinusX, y);
  Up(kMinusX, y);
  EXPECT_EQ(Row(RowClock).value, 3);
  EXPECT_EQ(Utf16ToUtf8(Settings.ClockPath), "clockD\\");
}

TEST_F(OptionInputTest, OnlyPointsOnTheMenuRowsAreRows) {
  struct Case {
    int offset, y, row;
  } cases[] = {
      {0, 79, -1},  // the title above the first row
      {0, 10, -1},
      {0, 80, 0},
      {0, 168, 0},
      {0, 169, 1},
      {0, 80 + 13 * 89 - 1, 12},
      {0, 80 + 13 * 89, -1},
      {-100, 0, 0},
      {-100, -21, -1},
  };
  for (const Case& c : cases) {
    ScrollOffset = c.offset;
    EXPECT_EQ(MenuRowAt(c.y), c.row) << c.offset << " " << c.y;
  }
}

}  // namespace
