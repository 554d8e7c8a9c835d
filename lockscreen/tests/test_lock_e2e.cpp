// The lock screen on the simulated phone, with this test standing in for the agent: its
// window "Vigil2" records what tovi.exe posts and sends to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

using locke2e::FakeAgent;
using locke2e::Knob;
using locke2e::Received;

constexpr WPARAM MsgSmsType = 0;

class LockE2E : public locke2e::ToviDeviceTest {
 protected:
  int ToviExits() {
    int n = 0;
    for (const std::string& line : dev().EventLines())
      n += line.find("exit") != std::string::npos && line.find("tovi.exe") != std::string::npos;
    return n;
  }
  // "LastLockTime" as stored: 8 bytes, read as the signed count (-1 when absent or not 8 bytes).
  int64_t StoredLockTime() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return -1;
    BYTE bytes[16];
    DWORD size = sizeof(bytes);
    LONG rc = RegQueryValueExW(key, RegValue::LastLockTime, nullptr, nullptr, bytes, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || size != 8) return -1;
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) v |= (uint64_t)bytes[i] << (8 * i);
    return (int64_t)v;
  }
};

TEST_F(LockE2E, StartReportsToTheAgent) {
  SetByte(RegValue::CallerID, 1);
  FakeAgent agent;
  StartLocked(agent);
  int battery = agent.IndexOf(WM_BroadcastBattery);
  int states = agent.IndexOf(WM_RequestStates);
  ASSERT_GE(battery, 0);
  ASSERT_GE(states, 0);
  EXPECT_LT(battery, states);
  Received r = agent.Got()[states];
  EXPECT_EQ(r.wParam, 480u);
  EXPECT_EQ(r.lParam, 800);
  EXPECT_GE(agent.IndexOf(WM_CallerReady), states);
  EXPECT_TRUE(ToviVisible());
  EXPECT_EQ(dev().Ctl({"foreground"}).out.substr(0, 4), "Tovi");
  // The version line names the suite's one version, as the agent's log and the first-run
  // box do.
  EXPECT_TRUE(LogHas("Tovi v2.04 0x")) << ToviLog();
}

// A call ringing at start: the caller screen takes the window, so no lock sequence runs.
TEST_F(LockE2E, RingingCallAtStartSkipsTheLock) {
  SetByte(RegValue::CallerID, 1);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::PhoneStatus, 0x10000), S_OK);
  FakeAgent agent;
  ASSERT_EQ(RunTovi(), 0);
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
  EXPECT_TRUE(agent.WaitFor(WM_CallerReady));
  EXPECT_TRUE(LogHas("PasswordTime"));  // start-up ran
  usleep(500 * 1000);
  EXPECT_EQ(agent.Count(WM_Locked), 0);
  EXPECT_EQ(ToviLog().find("Start & Hide"), std::string::npos);
  EXPECT_EQ(ToviLog().find("FadeInStart"), std::string::npos);
}

TEST_F(LockE2E, NoCallerReadyWithoutCallerID) {
  FakeAgent agent;
  StartLocked(agent);
  // A repeated lock comes after everything the start posted: once its WM_Locked is here,
  // a WM_CallerReady of the start would be too.
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_NE(tovi, nullptr);
  PostMessageW(tovi, WM_RepeatLock, 0, 0);
  ASSERT_TRUE(Eventually([&] { return agent.Count(WM_Locked) >= 2; })) << ToviLog();
  EXPECT_EQ(agent.Count(WM_CallerReady), 0);
}

TEST_F(LockE2E, SecondStartsForwardTheirCommandLine) {
  FakeAgent agent;
  StartLocked(agent);
  std::string firstPid = ToviRow()[5];

  ASSERT_EQ(RunTovi("-vc"), 0);
  EXPECT_TRUE(LogHas("WM_VolumeControl 1"));
  EXPECT_TRUE(LogHas("VolumeControl2Normal", 15));  // the overlay it opened closes by itself
  ASSERT_EQ(RunTovi("-po"), 0);
  EXPECT_TRUE(LogHas("WM_ShutDownScreen 0"));
  ASSERT_EQ(RunTovi("-hide"), 0);  // any other command line activates the running one
  EXPECT_TRUE(LogHas("WM_ACTIVATE 1 0x0 S=0"));
  EXPECT_TRUE(LogHas("WM_SETFOCUS 0(S=0)"));
  // Each second start ended at once; the first one still runs and is the only window.
  EXPECT_TRUE(Eventually([&] { return ToviExits() >= 3; }));
  EXPECT_EQ(ToviRow()[5], firstPid);
  EXPECT_TRUE(ToviVisible());
}

