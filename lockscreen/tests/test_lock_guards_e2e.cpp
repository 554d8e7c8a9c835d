// The lock screen's guards on the simulated phone, with this test standing in for the
// agent: messages that must change nothing in some states (start-up, the PIN pad, the
// caller screen, an orientation already taken) and the screen-off timers that must not
// turn the screen off (OffLCD 0, external power plugged after they were armed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "tovi_protocol.h"

namespace {

using locke2e::FakeAgent;
using testsupport::Eventually;

// The texts of tovi.log's lines, without their time and memory columns.
std::vector<std::string> LogTexts(const std::string& log) {
  std::vector<std::string> texts;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.rfind('\t');
    texts.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    start = end + 1;
  }
  return texts;
}

class LockGuards : public locke2e::ToviDeviceTest {
 protected:
  HWND Tovi() { return FindWindowW(kToviClass, kToviTitle); }
  // A sent message is handled after everything the lock screen was doing: what that work
  // was to post or send to the agent has arrived once this returns.
  void RoundTrip() { SendMessageW(Tovi(), WM_NULL, 0, 0); }
  // Lines the lock screen logged after the first `from` lines.
  std::vector<std::string> LogSince(size_t from) {
    std::vector<std::string> all = LogTexts(ToviLog());
    return std::vector<std::string>(all.begin() + (long)std::min(from, all.size()), all.end());
  }
  size_t LogLines() { return LogTexts(ToviLog()).size(); }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  int ScreenOffRequests(FakeAgent& agent) { return agent.Count(WM_OffDisplay) + agent.Count(WM_RequestPowerOff); }
  void AdvanceClock(int ms) { ASSERT_EQ(dev().Ctl({"clock", "advance", std::to_string(ms)}).status, 0); }
  // The agent's WM_Unlocked with either wParam, on the screen shown now: nothing comes back
  // to the agent, the unlock request does not even start (it logs "Last Sec" first, and
  // on the pad it would open the pad again), and the lock stays.
  void ExpectAgentUnlocksIgnored(FakeAgent& agent) {
    RoundTrip();
    size_t from = LogLines();
    for (WPARAM plugged : {0, 1}) {
      PostMessageW(Tovi(), WM_Unlocked, plugged, 0);
      RoundTrip();
    }
    EXPECT_EQ(agent.Count(WM_Unlocked), 0);
    std::vector<std::string> after = LogSince(from);
    EXPECT_FALSE(Has(after, "UNLOCK") || Has(after, "Last Sec") || Has(after, "PW loading gfx")) << ToviLog();
    EXPECT_TRUE(ToviVisible());
  }
};

// The window is shown during start-up, which activates and focuses it at once; both
// messages are logged and do nothing more while the start-up runs.
TEST_F(LockGuards, ActivationAndFocusDuringStartUpChangeNothing) {
  FakeAgent agent;
  StartLocked(agent);
  std::vector<std::string> lines = LogTexts(ToviLog());
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); i++)
      if (lines[i].find(text) == 0) return (long)i;
    return -1L;
  };
  long activate = at("WM_ACTIVATE"), loading = at("Start loading gfx");
  ASSERT_GE(activate, 0) << ToviLog();
  ASSERT_LT(activate, loading) << "the window is not activated during start-up here:\n" << ToviLog();
  std::vector<std::string> during(lines.begin() + activate, lines.begin() + loading);
  EXPECT_EQ(during, (std::vector<std::string>{"WM_ACTIVATE 1 0x0 S=0", "WM_SETFOCUS 0(S=0)"})) << ToviLog();
}

// The agent's WM_Unlocked unlocks the lock screen...
TEST_F(LockGuards, AgentUnlockUnlocksTheLockScreen) {
  FakeAgent agent;
  StartLocked(agent);
  PostMessageW(Tovi(), WM_Unlocked, 0, 0);
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_TRUE(LogHas("UNLOCK"));
}

