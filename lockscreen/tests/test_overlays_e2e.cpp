// The lock screen's overlays on the simulated phone: the volume overlays over a program
// and over the lock screen, the power-off screen, the busy-SMS prompt after an ignored
// call and the emergency-call pad. Most tests stand in for the agent (a recording
// "Vigil2" window); those that need the agent's own work run the real one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

using locke2e::FakeAgent;
using testsupport::Eventually;

class OverlayE2E : public locke2e::ToviDeviceTest {
 protected:
  void SetUp() override {
    ToviDeviceTest::SetUp();
    if (HasFatalFailure()) return;
    SetByte(RegValue::VolumeControl, 1);
  }
  HWND Tovi() { return FindWindowW(kToviClass, kToviTitle); }
  std::string Foreground() { return dev().Ctl({"foreground"}).out; }
  bool InFront(const std::string& cls) {
    return Eventually([&] { return Foreground().rfind(cls, 0) == 0; });
  }
  // A program of its own in front, and the lock screen running hidden (the phone unlocked);
  // the agent's window is up first, so the lock screen starts no agent of its own.
  void AppInFrontOfHiddenLockScreen(FakeAgent&) {
    ASSERT_EQ(RunTovi("-hide"), 0);
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
    ASSERT_TRUE(LogHas("Slider ")) << ToviLog();
    ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-window", "App", "App"}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("App"));
    ASSERT_EQ(dev().Ctl({"wait-foreground", "App"}).status, 0);
    ASSERT_FALSE(ToviVisible());
  }
  void Key(const char* name, const char* how = nullptr) {
    std::vector<std::string> cmd = {"key", name};
    if (how) cmd.push_back(how);
    ASSERT_EQ(dev().Ctl(cmd).status, 0);
  }
  std::string Logs() { return "tovi.log:\n" + ToviLog() + "\nevents:\n" + dev().EventsLog(); }
  void SetShutDownProgram(const char* cePath) {
    ASSERT_EQ(dev().Ctl({"reg", "set", "HKCU\\Software\\Kelo\\Tovi", "ShutDownEXE", "sz", cePath}).status, 0);
  }
};

// ---- volume overlays ---------------------------------------------------------------------------

TEST_F(OverlayE2E, VolumeKeysChangeTheVolumeAndTheOverlayGivesTheFrontBack) {
  FakeAgent agent;
  AppInFrontOfHiddenLockScreen(agent);
  PostMessageW(Tovi(), WM_VolumeControl, 1, 0);  // the agent's keyboard hook saw a volume key
  ASSERT_TRUE(LogHas("Start Volume Control")) << Logs();
  EXPECT_TRUE(agent.WaitForWParam(WM_VolumeControl, 1));
  EXPECT_TRUE(InFront("Tovi")) << dev().Ctl({"windows"}).out;
  Key("VOLDOWN");
  EXPECT_TRUE(dev().WaitForEvent("sound volume 0xCCCCCCCC")) << Logs();
  Key("VOLDOWN");
  EXPECT_TRUE(dev().WaitForEvent("sound volume 0x99999999")) << Logs();
  Key("VOLUP");
  EXPECT_TRUE(dev().WaitForEvent("sound beep")) << Logs();
  // Three seconds after the last key the overlay closes and the program is in front again.
  EXPECT_TRUE(agent.WaitForWParam(WM_VolumeControl, 0, 15)) << Logs();
  EXPECT_TRUE(InFront("App")) << dev().Ctl({"windows"}).out;
  EXPECT_TRUE(Eventually([&] { return !ToviVisible(); })) << dev().Ctl({"windows"}).out;
  EXPECT_EQ(agent.Count(WM_Locked), 0);
}

TEST_F(OverlayE2E, TapsOnTheRingBarAndTheVibrateButton) {
  FakeAgent agent;
  AppInFrontOfHiddenLockScreen(agent);
  PostMessageW(Tovi(), WM_VolumeControl, 1, 0);
  ASSERT_TRUE(LogHas("VC bars ")) << Logs();
  std::string log = ToviLog();
  int left = 0, right = 0, mid = 0, top = 0, seg = 0, panelX = 0, buttonY = 0, buttonW = 0, buttonH = 0;
  ASSERT_EQ(sscanf(log.c_str() + log.rfind("VC bars "), "VC bars %d,%d %d top %d seg %d buttons %d,%d %dx%d", &left,
                   &right, &mid, &top, &seg, &panelX, &buttonY, &buttonW, &buttonH),
            9);
  // The ring bar's row 6 is level 3, played back as a sample with the wave volume restored.
  Tap(right + 4, top + 6 * seg + seg / 2);
  EXPECT_TRUE(Eventually([&] {
    DWORD level = 0;
    return SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\SoundCategories\\Ring", u"InitVol", &level)) &&
           level == 3;
  })) << Logs();
  EXPECT_TRUE(dev().WaitForEvent("sound volume 0x99999999")) << Logs();  // 3 x 13107
  EXPECT_TRUE(dev().WaitForEvent("sound volume 0xFFFFFFFF")) << Logs();
  // Vibrate: the profile turns to vibrate and the agent is asked for a short vibration.
  Tap(panelX + buttonW / 2, buttonY + buttonH / 2);
  EXPECT_TRUE(dev().WaitForEvent("sound profile vibrate")) << Logs();
  EXPECT_EQ(dev().Ctl({"sound", "profile"}).out, "vibrate\n");
  EXPECT_TRUE(agent.WaitForWParam(WM_Vibrate, 150));
}

