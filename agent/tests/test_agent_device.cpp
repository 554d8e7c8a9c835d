// The agent on a simulated phone, end to end: Vigil2.exe is started as the device starts
// programs, the power verbs drive it, and the lock screen's side is a probe program
// installed as tovi.exe, which records every message it gets. (The real lock screen is
// used in test_agent_lockscreen.cpp.)
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ce.h"
#include "agent_test_support.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace {

using testsupport::DeviceTest;
using testsupport::Eventually;

using agenttest::Hex;
using agenttest::InstallProbeAs;
using agenttest::kAgentPath;
using agenttest::kToviPath;
using agenttest::ReadHostFile;
using agenttest::SetFlag;

using agenttest::AgentDeviceTest;

TEST_F(AgentDeviceTest, StartsTheLockScreenHidden) {
  StartAgent();
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Program Files\\\\Tovi\\\\tovi.exe\" \"-hide\""));
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_NE(tovi, nullptr);
  EXPECT_FALSE(IsWindowVisible(tovi));
  EXPECT_TRUE(AgentLogged("Vigil2 v2.04"));
}

TEST_F(AgentDeviceTest, BacklightOffBringsTheLockScreenToTheFront) {
  StartAgent();
  ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
  EXPECT_TRUE(InFront("Tovi"));
  // The lock screen reports the lock; the agent answers with the state, then the unlock.
  PostMessageW(Agent(), WM_Locked, 0, 0);
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  SendMessageW(Agent(), WM_Unlocked, 0, 0);
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t0\t"));
}

TEST_F(AgentDeviceTest, DisplayOffAndPowerButtonLock) {
  StartAgent();
  ASSERT_EQ(dev().Ctl({"power", "display-off"}).status, 0);
  EXPECT_TRUE(InFront("Tovi"));
  // Hide it again and press the power key: the agent holds the unattended mode, so the
  // phone stays up with the display off and the lock screen is brought up in background.
  ShowWindow(FindWindowW(kToviClass, kToviTitle), SW_HIDE);
  ASSERT_EQ(dev().Ctl({"power", "display-on"}).status, 0);
  ASSERT_EQ(dev().Ctl({"power", "suspend"}).status, 0);
  EXPECT_TRUE(AgentLogged("BGAutoStart"));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_StopAllTimer) + "\t0\t1"));  // posted with LCDOff
  ASSERT_EQ(dev().Ctl({"power", "resume"}).status, 0);
  EXPECT_TRUE(AgentLogged("LCDOff=1"));
}

TEST_F(AgentDeviceTest, AnExceptionProgramInFrontKeepsTheLockScreenAway) {
  InstallProbeAs(dev(), "\\Program Files\\Web\\iexplore.exe", "-window IE IE");
  StartAgent();
  ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Web\\iexplore.exe"}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("IE"));
  SetForegroundWindow(FindWindowW(u"IE", nullptr));
  ASSERT_TRUE(InFront("IE"));
  ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
  EXPECT_TRUE(AgentLogged("iexplore.exe is running FG"));
  EXPECT_EQ(dev().Ctl({"foreground"}).out, "IE\n");
}

