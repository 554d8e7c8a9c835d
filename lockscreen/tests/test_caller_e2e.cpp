// The call screens on the simulated phone, with this test standing in for the agent (its
// window "Vigil2" records what tovi.exe posts to it) and for the phone application's
// in-call window (a "Dialog" with the caller-ID and elapsed-time children).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/tests/image_fixtures.h"
#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "display_engine.h"
#include "image_load.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

using testsupport::Eventually;

using locke2e::FakeAgent;

// The phone application's in-call window as the call screens read it: children found by
// class, their texts read by the daemon.
class FakePhoneWindow {
 public:
  FakePhoneWindow(const char16_t* callerInfo, const char16_t* elapsed) : dialog_(u"Dialog", u"Phone") {
    Register(u"MS_PHONE_CALLERIDINFO");
    Register(u"MS_PHONE_ELAPSEDTIME");
    // An unrelated child first: the walk must pass over it.
    Register(u"static");
    other_ = CreateWindowExW(0, u"static", u"x", WS_CHILD, 0, 0, 1, 1, dialog_.hwnd(), nullptr, nullptr, nullptr);
    if (callerInfo)
      info_ = CreateWindowExW(0, u"MS_PHONE_CALLERIDINFO", callerInfo, WS_CHILD, 0, 0, 1, 1, dialog_.hwnd(), nullptr,
                              nullptr, nullptr);
    if (elapsed)
      time_ = CreateWindowExW(0, u"MS_PHONE_ELAPSEDTIME", elapsed, WS_CHILD, 0, 0, 1, 1, dialog_.hwnd(), nullptr,
                              nullptr, nullptr);
  }
  ~FakePhoneWindow() {
    for (HWND h : {time_, info_, other_})
      if (h) DestroyWindow(h);
  }
  HWND hwnd() const { return dialog_.hwnd(); }

 private:
  static void Register(const char16_t* cls) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
  }
  testsupport::WindowThread dialog_;
  HWND other_ = nullptr, info_ = nullptr, time_ = nullptr;
};

class CallerE2E : public locke2e::ToviDeviceTest {
 protected:
  void SetUp() override {
    ToviDeviceTest::SetUp();
    if (HasFatalFailure()) return;
    SetByte(RegValue::CallerID, 2);
    SetByte(RegValue::Slide2Answer, 0);
    SetByte(RegValue::Slide2End, 0);
    SetByte(RegValue::SendBusySMS, 0);
    ASSERT_EQ(InitDisplayForTests(shots_, 480, 800, 1, 0, nullptr), 1);
    ASSERT_TRUE(SkinSize(u"sliden.png", &trackW_, &trackH_));
    ASSERT_TRUE(SkinSize(u"buttons.png", &buttonsW_, &buttonH_));
  }
  void Incoming(const char16_t* name, const char16_t* number) {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingName, name), S_OK);
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingNumber, number), S_OK);
  }
  bool SkinSize(const WCHAR* file, int* w, int* h) {
    WCHAR path[MAX_PATH];
    swprintf(path, MAX_PATH, u"\\Program Files\\Tovi\\gfx\\%s", file);
    Surface s;
    if (!LoadSurface(s, shots_, path, FitNone, 0, 0, 0)) return false;
    *w = s.width;
    *h = s.height;
    return true;
  }
  // The lock shown, and the knob as laid out (the shell's DebugOn line).
  void StartLocked(FakeAgent& agent) {
    ToviDeviceTest::StartLocked(agent);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Eventually([&] { return ReadKnob(); })) << ToviLog();
  }
  bool ReadKnob() {
    locke2e::Knob k;
    if (!ToviDeviceTest::ReadKnob(&k)) return false;
    startX_ = k.startX, endX_ = k.endX, knobX_ = k.x, knobY_ = k.y, knobW_ = k.w, knobH_ = k.h;
    return true;
  }
  // Posts a call to the lock window and waits until its screen has slid in.
  void RunCaller(HWND window, int kind) {
    HWND tovi = FindWindowW(kToviClass, kToviTitle);
    ASSERT_NE(tovi, nullptr);
    int before = RunCallerCount();
    PostMessageW(tovi, WM_RunCaller, (WPARAM)window, kind);
    ASSERT_TRUE(Eventually([&] { return RunCallerCount() > before; })) << ToviLog();
    usleep(800 * 1000);  // the slide-in is six frames of at least 50 ms
  }
  int RunCallerCount() {
    std::string log = ToviLog();
    int n = 0;
    for (size_t at = log.find("RunCaller: "); at != std::string::npos; at = log.find("RunCaller: ", at + 1)) n++;
    return n;
  }
  int SliderTrackX() const { return (480 - trackW_) / 2; }
  int SliderY() const { return 800 - 120 + (120 - trackH_) / 2; }
  // The screen as shown, decoded by the device's own imaging.
  bool Screenshot(Surface& s) {
    std::string host = dev().HostPath("\\shot.png");
    if (dev().Ctl({"screenshot", host}).status != 0) return false;
    return LoadSurface(s, shots_, u"\\shot.png", FitNone, 0, 0, 0) && s.width == 480;
  }
  static uint16_t At(const Surface& s, int x, int y) { return s.pixels[y * s.width + x]; }
  static bool NearWhite(uint16_t p) { return (p >> 11) > 24 && ((p >> 5) & 63) > 48 && (p & 31) > 24; }

  DisplayEngine shots_;
  int trackW_ = 0, trackH_ = 0, buttonsW_ = 0, buttonH_ = 0;
  int startX_ = 0, endX_ = 0, knobX_ = 0, knobY_ = 0, knobW_ = 0, knobH_ = 0;
};