TEST_F(OverlayE2E, InCallOverlaySetsThePhoneDevice) {
  FakeAgent agent;
  AppInFrontOfHiddenLockScreen(agent);
  PostMessageW(Tovi(), WM_IsTalking, 1, 0);
  // A phone device that cannot be opened: no overlay.
  ASSERT_EQ(dev().Ctl({"phonedev", "fail", "on"}).status, 0);
  PostMessageW(Tovi(), WM_VolumeControl, 1, 0);
  ASSERT_TRUE(LogHas("IC 3: ")) << Logs();
  usleep(300 * 1000);
  EXPECT_EQ(ToviLog().find("Start Volume Control"), std::string::npos);
  EXPECT_FALSE(ToviVisible());
  EXPECT_NE(dev().Ctl({"phonedev"}).out.find("open=0"), std::string::npos) << dev().Ctl({"phonedev"}).out;

  ASSERT_EQ(dev().Ctl({"phonedev", "fail", "off"}).status, 0);
  PostMessageW(Tovi(), WM_VolumeControl, 1, 0);
  ASSERT_TRUE(LogHas("Start Volume Control")) << Logs();
  EXPECT_TRUE(LogHas("IC Hook: 2")) << Logs();  // the speaker rests on its hook: its volume is used
  Key("VOLDOWN");
  EXPECT_TRUE(dev().WaitForEvent("phonedev speaker volume 0x4CCD")) << Logs();
  EXPECT_TRUE(dev().WaitForEvent("phonedev speaker gain 0x4CCD")) << Logs();
  Key("LEFT");  // no level key: nothing changes
  PostMessageW(Tovi(), WM_VolumeControl, 0, 0);  // the agent closes it at once
  EXPECT_TRUE(dev().WaitForEvent("phonedev close")) << Logs();
  EXPECT_TRUE(InFront("App"));
  EXPECT_NE(dev().Ctl({"phonedev"}).out.find("open=0"), std::string::npos) << dev().Ctl({"phonedev"}).out;
}

TEST_F(OverlayE2E, VolumeOverlayWhileLockedNeverUnlocks) {
  FakeAgent agent;
  StartLocked(agent);
  locke2e::Knob k;
  ASSERT_TRUE(Eventually([&] { return ReadKnob(&k); })) << ToviLog();
  ASSERT_EQ(RunTovi("-vc"), 0);
  ASSERT_TRUE(LogHas("Start Volume Control")) << Logs();
  ASSERT_TRUE(LogHas("VolumeControl2Normal", 15)) << Logs();
  usleep(500 * 1000);
  EXPECT_TRUE(ToviVisible()) << dev().Ctl({"windows"}).out;
  EXPECT_TRUE(InFront("Tovi"));
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  // Still the lock screen: its slider unlocks.
  Drag(k.x + k.w / 2, k.y + k.h / 2, k.endX + k.w, k.y + k.h / 2);
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked)) << Logs();
}

// ---- power-off screen ------------------------------------------------------------------------------

TEST_F(OverlayE2E, PowerOffCancelOverAProgramGivesItTheFront) {
  SetShutDownProgram("\\Windows\\probe.exe");
  FakeAgent agent;
  AppInFrontOfHiddenLockScreen(agent);
  ASSERT_EQ(RunTovi("-po"), 0);
  ASSERT_TRUE(LogHas("ShutDown cancel ")) << Logs();
  EXPECT_TRUE(agent.WaitForWParam(WM_ShutDownScreen, 0));
  EXPECT_TRUE(InFront("Tovi"));
  std::string log = ToviLog();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(sscanf(log.c_str() + log.rfind("ShutDown cancel "), "ShutDown cancel %d,%d %dx%d", &x, &y, &w, &h), 4);
  usleep(600 * 1000);  // the slide-in
  Tap(x + w / 2, y + h / 2);
  EXPECT_TRUE(agent.WaitForWParam(WM_ShutDownScreen, 1)) << Logs();
  EXPECT_TRUE(InFront("App")) << dev().Ctl({"windows"}).out;
  EXPECT_TRUE(Eventually([&] { return !ToviVisible(); }));
  EXPECT_EQ(agent.Count(WM_ShutDown), 0);
}