TEST_F(LockE2E, DragToTheEndUnlocks) {
  FakeAgent agent;
  StartLocked(agent);
  Knob k;
  ASSERT_TRUE(Eventually([&] { return ReadKnob(&k); })) << ToviLog();
  int grabX = k.x + k.w / 2, grabY = k.y + k.h / 2;
  Drag(grabX, grabY, k.endX + k.w, grabY);
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_TRUE(Eventually([&] { return !ToviVisible(); }));
  // Unlocked: the lock time is back to 0.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  BYTE bytes[16];
  DWORD size = sizeof(bytes), type = 0;
  ASSERT_EQ(RegQueryValueExW(key, RegValue::LastLockTime, nullptr, &type, bytes, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  ASSERT_EQ(size, 8u);
  for (DWORD i = 0; i < size; i++) EXPECT_EQ(bytes[i], 0) << i;
}

// The lock time is the first lock's: lock sequences that repeat while locked keep it.
TEST_F(LockE2E, RepeatedLockKeepsTheFirstLockTime) {
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  FakeAgent agent;
  StartLocked(agent);
  int64_t first = StoredLockTime();
  EXPECT_GE(first, 13442061600LL);  // 2026-12-18 10:00:00 local
  EXPECT_LT(first, 13442061600LL + 30);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:05:00"}).status, 0);
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  PostMessageW(tovi, WM_RepeatLock, 0, 0);
  int locks = agent.Count(WM_Locked);
  EXPECT_TRUE(Eventually([&] { return agent.Count(WM_Locked) > locks; })) << ToviLog();
  EXPECT_EQ(StoredLockTime(), first);
}

TEST_F(LockE2E, DragReleasedHalfWaySpringsBack) {
  FakeAgent agent;
  StartLocked(agent);
  Knob k;
  ASSERT_TRUE(Eventually([&] { return ReadKnob(&k); })) << ToviLog();
  int grabX = k.x + k.w / 2, grabY = k.y + k.h / 2;
  Drag(grabX, grabY, grabX + (k.endX - k.startX) / 2, grabY);
  // The spring-back runs on the frame timer; give it time, then the knob is in play again.
  dev().Ctl({"clock", "advance", "1000"});
  usleep(300 * 1000);
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  EXPECT_TRUE(ToviVisible());
  Drag(grabX, grabY, k.endX + k.w, grabY);
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
}

TEST_F(LockE2E, WithoutTheAgentStartsItAndExits) {
  // A stand-in agent program that creates no window, so the run is seen with its arguments.
  std::filesystem::copy_file(dev().HostPath("\\Windows\\probe.exe"),
                             dev().HostPath("\\Program Files\\Tovi\\Vigil2.exe"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(RunTovi(), 0);
  EXPECT_TRUE(dev().WaitForEvent("Tovi\\\\Vigil2.exe\" \"-show\"")) << dev().EventsLog();
  std::string events = dev().EventsLog();
  size_t at = events.find("Vigil2.exe");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(events.find("-show", at), std::string::npos) << events;
  EXPECT_NE(events.find("Program Files"), std::string::npos);
  EXPECT_TRUE(Eventually([&] { return ToviExits() >= 1; }));
  EXPECT_EQ(events.find("msgbox"), std::string::npos) << events;  // no box
}

TEST_F(LockE2E, MissingSkinImageShowsTheBoxAndClosesTheAgent) {
  std::remove(dev().HostPath("\\Program Files\\Tovi\\gfx\\topbar.png").c_str());
  FakeAgent agent;
  ASSERT_EQ(RunTovi(), 0);
  ASSERT_TRUE(dev().WaitForEvent("msgbox")) << dev().EventsLog();
  std::string events = dev().EventsLog();
  EXPECT_NE(events.find("is missed, please reinstall Tovi."), std::string::npos) << events;
  EXPECT_NE(events.find("topbar.png"), std::string::npos) << events;
  EXPECT_NE(events.find("title=\"Tovi\""), std::string::npos) << events;
  EXPECT_TRUE(agent.WaitFor(WM_CLOSE));
  EXPECT_TRUE(Eventually([&] { return ToviExits() >= 1; }, 30));
}

// "UnlockRunEXE" naming a missing file falls through to the home screen with Unlock2Home.
TEST_F(LockE2E, UnlockGoesHomeWhenTheUnlockProgramIsMissing) {
  SetByte(RegValue::Unlock2Home, 1);
  ASSERT_EQ(dev().Ctl({"reg", "set", "HKCU\\Software\\Kelo\\Tovi", "UnlockRunEXE", "sz", "\\Windows\\gone.exe"})
                .status,
            0);
  // A program was in front before the lock; without Unlock2Home the unlock would show it.
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-window", "App", "App"}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("DesktopExplorerWindow"));
  ASSERT_TRUE(dev().WaitForWindow("App"));
  ASSERT_EQ(dev().Ctl({"wait-foreground", "App"}).status, 0);
  FakeAgent agent;
  StartLocked(agent);
  Knob k;
  ASSERT_TRUE(Eventually([&] { return ReadKnob(&k); })) << ToviLog();
  Drag(k.x + k.w / 2, k.y + k.h / 2, k.endX + k.w, k.y + k.h / 2);
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_TRUE(Eventually([&] { return dev().Ctl({"foreground"}).out.find("DesktopExplorerWindow") == 0; }))
      << dev().Ctl({"windows"}).out << dev().EventsLog();
  EXPECT_EQ(dev().EventsLog().find("gone.exe\" \"\" pid"), std::string::npos);
}

// With "UnlockRunEXE" naming a program, the unlock starts it.
TEST_F(LockE2E, UnlockStartsTheUnlockProgram) {
  ASSERT_EQ(dev().Ctl({"reg", "set", "HKCU\\Software\\Kelo\\Tovi", "UnlockRunEXE", "sz", "\\Windows\\probe.exe"})
                .status,
            0);
  FakeAgent agent;
  StartLocked(agent);
  Knob k;
  ASSERT_TRUE(Eventually([&] { return ReadKnob(&k); })) << ToviLog();
  Drag(k.x + k.w / 2, k.y + k.h / 2, k.endX + k.w, k.y + k.h / 2);
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Windows\\\\probe.exe\"")) << dev().EventsLog();
}

// A reminder notice and a message notice at once: each popup timer repeats the lock on its
// own six ticks and then stops; neither keeps the other running.
TEST_F(LockE2E, PopupTimersEndEachOnItsOwn) {
  FakeAgent agent;
  StartLocked(agent);
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_NE(tovi, nullptr);
  auto repeats = [&] {
    std::string log = ToviLog();
    int n = 0;
    for (size_t at = log.find("FadeInStart 0"); at != std::string::npos; at = log.find("FadeInStart 0", at + 1)) n++;
    return n;
  };
  PostMessageW(tovi, WM_ShowNotification, 0, 0);  // repeats the lock only
  usleep(700 * 1000);
  PostMessageW(tovi, WM_ShowMessage, MsgSmsType, 0);
  EXPECT_TRUE(Eventually([&] { return repeats() >= 12; }, 10)) << repeats();
  usleep(1500 * 1000);
  EXPECT_EQ(repeats(), 12);
}

// The volume overlay opened over the shown lock never leaves the lock hidden when it closes.
TEST_F(LockE2E, VolumeOverlayOverTheLockReturnsToIt) {
  FakeAgent agent;
  StartLocked(agent);
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_NE(tovi, nullptr);
  PostMessageW(tovi, WM_VolumeControl, 1, 0);
  PostMessageW(tovi, WM_VolumeControl, 0, 0);
  ASSERT_TRUE(LogHas("WM_VolumeControl 0"));
  usleep(200 * 1000);  // the overlay closes on a 0 ms timer
  EXPECT_TRUE(ToviVisible());
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
}

// The PIN rule on the device: password lock on with a PIN and PasswordTime 60.
class PinE2E : public LockE2E {
 protected:
  void SetUp() override {
    LockE2E::SetUp();
    SetByte(RegValue::PasswordLock, 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const BYTE pin[4] = {'1', '2', '3', '4'};
    RegSetValueExW(key, RegValue::SavedPassword, 0, REG_BINARY, pin, 4);
    DWORD sixty = 60;
    RegSetValueExW(key, RegValue::PasswordTime, 0, REG_DWORD, (const BYTE*)&sixty, 4);
    RegCloseKey(key);
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  }
  // The pad opened (its keys are loaded last) and the lock stays: a round trip to the lock
  // screen after it proves that nothing of that unlock request is still to come.
  void ExpectPin(FakeAgent& agent) {
    ASSERT_TRUE(LogHas("PW Keys loading gfx")) << ToviLog();
    HWND tovi = FindWindowW(kToviClass, kToviTitle);
    ASSERT_NE(tovi, nullptr);
    SendMessageW(tovi, WM_NULL, 0, 0);
    EXPECT_EQ(agent.Count(WM_Unlocked), 0);
    EXPECT_TRUE(ToviVisible());
  }
};

TEST_F(PinE2E, NoPinWithinPasswordTime) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:30"}).status, 0);
  DragKnobToTheEnd();
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
}

TEST_F(PinE2E, PinAfterPasswordTime) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  DragKnobToTheEnd();
  ExpectPin(agent);
}

TEST_F(PinE2E, PinWhenTheClockWasSetBack) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T09:00:00"}).status, 0);
  DragKnobToTheEnd();
  ExpectPin(agent);
}

// A forced password lock makes the PIN due at once, however recent the lock.
TEST_F(PinE2E, ForcedPasswordLock) {
  FakeAgent agent;
  StartLocked(agent);
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_NE(tovi, nullptr);
  PostMessageW(tovi, WM_LOCK_PASSWORD, 0, 0);
  ASSERT_TRUE(LogHas("WM_LOCK_PASSWORD 1"));
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:05"}).status, 0);
  DragKnobToTheEnd();
  ExpectPin(agent);
}

}  // namespace
