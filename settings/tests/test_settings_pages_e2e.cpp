// A person editing options in ToviSettings.exe on the simulated phone with the real agent
// and lock screen, by stylus taps at the places the program logs: a switch, a spinner and
// a time format, saved, in the registry with their types, and in effect on the restarted
// lock screen; a greyed row that ignores taps until the switch it hangs on is on.
#include <gtest/gtest.h>

#include <string>

#include "e2e_fixture.h"

namespace {

using settingse2e::Bars;
using settingse2e::Point;
using settingse2e::Rows;
using settingse2e::SettingsE2E;
using testsupport::Eventually;

class SettingsPagesE2E : public SettingsE2E {
 protected:
  std::string LockLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovi.log"); }
};

TEST_F(SettingsPagesE2E, AnEditIsSavedWithItsTypeAndShownByTheRestartedLockScreen) {
  StartSuite();
  long lock = Pid("tovi.exe");
  ASSERT_EQ(GetByte(RegValue::Autostart), 1);
  ASSERT_EQ(GetByte(RegValue::OffLCD), 17);
  long pid = StartSettings();
  const Rows rows = ReadRows();
  ASSERT_GT(rows.height, 0);
  const int first = rows.firstLine();

  // General: the first switch, "Lock when device wakes up", off.
  OpenPage(rows, 0);
  Tap(rows.switchAt(first));
  Back();
  // Power: "Power Off in" (below the group caption and one row) one second up.
  OpenPage(rows, 1);
  Tap(rows.plusAt(first + rows.header + rows.height));
  Back();
  // Information: the time format (below the two-line date format) to its second preset.
  OpenPage(rows, 2);
  Tap(rows.plusAt(first + 2 * rows.height));
  Confirm(ReadBars().save);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();

  EXPECT_EQ(GetByte(RegValue::Autostart), 0);
  EXPECT_EQ(GetByte(RegValue::OffLCD), 18);
  DWORD type = 0;
  EXPECT_EQ(GetText(RegValue::TimeFormat, &type), "h':'mm tt");
  EXPECT_EQ(type, (DWORD)REG_SZ);
  // The agent is restarted and starts a new lock screen, which reads the new format.
  ASSERT_TRUE(Eventually([&] { return Pid("tovi.exe") != 0 && Pid("tovi.exe") != lock; }, 15)) << dev().EventsLog();
  EXPECT_TRUE(Eventually([&] { return LockLog().find("Time Format:h':'mm tt") != std::string::npos; }, 15))
      << LockLog();
}

TEST_F(SettingsPagesE2E, AGreyedRowIgnoresTapsUntilTheSwitchItHangsOnIsOn) {
  StartSuite();
  ASSERT_EQ(GetByte(RegValue::LockNotification), 0);
  long pid = StartSettings();
  const Rows rows = ReadRows();
  const int first = rows.firstLine();
  // General: two switches, the password row, the two-line Require Password, then "Lock
  // System Notification" and "Dismiss a Notification", which hangs on it.
  const int lockNotification = first + 3 * rows.height + 2 * rows.height;
  const int dismiss = lockNotification + rows.height;
  OpenPage(rows, 0);
  Tap(rows.switchAt(dismiss));
  Tap(rows.switchAt(lockNotification));
  Tap(rows.switchAt(dismiss));
  Confirm(ReadBars().save);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();
  EXPECT_EQ(GetByte(RegValue::LockNotification), 1);
  // Had the first tap switched it on, the second would have switched it off again.
  EXPECT_EQ(GetByte(RegValue::AutoDismissNotification), 1);
}

}  // namespace