TEST_F(OverlayE2E, PowerOffNeedsAnExistingProgram) {
  SetShutDownProgram("\\Windows\\gone.exe");
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(RunTovi("-po"), 0);
  ASSERT_TRUE(LogHas("WM_ShutDownScreen 0")) << Logs();
  usleep(500 * 1000);
  EXPECT_EQ(agent.Count(WM_ShutDownScreen), 0);
  EXPECT_EQ(ToviLog().find("Start Load Shut Down"), std::string::npos);
}

// The agent's side: the configured program is started by itself, and a missing one is a box.
class AgentOverlayE2E : public OverlayE2E {
 protected:
  void StartAgent() {
    ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("Vigil2", "Vigil2"));
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi")) << Logs();
    ASSERT_TRUE(LogHas("Slider ")) << Logs();
    usleep(1000 * 1000);  // the lock screen's first report to the agent
  }
  std::string AgentLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\Vigil2.log"); }
  std::string Logs() { return OverlayE2E::Logs() + "\nVigil2.log:\n" + AgentLog(); }
};

TEST_F(AgentOverlayE2E, PowerOffSlideRunsThePowerOffProgram) {
  SetShutDownProgram("\\Windows\\probe.exe");
  StartAgent();
  ASSERT_EQ(RunTovi("-po"), 0);
  ASSERT_TRUE(LogHas("ShutDown cancel ")) << Logs();
  usleep(600 * 1000);
  locke2e::Knob k;
  ASSERT_TRUE(ReadKnob(&k)) << Logs();
  Drag(k.x + k.w / 2, k.y + k.h / 2, k.endX + k.w, k.y + k.h / 2);
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Windows\\\\probe.exe\"", 15)) << Logs();
}

TEST_F(AgentOverlayE2E, MissingPowerOffProgramShowsABox) {
  StartAgent();
  SetShutDownProgram("\\Windows\\gone.exe");
  // What the lock screen sends at the slider's end; it is answered before the box.
  SendMessageW(FindWindowW(kVigil2Class, kVigil2Title), WM_ShutDown, 0, 0);
  EXPECT_TRUE(dev().WaitForEvent("msgbox title=\"Vigil2\" text=\"Power-off program not found:")) << Logs();
  EXPECT_EQ(dev().EventsLog().find("gone.exe\" \"\" pid"), std::string::npos);
  ASSERT_EQ(dev().Ctl({"msgbox-answer", "OK"}).status, 0);
}

// ---- busy-SMS prompt ---------------------------------------------------------------------------------

TEST_F(AgentOverlayE2E, IgnoredCallOffersTheBusySmsAndSendStartsTheMessagingProgram) {
  SetByte(RegValue::CallerID, 2);
  SetByte(RegValue::Slide2Answer, 0);
  SetByte(RegValue::SendBusySMS, 1);
  StartAgent();
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550001111"}).status, 0);
  ASSERT_TRUE(LogHas("RunCaller: ", 15)) << Logs();
  usleep(800 * 1000);
  Key("TSOFT2");  // ignore
  ASSERT_TRUE(LogHas("Pt 10 at ", 15)) << Logs();
  std::string log = ToviLog();
  int x = 0, y = 0, w = 0, h = 0, send = 0, cancel = 0, by = 0, bw = 0, bh = 0;
  ASSERT_EQ(sscanf(log.c_str() + log.rfind("Pt 10 at "), "Pt 10 at %d,%d %dx%d send %d cancel %d buttons %d %dx%d", &x,
                   &y, &w, &h, &send, &cancel, &by, &bw, &bh),
            9);
  EXPECT_TRUE(InFront("Tovi"));
  Tap(send + bw / 2, by + bh / 2);
  EXPECT_TRUE(dev().WaitForEvent(
      "-service \\\"SMS\\\" -to \\\"5550001111\\\" -body \\\"I'm busy right now. I'll call you back later.\\\"", 15))
      << Logs();
  EXPECT_TRUE(LogHas("Pt Unloading gfx")) << Logs();
}

// ---- emergency-call pad -------------------------------------------------------------------------------

