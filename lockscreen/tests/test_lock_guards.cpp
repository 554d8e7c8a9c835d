// The lock screen's guards inside the program, with the installed default skin on an
// in-memory display: a battery update on external power never starts the frame timer, a
// sync start does, and a missing "sliden.png" becomes an invisible stand-in track of the
// slider's length.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "lock_globals.h"
#include "lock_main.h"
#include "lock_timers.h"
#include "lock_wndproc.h"
#include "look_test_support.h"
#include "tovi_protocol.h"

namespace {

class LockGuardsInside : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    looktest::OpenPhone(1);
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    wcscpy_s(ClockPath, u"clock\\");
    ScreenState = ScreenNormal;
    NoSoftKey = 0;
    ShowBattery = 0;
    ChargingView = 0;
  }
};

// WM_UpdateBattery carries the external-power flag where the other messages carry the
// display-off flag: on external power (1) it updates the battery but leaves the frame
// timer alone; on battery (0) it wakes it. Plugging the charger in wakes it once, so the
// charging view starts on a still screen.
TEST_F(LockGuardsInside, BatteryUpdateOnExternalPowerDoesNotWakeTheFrameTimer) {
  ASSERT_FALSE(IsDisplaySuspended(Display));
  ASSERT_TRUE(OnAgentMessage(LockWnd, WM_UpdateBattery, 65, 0));
  KillAllTimer(0);
  ScreenTimerOn = 0;
  ASSERT_TRUE(OnAgentMessage(LockWnd, WM_UpdateBattery, 65, 1));  // plugged in
  EXPECT_EQ(ScreenTimerOn, 1);
  EXPECT_NE(ACOnline, 0);
  KillAllTimer(0);
  ScreenTimerOn = 0;
  ASSERT_TRUE(OnAgentMessage(LockWnd, WM_UpdateBattery, 64, 1));  // charging on
  EXPECT_EQ(ScreenTimerOn, 0);
  EXPECT_EQ(BatteryPercent, 64);
  ASSERT_TRUE(OnAgentMessage(LockWnd, WM_UpdateBattery, 63, 0));
  EXPECT_EQ(ScreenTimerOn, 1);
  EXPECT_EQ(BatteryPercent, 63);
  KillAllTimer(0);
}

// A sync that starts on a still screen, whose frame timer has stopped, starts it again so
// that the sync icon pulses; with the display off (lParam 1) it stays off.
TEST_F(LockGuardsInside, SyncStartWakesTheStoppedFrameTimer) {
  ASSERT_FALSE(IsDisplaySuspended(Display));
  ScreenTimerOn = 0;
  ASSERT_TRUE(OnAgentMessage(LockWnd, WM_CHANGE_ACTIVESYNC, 1, 1));
  EXPECT_EQ(ScreenTimerOn, 0);
  ASSERT_TRUE(OnAgentMessage(LockWnd, WM_CHANGE_ACTIVESYNC, 1, 0));
  EXPECT_EQ(ScreenTimerOn, 1);
  EXPECT_EQ(SyncActive, 1);
  KillAllTimer(0);
  SyncActive = 0;
}

TEST_F(LockGuardsInside, MissingTrackImageBecomesAnInvisibleTrackOfTheSlidersLength) {
  LoadLockGfx();
  const int installedW = SliderTrackImg.width, installedH = SliderTrackImg.height;
  ASSERT_GT(installedH, 1);  // the installed track is a real picture
  ASSERT_EQ(std::remove(dev().HostPath("\\Program Files\\Tovi\\gfx\\sliden.png").c_str()), 0);
  LoadLockGfx();
  ASSERT_EQ(SliderTrackImg.width, 202 << ScaleShift) << "installed " << installedW << "x" << installedH;
  ASSERT_EQ(SliderTrackImg.height, 1);
  ASSERT_EQ(SliderTrackImg.alphaBytes, (uint64_t)SliderTrackImg.width);
  for (int x = 0; x < SliderTrackImg.width; x++) ASSERT_EQ(SliderTrackImg.alpha[x], 0) << x;
}

}  // namespace
