// The lock screen's taps, keys, launchers and sounds on the simulated phone, with this test
// standing in for the agent: a tap on each unread icon and the slide open its program, the
// right key slides with DpadOn, a PIN that is due comes before the program, and the lock
// and unlock sounds play by the ringer's mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "cesound.h"
#include "lock_e2e_support.h"

namespace {

using locke2e::Eventually;
using locke2e::FakeAgent;

struct IconCase {
  const char* name;
  UINT counter;           // the counter's message to the lock screen
  const WCHAR* option;    // a one-byte option the kind needs to show, or null
  const char* logged;     // the lock screen's log line of the counter
  const char* expected;   // the events.log line of the program opened
};
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class LockInputE2e : public locke2e::ToviDeviceTest {
 protected:
  // The unread counter as the agent passes it on, then a tap on the only icon of the row.
  void TapTheOnlyIcon(UINT counter, const char* logged) {
    HWND tovi = FindWindowW(kToviClass, kToviTitle);
    ASSERT_TRUE(tovi);
    ASSERT_TRUE(PostMessageW(tovi, counter, 2, 0));
    ASSERT_TRUE(LogHas(std::string(logged) + " 2")) << ToviLog();
    int x, top, bottom, w;
    ASSERT_TRUE(ReadNotices(&x, &top, &bottom, &w)) << ToviLog();
    Press(x + w / 2, (top + bottom) / 2, 100);
    ASSERT_TRUE(LogHas("UnreadAction ")) << ToviLog();
  }
  void SetSounds() {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LockSound, u"\\Windows\\Chime.wav"), S_OK);
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::UnlockSound, u"\\Windows\\Click.wav"),
              S_OK);
  }
  // The shell's ringer mode: 0 ring, 1 vibrate, 2 silent.
  void SetRinger(DWORD mode) {
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::ShellOverrides, u"Mode", mode), S_OK);
  }
};

class UnreadIconE2e : public LockInputE2e, public ::testing::WithParamInterface<IconCase> {};

// Each kind's icon, tapped and then slid, opens its own program (no launcher slot set).
TEST_P(UnreadIconE2e, TheIconsTargetOpensItsProgram) {
  const IconCase& c = GetParam();
  if (c.option) SetByte(c.option, 1);
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\WebIS FlexMail 4", u"InstallDir", u"\\Windows"),
            S_OK);
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"Services\\Windows Live\\Paths", u"AppLauncher",
                              u"\\Windows\\wlmlaunch.exe"),
            S_OK);
  if (c.counter == WM_CHANGE_PHONEMISSEDCALLS) {
    ASSERT_EQ(dev().Ctl({"run", "\\Windows\\phone.exe"}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("MSCprog"));
  }
  FakeAgent agent;
  StartLocked(agent);
  TapTheOnlyIcon(c.counter, c.logged);
  DragKnobToTheEnd();
  EXPECT_TRUE(dev().WaitForEvent(c.expected, 15)) << dev().EventsLog() << ToviLog();
  // The agent hears of the unlock before the program starts.
  EXPECT_GE(agent.Count(WM_Unlocked), 1);
  EXPECT_EQ(agent.Count(WM_OpenMessage), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadIconE2e,
    ::testing::Values(
        IconCase{"Voicemail", WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD, nullptr,
                 "WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD", "cprog started"},
        IconCase{"MissedCalls", WM_CHANGE_PHONEMISSEDCALLS, nullptr, "WM_CHANGE_PHONEMISSEDCALLS",
                 "phone call log opened"},
        IconCase{"Sms", WM_CHANGE_MESSAGINGSMSUNREAD, nullptr, "WM_CHANGE_MESSAGINGSMSUNREAD",
                 "tmail started -service \"SMS\" -open \"inbox\""},
        IconCase{"Mms", WM_CHANGE_MESSAGINGMMSUNREAD, RegValue::ShowMMS, "WM_CHANGE_MESSAGINGMMSUNREAD",
                 "tmail started -service \"MMS\" -open \"inbox\""},
        IconCase{"FlexMail", WM_CHANGE_FLEXMAILUNREAD, nullptr, "WM_CHANGE_FLEXMAILUNREAD", "flexmail started"},
        IconCase{"WindowsLive", WM_CHANGE_WLMUNREAD, nullptr, "WM_CHANGE_WLMUNREAD", "wlmlaunch started"},
        IconCase{"Tasks", WM_CHANGE_TASKSACTIVE, RegValue::ShowTask, "WM_CHANGE_TASKSACTIVE", "tasks started"}),
    [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

// With a PIN due the slide asks for it first; only the right PIN opens the chosen program.
TEST_F(LockInputE2e, WithAPinDueTheProgramOpensAfterThePin) {
  StorePinLock(60);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  TapTheOnlyIcon(WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD, "WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD");
  DragKnobToTheEnd();
  ASSERT_TRUE(LogHas("PW Keys loading gfx")) << ToviLog();
  for (const char* k : {"1", "2", "3"}) ASSERT_EQ(dev().Ctl({"key", k}).status, 0) << k;
  EXPECT_FALSE(dev().WaitForEvent("cprog started", 1));
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  ASSERT_EQ(dev().Ctl({"key", "4"}).status, 0);
  EXPECT_TRUE(dev().WaitForEvent("cprog started", 15)) << dev().EventsLog() << ToviLog();
  EXPECT_EQ(agent.Count(WM_Unlocked), 1);
}

// Without DpadOn the right key does nothing on the lock screen.
TEST_F(LockInputE2e, WithoutDpadOnTheRightKeyDoesNotSlide) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"key", "RIGHT", "down"}).status, 0);
  EXPECT_FALSE(agent.WaitFor(WM_Unlocked, 1.5));
  ASSERT_EQ(dev().Ctl({"key", "RIGHT", "up"}).status, 0);
}

