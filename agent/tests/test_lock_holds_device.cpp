// The agent keeps a locked phone locked when its lock screen goes: killed, or closed for a
// settings refresh. The real agent and lock screen on the simulated phone, with a PIN due
// 60 seconds after the lock: each time a new lock screen is in front at once, locked, and
// the slide still asks for the PIN.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "agent_test_support.h"
#include "ce.h"
#include "device_fixture.h"
#include "pin_record.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

class LockHoldsDeviceTest : public agenttest::SuiteDeviceTest {
 protected:
  void SetUp() override {
    SuiteDeviceTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    agenttest::SetFlag(RegValue::PasswordLock, 1);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const BYTE pin[PIN_DIGITS] = {'1', '2', '3', '4'};
    PinRecord record;
    ASSERT_TRUE(MakePinRecord(pin, &record));
    RegSetValueExW(key, RegValue::SavedPassword, 0, REG_BINARY, record.bytes, record.size);
    DWORD sixty = 60;
    RegSetValueExW(key, RegValue::PasswordTime, 0, REG_DWORD, (const BYTE*)&sixty, 4);
    RegCloseKey(key);
    // Past the boot minute, so the agent starts the lock screen hidden and locks on a trigger.
    ASSERT_EQ(dev().Ctl({"clock", "advance", "61000"}).status, 0);
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  }
  // The pid of the lock screen's window, 0 when there is none.
  long ToviPid() {
    for (const std::vector<std::string>& f : dev().Windows())
      if (f.size() >= 6 && f[1] == "Tovi") return std::stol(f[5]);
    return 0;
  }
  bool ToviInFront() { return dev().Ctl({"foreground"}).out == "Tovi\n"; }
  // The agent started, then the backlight went off: locked, with the lock screen in front.
  void Lock() {
    ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
    ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
    ASSERT_TRUE(Eventually([&] { return ToviLog().find("Vigil Locked: 1") != std::string::npos; }, 15)) << ToviLog();
  }
  // Waits until a lock screen other than `old` is in front and has locked; returns how
  // long that took.
  double WaitForNewLockScreen(long old) {
    auto start = std::chrono::steady_clock::now();
    bool back = Eventually([&] { long pid = ToviPid(); return pid && pid != old && ToviInFront(); }, 15);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(back) << AgentLog();
    EXPECT_TRUE(Eventually([&] { return ToviLog().find("Vigil Locked: 1") != std::string::npos; }, 15)) << ToviLog();
    return seconds;
  }
  // The PIN is due (two minutes after the lock): the slide brings the pad, not an unlock.
  void ExpectThePinAsked() {
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:02:00"}).status, 0);
    int startX, endX, x, y, w, h;
    ASSERT_TRUE(Eventually([&] {
      std::string log = ToviLog();
      size_t at = log.rfind("Slider ");
      return at != std::string::npos &&
             sscanf(log.c_str() + at, "Slider %d..%d knob %d,%d %dx%d", &startX, &endX, &x, &y, &w, &h) == 6;
    })) << ToviLog();
    ASSERT_EQ(dev().Ctl({"drag", std::to_string(x + w / 2), std::to_string(y + h / 2), std::to_string(endX + w),
                         std::to_string(y + h / 2), "300"})
                  .status,
              0);
    EXPECT_TRUE(Eventually([&] { return ToviLog().find("PW Keys loading gfx") != std::string::npos; })) << ToviLog();
    EXPECT_EQ(AgentLog().find("Unlocked"), std::string::npos) << AgentLog();
  }
};

TEST_F(LockHoldsDeviceTest, AKilledLockScreenComesBackLocked) {
  Lock();
  if (HasFatalFailure()) return;
  long old = ToviPid();
  ASSERT_GT(old, 0);
  dev().AllowBadExit("tovi.exe");
  ASSERT_EQ(kill((pid_t)old, SIGKILL), 0);
  double took = WaitForNewLockScreen(old);
  RecordProperty("seconds_to_front", std::to_string(took));
  EXPECT_LT(took, 5.0);
  EXPECT_NE(AgentLog().find("Tovi ended while locked: starting it again"), std::string::npos) << AgentLog();
  ExpectThePinAsked();
}

TEST_F(LockHoldsDeviceTest, ASettingsRefreshWhileLockedRestartsItLocked) {
  Lock();
  if (HasFatalFailure()) return;
  long old = ToviPid();
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-post", "Vigil2", "0x802B", "0", "0"}).status, 0);
  double took = WaitForNewLockScreen(old);
  RecordProperty("seconds_to_front", std::to_string(took));
  EXPECT_LT(took, 5.0);
  EXPECT_NE(AgentLog().find("Settings refreshed while locked"), std::string::npos) << AgentLog();
  ExpectThePinAsked();
}

// Unlocked, the refresh restarts the lock screen hidden, as before.
TEST_F(LockHoldsDeviceTest, ASettingsRefreshWhileUnlockedRestartsItHidden) {
  ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
  long old = ToviPid();
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-post", "Vigil2", "0x802B", "0", "0"}).status, 0);
  ASSERT_TRUE(Eventually([&] { long pid = ToviPid(); return pid && pid != old; }, 15)) << dev().EventsLog();
  std::string events = dev().EventsLog();
  size_t first = events.find("tovi.exe\" \"-hide\"");
  ASSERT_NE(first, std::string::npos) << events;
  EXPECT_NE(events.find("tovi.exe\" \"-hide\"", first + 1), std::string::npos) << events;
  EXPECT_FALSE(ToviInFront());
}

}  // namespace