class EmergencyE2E : public OverlayE2E {
 protected:
  void SetUp() override {
    OverlayE2E::SetUp();
    if (HasFatalFailure()) return;
    StorePinLock(60);
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  }
  // The password pad up, then the emergency key.
  void OpenEmergencyPad(FakeAgent& agent) {
    StartLocked(agent);
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);  // the PIN is due
    DragKnobToTheEnd();
    ASSERT_TRUE(LogHas("PW Keys loading gfx")) << Logs();
    usleep(300 * 1000);
    Key("TALK");  // the emergency key of the password pad
    ASSERT_TRUE(LogHas("EC loading gfx")) << Logs();
    ASSERT_TRUE(agent.WaitForWParam(WM_EmergencyPad, 1));
    usleep(600 * 1000);  // the slide
  }
  void Type(const char* digits) {
    for (const char* p = digits; *p; p++) {
      char name[2] = {*p, 0};
      Key(name);
    }
  }
  std::u16string DialNumber() {
    WCHAR number[100] = {0};
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::DialNumber, number, 100))) return u"";
    return number;
  }
};

TEST_F(EmergencyE2E, DialsAnEmergencyNumberAndRefusesAnother) {
  FakeAgent agent;
  OpenEmergencyPad(agent);
  Type("5551234");
  Key("TALK");
  ASSERT_TRUE(LogHas("Validate EC 0")) << Logs();
  usleep(300 * 1000);
  EXPECT_EQ(agent.Count(WM_DialNumber), 0);
  EXPECT_EQ(DialNumber(), u"");
  // Back to the password pad (which leaves the pad's number behind) and in again.
  Key("END");
  ASSERT_TRUE(agent.WaitForWParam(WM_EmergencyPad, 0));
  usleep(600 * 1000);
  Key("TALK");
  ASSERT_TRUE(Eventually([&] { return agent.Count(WM_EmergencyPad) >= 3; })) << Logs();
  usleep(600 * 1000);
  Type("112");
  Key("TALK");
  ASSERT_TRUE(agent.WaitForWParam(WM_DialNumber, 0)) << Logs();
  EXPECT_EQ(DialNumber(), u"112");
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  EXPECT_TRUE(ToviVisible());
}

TEST_F(EmergencyE2E, FollowsTheCallAndSendsItsKeysToThePhone) {
  std::vector<WPARAM> keys;
  std::mutex mu;
  testsupport::WindowThread phone(kPhoneAppClass, u"Phone", [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_CPROG_DIALKEY) {
      std::lock_guard<std::mutex> lk(mu);
      keys.push_back(w);
    }
    return false;
  });
  FakeAgent agent;
  OpenEmergencyPad(agent);
  Type("112");
  Key("TALK");
  ASSERT_TRUE(agent.WaitForWParam(WM_DialNumber, 0)) << Logs();
  // Before the call: the keys were tones asked of the agent.
  EXPECT_EQ(agent.Count(WM_DTMFTone), 3);
  PostMessageW(Tovi(), WM_Dialing, 0, 0);
  PostMessageW(Tovi(), WM_CallChanged, 0, 0);
  ASSERT_TRUE(LogHas("SetOffLCD 0(AC=0)")) << Logs();
  usleep(300 * 1000);
  Type("5");
  Key("STAR");
  EXPECT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lk(mu);
    return keys.size() == 2 && keys[0] == u'5' && keys[1] == u'*';
  })) << Logs();
  Key("END");
  EXPECT_TRUE(agent.WaitForWParam(WM_DialNumber, 1)) << Logs();
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
}

// Both programs check the number: the agent dials only a number of the list, and only while
// the pad is open, whoever asks.
TEST_F(AgentOverlayE2E, AgentDialsOnlyAnEmergencyNumberWhileThePadIsOpen) {
  StartAgent();
  HWND agent = FindWindowW(kVigil2Class, kVigil2Title);
  auto dial = [&](const WCHAR* number) {
    ASSERT_TRUE(SUCCEEDED(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::DialNumber, number)));
    SendMessageW(agent, WM_DialNumber, 0, 0);
  };
  dial(u"112");  // the pad is not open
  SendMessageW(agent, WM_EmergencyPad, 1, 0);
  dial(u"5551234");
  EXPECT_NE(AgentLog().find("Dial refused: 5551234"), std::string::npos) << Logs();
  EXPECT_EQ(dev().Ctl({"call", "state"}).out, "");
  dial(u"112");
  EXPECT_TRUE(Eventually([&] { return dev().Ctl({"call", "state"}).out.find("\t112\t") != std::string::npos; }, 10))
      << dev().Ctl({"call", "state"}).out << Logs();
}

}  // namespace
