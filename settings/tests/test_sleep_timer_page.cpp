// The sleep-timer page inside the settings window on a simulated phone: the row's text,
// the wheels settling and bouncing off their ends, Start storing the moment and telling
// the agent (or not, when nothing is chosen or the store refuses it), and a running timer
// cancelled from its row.
#include <gtest/gtest.h>

#include <cstring>

#include "list_scroll.h"
#include "option_table.h"
#include "page_build.h"
#include "settings_wndproc.h"
#include "store_test_util.h"
#include "window_fixture.h"

namespace {

using settingstest::SettingsWindowTest;
using settingstest::StandIn;

constexpr int64_t kSecond = 10000000;

class SleepTimerPageTest : public SettingsWindowTest {
 protected:
  void OpenMuzoPage() {
    CurrentPage = (BYTE)SleepTimerRowAt.page;
    ASSERT_EQ(BuildOptionPage(CurrentPage), 1);
    SettingsScreen = PageScreen;
  }
  // The option page is built first because the timer page slides back to it, and the tests then
  // read the timer's row there.
  void OpenTimerPage() {
    OpenMuzoPage();
    LoadTimerGfx();
    SettingsScreen = SleepTimerScreen;
  }
  // Writes the registry value and the program's own copy together, so a test can begin with a
  // timer running without going through Start.
  void SetStoredTimer(int64_t at) {
    storetest::SetRaw(RegValue::SleepTimer, REG_BINARY, &at, 8);
    memcpy(Settings.SleepTimer, &at, 8);
  }
  // A value that is not exactly 8 bytes reads as 0, which then fails the caller's range check.
  static int64_t StoredTicks(const storetest::Stored& s) {
    int64_t v = 0;
    if (s.bytes.size() == 8) memcpy(&v, s.bytes.data(), 8);
    return v;
  }
  // Start pressed and released on its button.
  void PressStart() {
    const int x = StartButtonX + 10, y = StartButtonY + 10;
    SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
};

TEST_F(SleepTimerPageTest, TheRowTellsTheTimeLeftInWholeUnits) {
  StartWindow();
  // Seconds are dropped from a minute upwards and a zero minute part is left out: 3630 s reads "in
  // 1 hour", 3719 s "in 1 hour 1 min". Less than a whole second, or a moment already past, gives
  // an empty text.
  const struct {
    int64_t remaining;
    const char* text;
  } cases[] = {
      {3600 * kSecond + 30 * kSecond, "in 1 hour"},
      {2 * 3600 * kSecond + 5 * 60 * kSecond, "in 2 hours 5 mins"},
      {3600 * kSecond + 60 * kSecond + 59 * kSecond, "in 1 hour 1 min"},
      {61 * kSecond, "in 1 min"},
      {2 * 60 * kSecond, "in 2 mins"},
      {59 * kSecond, "in 59 s"},
      {kSecond / 2, ""},
      {-5 * kSecond, ""},
  };
  for (const auto& c : cases) {
    WCHAR text[64];
    FormatSleepTimerText(c.remaining, text, 64);
    EXPECT_EQ(Utf16ToUtf8(text), c.text) << c.remaining;
  }
}

TEST_F(SleepTimerPageTest, TheRowShowsARunningTimerAndNothingOnceItHasPassed) {
  StartWindow();
  SetStoredTimer(LocalNowTicks() + 10 * 60 * kSecond + 30 * kSecond);
  RefreshSleepTimerRow();
  EXPECT_EQ(RowAt(SleepTimerRowAt).value, 1);
  EXPECT_GT(SleepTimerTextImg.width, 0);
  // The passed moment stays in the store; the refresh alone must clear both the switch and the
  // text image drawn for the earlier timer.
  SetStoredTimer(LocalNowTicks() - kSecond);
  RefreshSleepTimerRow();
  EXPECT_EQ(RowAt(SleepTimerRowAt).value, 0);
  EXPECT_EQ(SleepTimerTextImg.width, 0);
}

// Released where the finger left it, past 23: a whole number of values past (which the
// settling steps alone never move), or some pixels more or less.
TEST_F(SleepTimerPageTest, AWheelDraggedPastItsEndSettlesOnItInStepsOfThreeThenOne) {
  StartWindow();
  OpenTimerPage();
  const int lowest = -23 * WheelPitch;
  for (int past : {3 * WheelPitch, 3 * WheelPitch + 10, 7, WheelPitch}) {
    SCOPED_TRACE(past);
    HourOffset = lowest - past;
    PenIsDown = 0;
    std::vector<int> steps;
    int before = HourOffset;
    // The cap turns a wheel that never settles into a failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && HourOffset != lowest; i++) {
      SnapHourWheel();
      steps.push_back(HourOffset - before);
      before = HourOffset;
    }
    ASSERT_EQ(HourOffset, lowest);
    // Never further back than half a value past the end once settling.
    ASSERT_GE(steps.size(), 2u);
    // The first step is exempt, since it may be a jump that brings the wheel back to within half a
    // value of its end.
    for (size_t i = 1; i < steps.size(); i++) EXPECT_TRUE(steps[i] == 3 || steps[i] == 1) << i << " " << steps[i];
    // One more call on a settled wheel must not move it.
    SnapHourWheel();
    EXPECT_EQ(HourOffset, lowest);
    EXPECT_EQ(-HourOffset / WheelPitch, 23);
  }
  // The minute wheel was left alone.
  EXPECT_EQ(MinuteOffset, 0);
}

TEST_F(SleepTimerPageTest, AFlingPastTheLastMinuteBouncesAndStopsExactlyOnIt) {
  StartWindow();
  OpenTimerPage();
  const int lowest = -59 * WheelPitch;
  MinuteOffset = -57 * WheelPitch;
  // A touch that began near the right edge gives the fling to the minute wheel; the hour wheel
  // must still be at 0 afterwards.
  TouchDownX = ScreenWidth - 10;
  PenIsDown = 0;
  SpringBack = 0;
  // Only two values remain before 59, so a fling of 40 is sure to run over the end.
  FlingDistance = 40.0 * WheelPitch;
  FlingTime = 400;
  bool passed = false;
  for (int i = 0; i < 400 && (FlingDistance != 0.0 || MinuteOffset % WheelPitch != 0); i++) {
    FlingStep();
    // Noted during the run, because the final offset alone could not tell a bounce from a wheel
    // that simply stopped at its end.
    passed = passed || MinuteOffset < lowest;
  }
  EXPECT_TRUE(passed);
  EXPECT_EQ(MinuteOffset, lowest);
  EXPECT_EQ(HourOffset, 0);
}

TEST_F(SleepTimerPageTest, StartStoresTheMomentTellsTheAgentAndEnds) {
  StandIn agent(u"Vigil2");
  StartWindow();
  OpenTimerPage();
  HourOffset = -WheelPitch;
  MinuteOffset = -30 * WheelPitch;
  const int64_t before = LocalNowTicks();
  PressStart();
  const storetest::Stored stored = storetest::Get(RegValue::SleepTimer);
  ASSERT_TRUE(stored.present);
  EXPECT_EQ(stored.type, (DWORD)REG_BINARY);
  const int64_t at = StoredTicks(stored);
  // 1 hour 30 minutes is 5400 s, or 54,000,000,000 ticks. The clock was read before the press, so
  // the stored moment cannot be nearer than that; the 5 s above it allow for a slow run.
  EXPECT_GE(at - before, 54000000000LL);
  EXPECT_LT(at - before, 54000000000LL + 5 * kSecond);
  EXPECT_EQ(SleepTimerTicks(), at);
  EXPECT_TRUE(settingstest::Eventually([&] { return agent.Count(WM_ADD_SLEEPTIMER) == 1; }));
  EXPECT_EQ(Closing, 1);
}

// No StandIn is created here. The timer is still stored and shown in its row, but the window stays
// open instead of closing as it does when the agent is told.
TEST_F(SleepTimerPageTest, WithoutTheAgentTheTimerIsStoredAndThePageSlidesBack) {
  StartWindow();
  OpenTimerPage();
  MinuteOffset = -WheelPitch;
  PressStart();
  EXPECT_TRUE(storetest::Get(RegValue::SleepTimer).present);
  EXPECT_EQ(SettingsScreen, PageScreen);
  EXPECT_EQ(Closing, 0);
  EXPECT_EQ(RowAt(SleepTimerRowAt).value, 1);
}

TEST_F(SleepTimerPageTest, StartAtNoTimeStoresNothing) {
  StandIn agent(u"Vigil2");
  StartWindow();
  OpenTimerPage();
  // Both wheels still stand at 0, so there is no duration to store.
  PressStart();
  EXPECT_FALSE(storetest::Get(RegValue::SleepTimer).present);
  EXPECT_EQ(SleepTimerTicks(), 0);
  EXPECT_EQ(SettingsScreen, PageScreen);
  EXPECT_EQ(Closing, 0);
  // Gives a wrongly sent message time to arrive; a count read at once could be 0 merely because it
  // was early.
  Pump(0.1);
  EXPECT_EQ(agent.Count(WM_ADD_SLEEPTIMER), 0);
}

// The refusal is an argument the simulated phone is started with, so this case needs a fixture of
// its own. It names the one value SleepTimer.
class RefusedSleepTimerPageTest : public SleepTimerPageTest {
 protected:
  std::vector<std::string> StartArgs() const override {
    return {"--msgbox-ms", "20", "--reg-refuse", "HKCU\\Software\\Kelo\\Tovi\\SleepTimer"};
  }
};

// The store refuses the value: no timer runs, so none is shown and the agent hears nothing.
TEST_F(RefusedSleepTimerPageTest, ARefusedWriteLeavesNoTimerShown) {
  StandIn agent(u"Vigil2");
  StartWindow();
  OpenTimerPage();
  MinuteOffset = -5 * WheelPitch;
  PressStart();
  EXPECT_FALSE(storetest::Get(RegValue::SleepTimer).present);
  // The program's own copy has to be empty too, or the refresh below would show a timer that was
  // never stored.
  EXPECT_EQ(SleepTimerTicks(), 0);
  EXPECT_EQ(SettingsScreen, PageScreen);
  RefreshSleepTimerRow();
  EXPECT_EQ(RowAt(SleepTimerRowAt).value, 0);
  EXPECT_EQ(Closing, 0);
  Pump(0.1);
  EXPECT_EQ(agent.Count(WM_ADD_SLEEPTIMER), 0);
}

TEST_F(SleepTimerPageTest, TappingARunningTimersRowCancelsItAndTellsTheAgent) {
  StandIn agent(u"Vigil2");
  StartWindow();
  SetStoredTimer(LocalNowTicks() + 20 * 60 * kSecond);
  OpenMuzoPage();
  RefreshSleepTimerRow();
  ASSERT_EQ(RowAt(SleepTimerRowAt).value, 1);
  // The row's switch zone, held past 100 ms.
  int y = ScaleForDisplay(45);
  // Adds up the heights of the rows above, which differ by kind, so y ends at the top of the
  // timer's row.
  for (int r = 0; r < SleepTimerRowAt.row; r++) y += RowAdvance(OptionTable.rows[CurrentPage][r].kind);
  const int x = SwitchX + SwitchWidth / 2;
  SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y + 10));
  // Moves the phone's clock between press and release, so the hold counts as 150 ms without the
  // test waiting.
  ASSERT_EQ(dev().Ctl({"clock", "advance", "150"}).status, 0);
  SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y + 10));

  EXPECT_FALSE(storetest::Get(RegValue::SleepTimer).present);
  EXPECT_EQ(SleepTimerTicks(), 0);
  EXPECT_EQ(RowAt(SleepTimerRowAt).value, 0);
  EXPECT_EQ(SettingsScreen, PageScreen);
  // Cancelling sends the same message as starting does.
  EXPECT_TRUE(settingstest::Eventually([&] { return agent.Count(WM_ADD_SLEEPTIMER) == 1; }));
}

}  // namespace
