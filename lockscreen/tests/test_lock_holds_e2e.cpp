// A locked phone against other programs, on the simulated phone with this test standing in
// for the agent: close messages posted by another program, and another program taking the
// front. The lock screen stays (or is back) in front within a second and the PIN is still
// asked at the next slide.
#include <gtest/gtest.h>

#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "tovi_protocol.h"

namespace {

using locke2e::FakeAgent;
using testsupport::Eventually;

class LockHoldsE2E : public locke2e::PinLockTest {
 protected:
  int RunProbe(const std::vector<std::string>& args) {
    std::vector<std::string> cmd = {"run", "\\Windows\\probe.exe"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    return dev().Ctl(cmd).status;
  }
  bool ToviInFrontWithinASecond() { return dev().Ctl({"wait-foreground", "Tovi", "1"}).status == 0; }
  // The pad comes up at the next slide, and nothing told the agent the phone is unlocked.
  void ExpectThePinAsked(FakeAgent& agent) {
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
    DragKnobToTheEnd();
    EXPECT_TRUE(LogHas("PW Keys loading gfx")) << ToviLog();
    EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  }
};

TEST_F(LockHoldsE2E, CloseMessagesFromAnotherProgramAreRefused) {
  FakeAgent agent;
  StartLocked(agent);
  if (HasFatalFailure()) return;
  struct {
    const char* msg;
    const char* logged;
  } closes[] = {{"0x0010", "message 0x10 from pid"}, {"0x0002", "message 0x2 from pid"}, {"0x0012", "message 0x12 from pid"}};
  for (const auto& c : closes) {
    ASSERT_EQ(RunProbe({"-post", "Tovi", c.msg, "0", "0"}), 0);
    EXPECT_TRUE(LogHas(std::string("Locked: ") + c.logged)) << c.msg << "\n" << ToviLog();
    EXPECT_TRUE(ToviInFrontWithinASecond()) << c.msg;
  }
  EXPECT_TRUE(ToviVisible());
  ExpectThePinAsked(agent);
}

// The agent's own close (a restart of the lock screen) still works while locked; and an
// unlocked lock screen closes for anyone, as before.
TEST_F(LockHoldsE2E, TheAgentMayCloseItWhileLocked) {
  FakeAgent agent;
  StartLocked(agent);
  if (HasFatalFailure()) return;
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_NE(tovi, nullptr);
  ASSERT_TRUE(PostMessageW(tovi, WM_CLOSE, 0, 0));  // from this process: the agent's
  EXPECT_TRUE(Eventually([&] { return FindWindowW(kToviClass, kToviTitle) == nullptr; }));
}

TEST_F(LockHoldsE2E, AnUnlockedLockScreenClosesForAnyone) {
  FakeAgent agent;
  ASSERT_EQ(RunTovi("-hide"), 0);
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
  ASSERT_TRUE(LogHas("Start & Hide=1"));
  ASSERT_EQ(RunProbe({"-post", "Tovi", "0x0010", "0", "0"}), 0);
  EXPECT_TRUE(Eventually([&] { return FindWindowW(kToviClass, kToviTitle) == nullptr; })) << ToviLog();
}

// Any program started while locked takes the front for a moment only: the lock screen, or
// its PIN pad, takes it back, and the PIN typed afterwards reaches the pad.
TEST_F(LockHoldsE2E, AnotherProgramInFrontIsPushedBack) {
  FakeAgent agent;
  StartLocked(agent);
  if (HasFatalFailure()) return;
  ASSERT_EQ(RunProbe({}), 0);
  EXPECT_TRUE(LogHas("took the front, taken back")) << ToviLog();
  EXPECT_TRUE(ToviInFrontWithinASecond());

  ExpectThePinAsked(agent);
  if (HasFatalFailure()) return;
  ASSERT_EQ(RunProbe({"-window", "Other", "Other"}), 0);
  ASSERT_TRUE(dev().WaitForWindow("Other"));
  EXPECT_TRUE(ToviInFrontWithinASecond());
  for (const char* k : {"1", "2", "3", "4"}) ASSERT_EQ(dev().Ctl({"key", k}).status, 0) << k;
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
}

// Odd values in the store switch nothing off: a display mode out of range still opens a
// display, and a PIN flag stored as a DWORD still asks for the PIN.
TEST_F(LockHoldsE2E, OddStoredValuesStillLockWithThePin) {
  for (BYTE mode : {3, 0xFF}) {
    SetByte(RegValue::DisplayMode, mode);
    DWORD on = 1;
    SetBinary(RegValue::PasswordLock, (const BYTE*)&on, 4, REG_DWORD);
    FakeAgent agent;
    StartLocked(agent);
    if (HasFatalFailure()) return;
    EXPECT_EQ(ToviLog().find("The request is not supported"), std::string::npos) << (int)mode;
    ExpectThePinAsked(agent);
    HWND tovi = FindWindowW(kToviClass, kToviTitle);
    PostMessageW(tovi, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Eventually([&] { return FindWindowW(kToviClass, kToviTitle) == nullptr; }));
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  }
}

}  // namespace