// A picture of 200 x 200 pure green for a contact.
std::string GreenPicture(testsupport::Device& dev) {
  std::string path = dev.root() + "/green.png";
  return fixtures::WriteFile(path, fixtures::Png(200, 200, fixtures::Solid(200, 200, 0xFF00FF00), false)) ? path : "";
}

TEST_F(CallerE2E, ContactCallShowsPictureAndNameAndTheSliderAnswers) {
  SetByte(RegValue::Slide2Answer, 1);
  std::string picture = GreenPicture(dev());
  ASSERT_FALSE(picture.empty());
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann Lee", "+1 (555) 123-4567", picture}).status, 0);
  Incoming(u"Ann Lee", u"5551234567");
  FakeAgent agent;
  StartLocked(agent);
  Surface before;
  ASSERT_TRUE(Screenshot(before));
  RunCaller(nullptr, 1);
  Surface shot;
  ASSERT_TRUE(Screenshot(shot));
  // CallerID 2: the 120 x 120 thumbnail at the top right (x 480 - 120 - 10, y 40).
  uint16_t p = At(shot, 350 + 60, 40 + 60);
  EXPECT_GT((p >> 5) & 63, 56) << std::hex << p;
  EXPECT_LT(p >> 11, 4) << std::hex << p;
  EXPECT_NE(p, At(before, 410, 100));
  // The name line: white text left of the picture in the first caller row (y 44 on).
  int white = 0;
  for (int y = 44; y < 84; y++)
    for (int x = 10; x < 340; x++) white += NearWhite(At(shot, x, y));
  EXPECT_GT(white, 50) << "no name line drawn";
  // Slide the knob to the end: the agent is asked to answer.
  int grabX = knobX_ + knobW_ / 2, grabY = knobY_ + knobH_ / 2;
  ASSERT_EQ(dev().Ctl({"drag", std::to_string(grabX), std::to_string(grabY), std::to_string(endX_ + knobW_),
                       std::to_string(grabY), "300"})
                .status,
            0);
  EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TSOFT1)) << ToviLog();
}

TEST_F(CallerE2E, UnlockedCallShowsButtonsAndIgnorePostsTheKey) {
  SetByte(RegValue::Slide2Answer, 1);  // slide only for calls that came while locked
  Incoming(u"", u"2345678901");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(nullptr, 2);
  int fw = buttonsW_ / 4;
  Tap(480 - SliderTrackX() - fw + fw / 2, SliderY() + buttonH_ / 2);
  EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TSOFT2)) << ToviLog();
  // The agent ends the call: the screen closes and the window hides.
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_EndCaller, 0, 0);
  EXPECT_TRUE(LogHas("EndCaller: 0 R=0")) << ToviLog();
  EXPECT_TRUE(Eventually([&] { return !ToviVisible(); }));
}

TEST_F(CallerE2E, AnswerButtonAnswers) {
  Incoming(u"Bob", u"5550001111");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(nullptr, 1);
  int fw = buttonsW_ / 4;
  Tap(SliderTrackX() + fw / 2, SliderY() + buttonH_ / 2);
  EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TSOFT1)) << ToviLog();
}

