// Stylus and keys on a running device: `ctl tap|down|move|up|drag` and `ctl key` reach the
// foreground window as the usual messages, with the right coordinates and key codes;
// keybd_event from a program goes the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "hw_probe.h"
#include "window_thread.h"

using hwtest::Log;
using hwtest::ProbeWindow;
using hwtest::PumpUntil;
using testsupport::Device;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dev_ = std::make_unique<Device>(std::vector<std::string>{"--shell", "0"});
    ASSERT_TRUE(dev_->ok());
    probe_ = std::make_unique<ProbeWindow>();
    ASSERT_NE(probe_->hwnd, nullptr);
    ASSERT_EQ(GetForegroundWindow(), probe_->hwnd);
  }
  void TearDown() override {
    probe_.reset();
    dev_.reset();
  }
  Device& dev() { return *dev_; }
  bool WaitFor(UINT msg, size_t n = 1) {
    return PumpUntil([&] { return hwtest::Count(msg) >= n; });
  }
  std::unique_ptr<Device> dev_;
  std::unique_ptr<ProbeWindow> probe_;
};

TEST_F(InputTest, TapArrivesWithItsPoint) {
  ASSERT_EQ(dev().Ctl({"tap", "123", "456"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].msg, (UINT)WM_LBUTTONDOWN);
  EXPECT_EQ(Log()[0].wParam, (WPARAM)MK_LBUTTON);
  EXPECT_EQ(LOWORD(Log()[0].lParam), 123);
  EXPECT_EQ(HIWORD(Log()[0].lParam), 456);
  EXPECT_EQ(Log()[1].msg, (UINT)WM_LBUTTONUP);
  EXPECT_EQ(LOWORD(Log()[1].lParam), 123);
  EXPECT_EQ(HIWORD(Log()[1].lParam), 456);
}

TEST_F(InputTest, DownMoveUpOneByOne) {
  ASSERT_EQ(dev().Ctl({"down", "5", "6"}).status, 0);
  ASSERT_EQ(dev().Ctl({"move", "7", "8"}).status, 0);
  ASSERT_EQ(dev().Ctl({"up", "9", "10"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[1].msg, (UINT)WM_MOUSEMOVE);
  EXPECT_EQ(Log()[1].lParam, MAKELPARAM(7, 8));
  EXPECT_EQ(Log()[2].lParam, MAKELPARAM(9, 10));
  EXPECT_EQ(dev().Ctl({"tap", "1"}).status, 2);
  EXPECT_EQ(dev().Ctl({"tap", "-1", "5"}).status, 2);
}

TEST_F(InputTest, DragIsARealGesture) {
  // The probe handles the moves while the gesture runs, so it sees when each arrives.
  int status = -1;
  std::thread drag([&] { status = dev().Ctl({"drag", "60", "700", "420", "710", "320"}).status; });
  bool up = WaitFor(WM_LBUTTONUP);
  drag.join();
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(up);
  ASSERT_GE(Log().size(), 10u);
  EXPECT_EQ(Log().front().msg, (UINT)WM_LBUTTONDOWN);
  EXPECT_EQ(Log().front().lParam, MAKELPARAM(60, 700));
  EXPECT_EQ(Log().back().msg, (UINT)WM_LBUTTONUP);
  EXPECT_EQ(Log().back().lParam, MAKELPARAM(420, 710));
  int lastX = 60;
  size_t moves = 0;
  for (size_t i = 1; i + 1 < Log().size(); i++) {
    ASSERT_EQ(Log()[i].msg, (UINT)WM_MOUSEMOVE);
    int x = LOWORD(Log()[i].lParam), y = HIWORD(Log()[i].lParam);
    EXPECT_GT(x, lastX) << "moves go one way";
    EXPECT_GE(y, 700);
    EXPECT_LE(y, 710);
    lastX = x;
    moves++;
  }
  EXPECT_EQ(lastX, 420);
  EXPECT_GE(moves, 10u);
  // The moves are spread over the gesture's time, not sent in one burst.
  EXPECT_GE(Log()[Log().size() - 2].tick - Log()[1].tick, 200u);
}

TEST_F(InputTest, KeysArriveWithTheDevicesCodes) {
  struct {
    const char* name;
    WPARAM vk;
  } keys[] = {{"UP", VK_UP},          {"DOWN", VK_DOWN},          {"LEFT", VK_LEFT},  {"RIGHT", VK_RIGHT},
              {"ACTION", VK_RETURN},  {"TSOFT1", 0x70},           {"TSOFT2", 0x71},   {"TALK", 0x72},
              {"END", 0x73},          {"VOLUP", 0x75},            {"VOLDOWN", 0x76},  {"0", '0'},
              {"9", '9'},             {"STAR", VK_TSTAR},         {"POUND", VK_TPOUND}};
  for (auto& k : keys) {
    Log().clear();
    ASSERT_EQ(dev().Ctl({"key", k.name}).status, 0) << k.name;
    ASSERT_TRUE(WaitFor(WM_KEYUP)) << k.name;
    ASSERT_EQ(Log().size(), 2u) << k.name;
    EXPECT_EQ(Log()[0].msg, (UINT)WM_KEYDOWN) << k.name;
    EXPECT_EQ(Log()[0].wParam, k.vk) << k.name;
    EXPECT_EQ(Log()[1].msg, (UINT)WM_KEYUP) << k.name;
    EXPECT_EQ(Log()[1].wParam, k.vk) << k.name;
    EXPECT_TRUE(Log()[1].lParam & 0x80000000) << "a release has the transition bit";
  }
  EXPECT_EQ(dev().Ctl({"key", "HOME"}).status, 2);
}

TEST_F(InputTest, KeybdEventGoesWhereHardwareKeysGo) {
  keybd_event(VK_TSOFT2, 0, 0, 0);
  keybd_event(VK_TSOFT2, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(WaitFor(WM_KEYUP));
  EXPECT_EQ(Log()[0].wParam, (WPARAM)VK_TSOFT2);
  EXPECT_EQ(Log()[0].msg, (UINT)WM_KEYDOWN);
  // A key that is not silent clicks; a silent one does not.
  EXPECT_TRUE(dev().WaitForEvent("sound key click"));
}

TEST_F(InputTest, ADarkDisplayTakesNoInputButThePowerKey) {
  ASSERT_EQ(dev().Ctl({"power", "display-off"}).status, 0);
  ASSERT_EQ(dev().Ctl({"tap", "10", "10"}).status, 0);
  ASSERT_EQ(dev().Ctl({"key", "ACTION"}).status, 0);
  PumpUntil([] { return false; }, 0.2);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(dev().WaitForEvent("ignored: the display is off"));
  // The power key lights it; the power key itself never reaches a window.
  ASSERT_EQ(dev().Ctl({"key", "POWER"}).status, 0);
  ASSERT_EQ(dev().Ctl({"tap", "10", "10"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  EXPECT_EQ(hwtest::Count(WM_KEYDOWN), 0u);
}

TEST_F(InputTest, ADimmedBacklightLightsAndTheTapStillArrives) {
  ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
  ASSERT_EQ(dev().Ctl({"tap", "10", "10"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  EXPECT_TRUE(dev().WaitForEvent("power 0x10000 on"));
}

TEST_F(InputTest, InputGoesToTheForegroundWindow) {
  ProbeWindow other(true, false);  // a second window: in front once made
  ASSERT_EQ(GetForegroundWindow(), other.hwnd);
  ASSERT_EQ(dev().Ctl({"tap", "1", "2"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  for (const hwtest::Received& r : Log()) EXPECT_EQ(r.hwnd, other.hwnd);
  ASSERT_TRUE(SetForegroundWindow(probe_->hwnd));
  PumpUntil([] { return false; }, 0.05);
  Log().clear();
  ASSERT_EQ(dev().Ctl({"tap", "3", "4"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  for (const hwtest::Received& r : Log()) EXPECT_EQ(r.hwnd, probe_->hwnd);
}

short X(LPARAM lp) { return (short)LOWORD(lp); }
short Y(LPARAM lp) { return (short)HIWORD(lp); }

// While a window holds the capture, the pen-down, every move and the pen-up go to it,
// in its own client coordinates, even far outside it; once released they go to the
// window in front again.
TEST_F(InputTest, TheCaptureWindowGetsTheStylusWhereverThePenIs) {
  HWND small = CreateWindowExW(0, u"HwProbe", u"small", WS_CHILD | WS_VISIBLE, 100, 200, 20, 20, probe_->hwnd,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(small);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetCapture(small), nullptr);
  EXPECT_EQ(GetCapture(), small);
  ASSERT_EQ(dev().Ctl({"down", "10", "20"}).status, 0);
  ASSERT_EQ(dev().Ctl({"move", "300", "400"}).status, 0);
  ASSERT_EQ(dev().Ctl({"up", "310", "410"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  ASSERT_EQ(Log().size(), 3u);
  const int want[3][2] = {{-90, -180}, {200, 200}, {210, 210}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Log()[i].hwnd, small) << i;
    EXPECT_EQ(X(Log()[i].lParam), want[i][0]) << i;
    EXPECT_EQ(Y(Log()[i].lParam), want[i][1]) << i;
  }
  // Passing the capture on tells the window that loses it who has it now.
  Log().clear();
  EXPECT_EQ(SetCapture(probe_->hwnd), small);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].msg, (UINT)WM_CAPTURECHANGED);
  EXPECT_EQ(Log()[0].hwnd, small);
  EXPECT_EQ((HWND)Log()[0].lParam, probe_->hwnd);
  EXPECT_TRUE(ReleaseCapture());
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].hwnd, probe_->hwnd);
  EXPECT_EQ(Log()[1].lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  Log().clear();
  ASSERT_EQ(dev().Ctl({"tap", "110", "205"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  for (const hwtest::Received& r : Log()) {
    EXPECT_EQ(r.hwnd, probe_->hwnd);
    EXPECT_EQ(X(r.lParam), 110);
  }
  DestroyWindow(small);
}

// The capture never keeps the stylus from the window in front: a window of another
// thread coming to the front ends it, and a thread cannot give it to another's window.
TEST_F(InputTest, AWindowComingToTheFrontEndsTheCapture) {
  testsupport::WindowThread other(u"CaptureOther", u"CaptureOther");
  EXPECT_EQ(SetCapture(other.hwnd()), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(SetCapture(probe_->hwnd), nullptr);
  ASSERT_EQ(GetCapture(), probe_->hwnd);
  ASSERT_TRUE(SetForegroundWindow(other.hwnd()));
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(hwtest::Count(WM_CAPTURECHANGED), 1u);
  EXPECT_EQ(Log()[0].lParam, 0);
  Log().clear();
  ASSERT_EQ(dev().Ctl({"tap", "5", "6"}).status, 0);
  ASSERT_TRUE(testsupport::Eventually([&] { return other.Count(WM_LBUTTONUP) == 1; }));
  PumpUntil([] { return false; }, 0.05);
  EXPECT_EQ(hwtest::Count(WM_LBUTTONDOWN) + hwtest::Count(WM_LBUTTONUP), 0u);
}

// A top-most window that covers the screen stays in front when another program's window
// is activated: that window takes the keys, but the stylus lands on what the screen shows,
// and a tap there activates the cover again.
TEST_F(InputTest, ATopMostCoverTakesTheStylusBackFromTheForeground) {
  ASSERT_TRUE(SetWindowPos(probe_->hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  ProbeWindow other(true, true);
  ASSERT_EQ(GetForegroundWindow(), other.hwnd);
  auto rows = dev().Windows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "HwProbe");  // front to back: the cover first
  EXPECT_EQ(rows[0][4], "0");        // ... though not the foreground window

  ASSERT_EQ(dev().Ctl({"key", "UP"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_KEYUP));
  for (const hwtest::Received& r : Log()) EXPECT_EQ(r.hwnd, other.hwnd);
  Log().clear();
  ASSERT_EQ(dev().Ctl({"tap", "30", "40"}).status, 0);
  ASSERT_TRUE(WaitFor(WM_LBUTTONUP));
  for (const hwtest::Received& r : Log()) EXPECT_EQ(r.hwnd, probe_->hwnd);
  EXPECT_EQ(GetForegroundWindow(), probe_->hwnd);
}

// Placed after a window of the top-most band, a window that is not top-most still stays
// behind every top-most one.
TEST_F(InputTest, AWindowThatIsNotTopMostNeverComesInFrontOfOne) {
  ProbeWindow a(true, false), b(true, false), plain(true, false);
  for (HWND h : {a.hwnd, b.hwnd})
    ASSERT_TRUE(SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  ASSERT_TRUE(SetWindowPos(plain.hwnd, a.hwnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  std::vector<HWND> order;
  for (HWND h = GetWindow(a.hwnd, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  auto at = [&](HWND h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
  EXPECT_LT(at(a.hwnd), at(plain.hwnd));
  EXPECT_LT(at(b.hwnd), at(plain.hwnd));
}

}  // namespace