// ...but not on the caller screen, where the call decides.
TEST_F(LockGuards, AgentUnlockIsIgnoredOnTheCallerScreen) {
  SetByte(RegValue::CallerID, 1);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingName, u"Ann Lee"), S_OK);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingNumber, u"5551234567"), S_OK);
  FakeAgent agent;
  StartLocked(agent);
  PostMessageW(Tovi(), WM_RunCaller, 0, 1);
  ASSERT_TRUE(LogHas("RunCaller: ")) << ToviLog();
  ExpectAgentUnlocksIgnored(agent);
}

// ...nor on the PIN pad, which only the right PIN leaves by unlocking.
TEST_F(LockGuards, AgentUnlockIsIgnoredOnThePinPad) {
  SetByte(RegValue::PasswordLock, 1);
  const BYTE pin[4] = {'1', '2', '3', '4'};
  SetBinary(RegValue::SavedPassword, pin, 4);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T11:00:00"}).status, 0);  // long past PasswordTime
  DragKnobToTheEnd();
  ASSERT_TRUE(LogHas("PW Keys loading gfx")) << ToviLog();
  ExpectAgentUnlocksIgnored(agent);
}

// A WM_SETTINGCHANGE that reports the orientation the lock screen already has does
// nothing; a real turn lays the screen out again.
TEST_F(LockGuards, SettingChangeWithTheSameOrientationDoesNothing) {
  FakeAgent agent;
  StartLocked(agent);
  for (int angle : {0, 1}) {
    if (angle == 1) {
      size_t from = LogLines();
      ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
      ASSERT_TRUE(Eventually([&] { return Has(LogSince(from), "CA 1"); })) << ToviLog();
      RoundTrip();
    }
    size_t from = LogLines();
    PostMessageW(Tovi(), WM_SETTINGCHANGE, 0, 0);
    RoundTrip();
    std::vector<std::string> after = LogSince(from);
    ASSERT_FALSE(after.empty()) << ToviLog();
    EXPECT_EQ(after.front(), "WM_SETTINGCHANGE (0): Angle=" + std::to_string(angle));
    EXPECT_EQ(after.size(), 1u) << "angle " << angle << ": " << after.back();
  }
}

// OffLCD 5 turns the screen off five seconds after the lock (the control); OffLCD and
// ACOffLCD 0 never do, however long the phone lies there.
TEST_F(LockGuards, OffLcdFiveTurnsTheScreenOff) {
  SetByte(RegValue::OffLCD, 5);
  SetByte(RegValue::ACOffLCD, 0);
  FakeAgent agent;
  StartLocked(agent);
  AdvanceClock(6000);
  EXPECT_TRUE(Eventually([&] { return ScreenOffRequests(agent) > 0; })) << ToviLog();
}

TEST_F(LockGuards, OffLcdZeroNeverTurnsTheScreenOff) {
  SetByte(RegValue::OffLCD, 0);
  SetByte(RegValue::ACOffLCD, 0);
  FakeAgent agent;
  StartLocked(agent);
  for (BYTE ac : {0, 1}) {
    PostMessageW(Tovi(), WM_UpdateBattery, 80, ac);
    AdvanceClock(600000);
    usleep(300 * 1000);
    RoundTrip();
  }
  EXPECT_EQ(ScreenOffRequests(agent), 0) << ToviLog();
  EXPECT_EQ(ToviLog().find("OFF_LCD_TIMER"), std::string::npos);
}

// On battery with OffLCD 5 and ACOffLCD 0, external power comes after the lock armed the
// timers: the battery timer still fires, but on external power it does nothing, and the
// screen stays on.
TEST_F(LockGuards, PowerPluggedAfterArmingKeepsTheScreenOn) {
  SetByte(RegValue::OffLCD, 5);
  SetByte(RegValue::ACOffLCD, 0);
  FakeAgent agent;
  StartLocked(agent);
  PostMessageW(Tovi(), WM_UpdateBattery, 80, 1);
  RoundTrip();
  AdvanceClock(6000);
  EXPECT_TRUE(LogHas("OFF_LCD_TIMER State=0 AC=1")) << ToviLog();
  RoundTrip();
  AdvanceClock(60000);
  usleep(300 * 1000);
  RoundTrip();
  EXPECT_EQ(ScreenOffRequests(agent), 0) << ToviLog();
  EXPECT_TRUE(ToviVisible());
}

}  // namespace