TEST_F(CallerE2E, PhoneKeysAnswerAndEnd) {
  Incoming(u"Bob", u"5550001111");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(nullptr, 1);
  ASSERT_EQ(dev().Ctl({"key", "TALK"}).status, 0);
  EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TSOFT1)) << ToviLog();
  ASSERT_EQ(dev().Ctl({"key", "END"}).status, 0);
  EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TEND)) << ToviLog();
}

TEST_F(CallerE2E, IgnoredKnownCallerHandsTheBusySmsOn) {
  SetByte(RegValue::SendBusySMS, 1);
  Incoming(u"Bob", u"5550001111");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(nullptr, 2);
  ASSERT_EQ(dev().Ctl({"key", "TSOFT2"}).status, 0);
  ASSERT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TSOFT2)) << ToviLog();
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_EndCaller, 0, 0);
  EXPECT_TRUE(LogHas("EndCaller: 0 R=1")) << ToviLog();
  // 1.5 s later the prompt is opened over the application in front.
  EXPECT_TRUE(LogHas("Pt 10 at ", 10)) << ToviLog();
}

TEST_F(CallerE2E, CallEndedWhileLockedReturnsToTheLockScreen) {
  Incoming(u"Bob", u"5550001111");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(nullptr, 1);
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_EndCaller, 1, 0);
  ASSERT_TRUE(LogHas("EndCaller: 1 R=0")) << ToviLog();
  EXPECT_TRUE(LogHas("FadeInStart 1")) << ToviLog();
  EXPECT_TRUE(ToviVisible());
  // Back on the lock screen: the slider unlocks again.
  usleep(500 * 1000);
  int grabX = knobX_ + knobW_ / 2, grabY = knobY_ + knobH_ / 2;
  ASSERT_EQ(dev().Ctl({"drag", std::to_string(grabX), std::to_string(grabY), std::to_string(endX_ + knobW_),
                       std::to_string(grabY), "300"})
                .status,
            0);
  EXPECT_TRUE(Eventually([&] { return agent.Count(WM_Unlocked) > 0; })) << ToviLog();
}

// The two-way track: the knob rests in the middle; left answers, right ignores.
TEST_F(CallerE2E, TwoWaySliderAnswersLeftAndIgnoresRight) {
  SetByte(RegValue::Slide2Answer, 1);
  SetByte(RegValue::Slide2End, 1);
  Incoming(u"Bob", u"5550001111");
  for (WPARAM key : {(WPARAM)VK_TSOFT1, (WPARAM)VK_TSOFT2}) {
    FakeAgent agent;
    if (key == VK_TSOFT1) StartLocked(agent);
    RunCaller(nullptr, 1);
    int centreX = 240 - knobW_ / 2, y = knobY_ + knobH_ / 2;
    int to = key == VK_TSOFT1 ? 0 : std::min(479, endX_ + knobW_);
    ASSERT_EQ(dev().Ctl({"drag", std::to_string(centreX + knobW_ / 2), std::to_string(y), std::to_string(to),
                         std::to_string(y), "300"})
                  .status,
              0);
    EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, key)) << key << "\n" << ToviLog();
    PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_EndCaller, 1, 0);
    ASSERT_TRUE(LogHas("EndCaller: 1")) << ToviLog();
    usleep(800 * 1000);
  }
}

TEST_F(CallerE2E, UnknownCallerShowsTheSubstitutePicture) {
  SetByte(RegValue::SendBusySMS, 1);
  Incoming(u"", u"UnKnown");
  FakeAgent agent;
  StartLocked(agent);
  Surface before;
  ASSERT_TRUE(Screenshot(before));
  RunCaller(nullptr, 1);
  Surface shot;
  ASSERT_TRUE(Screenshot(shot));
  int differs = 0;
  for (int y = 40; y < 160; y += 4)
    for (int x = 350; x < 470; x += 4) differs += At(shot, x, y) != At(before, x, y);
  EXPECT_GT(differs, 100) << "the picture's box shows the wallpaper";
  // Ignoring an unknown caller offers no busy SMS, even with SendBusySMS on.
  ASSERT_EQ(dev().Ctl({"key", "TSOFT2"}).status, 0);
  EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TSOFT2)) << ToviLog();
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_EndCaller, 0, 0);
  EXPECT_TRUE(LogHas("EndCaller: 0 R=0")) << ToviLog();
}

// Pixels that differ between two shots in the rows y0 .. y1 left of the thumbnail.
int Changed(const Surface& a, const Surface& b, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < 340; x++) n += a.pixels[y * a.width + x] != b.pixels[y * b.width + x];
  return n;
}