TEST_F(AgentDeviceTest, AClientGetsForwardedStatesUntilItLeaves) {
  StartAgent();
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-window", "ToviSettings", "ToviSettings", "-log",
                       "client.msgs"})
                .status,
            0);
  ASSERT_TRUE(dev().WaitForWindow("ToviSettings"));
  HWND client = FindWindowW(kSettingsClass, nullptr);
  auto clientMsgs = [&] { return ReadHostFile(dev().root() + "/client.msgs"); };
  auto clientGot = [&](const std::string& line) {
    return Eventually([&] { return clientMsgs().find(line) != std::string::npos; });
  };
  PostMessageW(Agent(), WM_RequestBattery, (WPARAM)client, 0);
  PostMessageW(Agent(), WM_AddClient, (WPARAM)client, 0);
  EXPECT_TRUE(clientGot("ToviSettings\t" + Hex(WM_UpdateBattery) + "\t"));
  ASSERT_EQ(dev().Ctl({"battery", "42"}).status, 0);
  EXPECT_TRUE(clientGot("ToviSettings\t" + Hex(WM_UpdateBattery) + "\t42\t"));
  PostMessageW(Agent(), WM_CHANGE_SN_WIFI, 3, 0);  // as the state watcher posts it
  EXPECT_TRUE(clientGot("ToviSettings\t" + Hex(WM_CHANGE_SN_WIFI) + "\t3\t0"));

  PostMessageW(Agent(), WM_RemoveClient, (WPARAM)client, 0);
  PostMessageW(Agent(), WM_CHANGE_SN_WIFI, 4, 0);
  ASSERT_EQ(dev().Ctl({"battery", "30"}).status, 0);
  // The lock screen still gets both; the client got neither.
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_CHANGE_SN_WIFI) + "\t4\t"));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_UpdateBattery) + "\t30\t"));
  EXPECT_EQ(clientMsgs().find(Hex(WM_CHANGE_SN_WIFI) + "\t4\t"), std::string::npos);
  EXPECT_EQ(clientMsgs().find(Hex(WM_UpdateBattery) + "\t30\t"), std::string::npos);
}

TEST_F(AgentDeviceTest, ASecondStartClosesBothAfterTheClosingBox) {
  StartAgent();
  ASSERT_EQ(dev().Ctl({"run", kAgentPath}).status, 0);
  EXPECT_TRUE(dev().WaitForEvent("msgbox title=\"Vigil2 Message\" text=\"Vigil2 & Tovi are closing...\""));
  EXPECT_TRUE(ToviGot("Tovi\tWM_CLOSE\t0\t0"));
  EXPECT_TRUE(Eventually([&] { return !Agent(); }, 15));
  EXPECT_TRUE(dev().WaitForEvent("exit \"\\\\Program Files\\\\Tovi\\\\tovi.exe\""));
  // The second start only forwarded: the running agent's log is whole.
  EXPECT_TRUE(AgentLogged("Vigil2 v2.04"));
  EXPECT_TRUE(AgentLogged("WM_DESTROY end"));
}

TEST_F(AgentDeviceTest, AKilledLockScreenIsStartedAgainAtTheNextLock) {
  StartAgent();
  PostMessageW(Agent(), WM_Locked, 0, 0);  // it dies while the phone is locked
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  DWORD pid = 0;
  GetWindowThreadProcessId(FindWindowW(kToviClass, kToviTitle), &pid);
  ASSERT_NE(pid, 0u);
  dev().AllowBadExit("tovi.exe");
  ASSERT_EQ(kill((pid_t)pid, SIGKILL), 0);
  ASSERT_TRUE(Eventually([&] { return FindWindowW(kToviClass, kToviTitle) == nullptr; }));
  ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
  // Not forced: started shown this time.
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Program Files\\\\Tovi\\\\tovi.exe\" \"\""));
  EXPECT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
}

TEST_F(AgentDeviceTest, ClosingWhileLockedGivesEverythingBack) {
  StartAgent();
  ASSERT_TRUE(dev().WaitForEvent("unattended mode held by pid"));
  PostMessageW(Agent(), WM_Locked, 0, 0);
  ASSERT_TRUE(dev().WaitForEvent("unattended mode released by pid"));
  SendMessageW(Agent(), WM_Unlocked, 0, 0);
  // Held again after the unlock; a sync starts, and the phone is locked again.
  ASSERT_TRUE(Eventually([&] { return Count(dev().EventsLog(), "unattended mode held by pid") == 2; }));
  PostMessageW(Agent(), WM_CHANGE_ACTIVESYNC, 1, 0);
  PostMessageW(Agent(), WM_Locked, 0, 0);
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  // The sync keeps the hold through the lock; closing the agent still gives it back.
  EXPECT_EQ(Count(dev().EventsLog(), "unattended mode released by pid"), 1u);
  ASSERT_EQ(dev().Ctl({"run", kAgentPath, "-nomsg"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return !Agent(); }, 15));
  EXPECT_TRUE(Eventually([&] { return Count(dev().EventsLog(), "unattended mode released by pid") == 2; }));
  EXPECT_TRUE(AgentLogged("Closing while locked: restoring"));
}