class DpadE2e : public LockInputE2e {
 protected:
  void SetUp() override {
    LockInputE2e::SetUp();
    if (HasFatalFailure()) return;
    SetByte(RegValue::DpadOn, 1);
  }
};

TEST_F(DpadE2e, HoldingTheRightKeyUnlocks) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"key", "RIGHT", "down"}).status, 0);
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked, 10)) << ToviLog();
  ASSERT_EQ(dev().Ctl({"key", "RIGHT", "up"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return !ToviVisible(); }));
}

// The lock sound never cuts a sound that plays (SND_NOSTOP), the unlock sound does; a
// silent ringer still plays both.
TEST_F(LockInputE2e, LockAndUnlockSoundsPlayAlsoWithASilentRinger) {
  SetSounds();
  SetRinger(2);
  FakeAgent agent;
  StartLocked(agent);
  EXPECT_TRUE(dev().WaitForEvent("sound play \\Windows\\Chime.wav flags=0x13")) << dev().EventsLog();
  DragKnobToTheEnd();
  EXPECT_TRUE(dev().WaitForEvent("sound play \\Windows\\Click.wav flags=0x3")) << dev().EventsLog();
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked));
}

TEST_F(LockInputE2e, TheLockSoundLeavesAPlayingSoundTheUnlockSoundCutsIt) {
  SetSounds();
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_TRUE(dev().WaitForEvent("sound play \\Windows\\Chime.wav flags=0x13")) << dev().EventsLog();
  ASSERT_TRUE(sndPlaySoundW(u"\\Windows\\Alarm1.wav", SND_ASYNC | SND_LOOP));
  ASSERT_TRUE(PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_PlayLockSound, 0, 0));
  EXPECT_TRUE(dev().WaitForEvent("sound busy, not played: \\Windows\\Chime.wav flags=0x13")) << dev().EventsLog();
  DragKnobToTheEnd();
  EXPECT_TRUE(dev().WaitForEvent("sound play \\Windows\\Click.wav flags=0x3")) << dev().EventsLog();
}

// On vibrate a short vibration stands in for each sound.
TEST_F(LockInputE2e, OnVibrateAShortVibrationInsteadOfTheSounds) {
  SetSounds();
  SetRinger(1);
  FakeAgent agent;
  StartLocked(agent);
  EXPECT_TRUE(agent.WaitForWParam(WM_Vibrate, 150)) << ToviLog();
  DragKnobToTheEnd();
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked));
  EXPECT_TRUE(Eventually([&] {
    int n = 0;
    for (const locke2e::Received& r : agent.Got()) n += r.msg == WM_Vibrate && r.wParam == 150;
    return n >= 2;
  }));
  EXPECT_EQ(dev().EventsLog().find("sound play"), std::string::npos) << dev().EventsLog();
}

TEST_F(LockInputE2e, AMissingSoundFilePlaysNothing) {
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LockSound, u"\\Windows\\Gone.wav"), S_OK);
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_TRUE(LogHas("Start & Hide=0")) << ToviLog();
  DragKnobToTheEnd();
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked));
  EXPECT_EQ(dev().EventsLog().find("sound "), std::string::npos) << dev().EventsLog();
}

}  // namespace