TEST_F(CallerE2E, PhoneStateUpdatesRedrawTheCallerLines) {
  Incoming(u"Bob", u"5550001111");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(nullptr, 1);
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  auto shotAfter = [&](UINT msg, Surface& s) {
    PostMessageW(tovi, msg, 0, 0);
    usleep(400 * 1000);
    ASSERT_TRUE(Screenshot(s));
  };
  Surface a, b, c, d;
  ASSERT_TRUE(Screenshot(a));
  // No label in the phone's state: nothing changes.
  shotAfter(WM_CHANGE_CALLERPROPNAME, b);
  EXPECT_EQ(Changed(a, b, 40, 200), 0);
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::IncomingCallerPropName, u"mobile"),
            S_OK);
  shotAfter(WM_CHANGE_CALLERPROPNAME, c);
  EXPECT_GT(Changed(b, c, 40, 200), 50) << "no label beside the number";
  // A name without a number is not taken.
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::IncomingCallerName, u"Robert Smith"),
            S_OK);
  shotAfter(WM_CHANGE_CALLERNAME, d);
  EXPECT_EQ(Changed(c, d, 40, 200), 0);
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::IncomingCallerNumber, u"5559998888"),
            S_OK);
  shotAfter(WM_CHANGE_CALLERNAME, d);
  EXPECT_GT(Changed(c, d, 40, 90), 50) << "the name line was not redrawn";
}

TEST_F(CallerE2E, CallWaitingEndsTheCurrentCallAndAnswers) {
  Incoming(u"Carol", u"5550002222");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(nullptr, 3);
  int boxW = 0, boxH = 0;
  ASSERT_TRUE(SkinSize(u"buttonR.png", &boxW, &boxH));
  Tap(SliderTrackX() + boxW / 4, SliderY() + boxH / 2);
  EXPECT_TRUE(agent.WaitForWParam(WM_PhoneKey, VK_TEND)) << ToviLog();
}

TEST_F(CallerE2E, DialingScreenEndsTheCallAndClosesWhenItEnds) {
  FakePhoneWindow phone(u"Dave\r\n5550003333", u"0:00");
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(phone.hwnd(), 4);
  int boxW = 0, boxH = 0;
  ASSERT_TRUE(SkinSize(u"buttonD.png", &boxW, &boxH));
  Tap(SliderTrackX() + boxW / 4, SliderY() + boxH / 2);
  EXPECT_TRUE(agent.WaitForWParam(WM_PressDialogKey, VK_TEND)) << ToviLog();
  // The agent reports the end of the outgoing call with WM_EndCaller 0.
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_EndCaller, 0, 0);
  EXPECT_TRUE(LogHas("EndCaller: 0 R=0")) << ToviLog();
  EXPECT_TRUE(Eventually([&] { return !ToviVisible(); }));
}

TEST_F(CallerE2E, DialingWithoutCallerInfoOpensNothing) {
  FakePhoneWindow phone(nullptr, nullptr);
  FakeAgent agent;
  StartLocked(agent);
  RunCaller(phone.hwnd(), 4);
  EXPECT_TRUE(LogHas("LoadDialing: no caller info")) << ToviLog();
  // The lock screen is still the lock screen: its slider unlocks.
  int grabX = knobX_ + knobW_ / 2, grabY = knobY_ + knobH_ / 2;
  ASSERT_EQ(dev().Ctl({"drag", std::to_string(grabX), std::to_string(grabY), std::to_string(endX_ + knobW_),
                       std::to_string(grabY), "300"})
                .status,
            0);
  EXPECT_TRUE(Eventually([&] { return agent.Count(WM_Unlocked) > 0; })) << ToviLog();
}

TEST_F(CallerE2E, LastCallToastReadsTheElapsedTime) {
  FakePhoneWindow phone(u"Eve\r\n5550004444", u"1:23");
  FakeAgent agent;
  StartLocked(agent);
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_UpdateLastCall, (WPARAM)phone.hwnd(), 1);
  EXPECT_TRUE(LogHas("Last Elapsed (1:23)")) << ToviLog();
  EXPECT_TRUE(LogHas("Update Last Call")) << ToviLog();
  FakePhoneWindow silent(u"Eve\r\n5550004444", u"");
  PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_UpdateLastCall, (WPARAM)silent.hwnd(), 1);
  EXPECT_TRUE(LogHas("Last Elapsed ()")) << ToviLog();
}

}  // namespace