TEST_F(AgentDeviceTest, RefreshSettingRestartsTheLockScreenHidden) {
  StartAgent();
  SetFlag(u"BlankStart", 0);
  PostMessageW(Agent(), WM_RefreshSetting, 0, 0);
  EXPECT_TRUE(ToviGot("Tovi\tWM_CLOSE\t0\t0"));
  EXPECT_TRUE(Eventually([&] { return Count(dev().EventsLog(), "tovi.exe\" \"-hide\"") == 2; }));
  EXPECT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
  EXPECT_TRUE(AgentLogged("WM_RefreshSetting"));
}

// While locked the refresh unlocks nothing: the closed lock screen is started again shown.
TEST_F(AgentDeviceTest, RefreshSettingWhileLockedRestartsTheLockScreenShown) {
  StartAgent();
  PostMessageW(Agent(), WM_Locked, 0, 0);
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  PostMessageW(Agent(), WM_RefreshSetting, 0, 0);
  EXPECT_TRUE(ToviGot("Tovi\tWM_CLOSE\t0\t0"));
  EXPECT_TRUE(Eventually([&] { return Count(dev().EventsLog(), "tovi.exe\" \"\"") == 1; })) << dev().EventsLog();
  EXPECT_EQ(Count(dev().EventsLog(), "tovi.exe\" \"-hide\""), 1u);
  EXPECT_TRUE(AgentLogged("Settings refreshed while locked"));
}

TEST_F(AgentDeviceTest, ExternalPowerWhileLockedUnlocksAfterTheDelay) {
  StartAgent();
  PostMessageW(Agent(), WM_Locked, 0, 0);
  ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  ASSERT_EQ(dev().Ctl({"power", "ac-on"}).status, 0);
  EXPECT_TRUE(AgentLogged("Delay Unlock L=1 DU=1 PC=1"));
  ASSERT_EQ(dev().Ctl({"clock", "advance", "1500"}).status, 0);  // WakeUpDelayMS + 1000
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_Unlocked) + "\t1\t"));  // wParam: the charger was plugged
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_UpdateBattery) + "\t"));
}

TEST_F(AgentDeviceTest, ShowStartsLockedWithARunningLockScreen) {
  ASSERT_EQ(dev().Ctl({"run", kToviPath}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
  ShowWindow(FindWindowW(kToviClass, kToviTitle), SW_HIDE);
  ASSERT_EQ(dev().Ctl({"run", kAgentPath, "-show"}).status, 0);
  EXPECT_TRUE(InFront("Tovi"));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  EXPECT_EQ(Count(dev().EventsLog(), "tovi.exe\" \"-hide\""), 0u);
}

TEST_F(AgentDeviceTest, SoonAfterBootWithThePasswordLockItWaitsThenAsks) {
  SetFlag(u"PasswordLock", 1);
  ASSERT_EQ(dev().Ctl({"run", kAgentPath}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("Vigil2", "Vigil2"));
  ASSERT_TRUE(AgentLogged("Boot Tick"));
  EXPECT_EQ(FindWindowW(kToviClass, kToviTitle), nullptr);  // nothing before DelayBootUpMS
  EXPECT_EQ(Count(dev().EventsLog(), "tovi.exe"), 0u);
  ASSERT_EQ(dev().Ctl({"clock", "advance", "5000"}).status, 0);
  // Started shown, locked, and asked for the password once its window is there.
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Program Files\\\\Tovi\\\\tovi.exe\" \"\""));
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
  ASSERT_EQ(dev().Ctl({"clock", "advance", "2000"}).status, 0);
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_LOCK_PASSWORD) + "\t0\t"));
  EXPECT_TRUE(AgentLogged("Locked 0"));  // the agent took the locked state itself
}

}  // namespace
