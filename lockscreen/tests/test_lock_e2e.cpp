// The lock screen on the simulated phone, with this test standing in for the agent: its
// window "Vigil2" records what tovi.exe posts and sends to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

using testsupport::Eventually;

struct Received {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// The agent's window, recording every suite message with its parameters.
class FakeAgent {
 public:
  FakeAgent()
      : window_(kVigil2Class, kVigil2Title, [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
          if (m >= WM_APP || m == WM_CLOSE) {
            std::lock_guard<std::mutex> lk(mu_);
            got_.push_back({m, w, l});
          }
          return false;
        }) {}
  std::vector<Received> Got() {
    std::lock_guard<std::mutex> lk(mu_);
    return got_;
  }
  int Count(UINT msg) {
    int n = 0;
    for (const Received& r : Got()) n += r.msg == msg;
    return n;
  }
  int IndexOf(UINT msg) {
    std::vector<Received> got = Got();
    for (size_t i = 0; i < got.size(); i++)
      if (got[i].msg == msg) return (int)i;
    return -1;
  }
  bool WaitFor(UINT msg, double seconds = 10) {
    return Eventually([&] { return Count(msg) > 0; }, seconds);
  }

 private:
  std::mutex mu_;
  std::vector<Received> got_;
  testsupport::WindowThread window_;
};

const char kToviPath[] = "\\Program Files\\Tovi\\tovi.exe";

class LockE2E : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    SetByte(RegValue::DebugOn, 1);
  }
  void SetByte(const WCHAR* name, BYTE v) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_BINARY, &v, 1);
    RegCloseKey(key);
  }
  int RunTovi(const std::string& args = "") {
    std::vector<std::string> cmd = {"run", kToviPath};
    if (!args.empty()) cmd.push_back(args);
    return dev().Ctl(cmd).status;
  }
  // The window row of `ctl windows` for class "Tovi": hwnd class title visible foreground pid.
  std::vector<std::string> ToviRow() {
    std::istringstream in(dev().Ctl({"windows"}).out);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::vector<std::string> f;
      std::string w;
      while (fields >> w) f.push_back(w);
      if (f.size() >= 6 && f[1] == "Tovi") return f;
    }
    return {};
  }
  bool ToviVisible() {
    auto row = ToviRow();
    return row.size() >= 6 && row[3] == "1";
  }
  // tovi.log (UTF-16LE on the device) as UTF-8.
  std::string ToviLog() {
    std::ifstream in(dev().HostPath("\\Program Files\\Tovi\\tovi.log"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string raw = ss.str();
    std::u16string text;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
      text.push_back((char16_t)((unsigned char)raw[i] | ((unsigned char)raw[i + 1] << 8)));
    return Utf16ToUtf8(text);
  }
  bool LogHas(const std::string& text, double seconds = 10) {
    return Eventually([&] { return ToviLog().find(text) != std::string::npos; }, seconds);
  }
  int ToviExits() {
    int n = 0;
    for (const std::string& line : dev().EventLines())
      n += line.find("exit") != std::string::npos && line.find("tovi.exe") != std::string::npos;
    return n;
  }
  // The slider as the lock screen laid it out (its DebugOn line).
  struct Knob {
    int startX = 0, endX = 0, x = 0, y = 0, w = 0, h = 0;
  };
  bool ReadKnob(Knob* k) {
    std::string log = ToviLog();
    size_t at = log.rfind("Slider ");
    if (at == std::string::npos) return false;
    return sscanf(log.c_str() + at, "Slider %d..%d knob %d,%d %dx%d", &k->startX, &k->endX, &k->x, &k->y, &k->w,
                  &k->h) == 6;
  }
  // Starts the lock screen shown, with the agent's window up, and waits for the lock.
  void StartLocked(FakeAgent& agent) {
    ASSERT_EQ(RunTovi(), 0);
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
    ASSERT_TRUE(agent.WaitFor(WM_Locked)) << ToviLog();
  }
  void Drag(int x1, int y1, int x2, int y2) {
    ASSERT_EQ(dev().Ctl({"drag", std::to_string(x1), std::to_string(y1), std::to_string(x2), std::to_string(y2),
                         "300"})
                  .status,
              0);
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
}

TEST_F(LockE2E, NoCallerReadyWithoutCallerID) {
  FakeAgent agent;
  StartLocked(agent);
  EXPECT_EQ(agent.Count(WM_CallerReady), 0);
}

TEST_F(LockE2E, SecondStartsForwardTheirCommandLine) {
  FakeAgent agent;
  StartLocked(agent);
  std::string firstPid = ToviRow()[5];

  ASSERT_EQ(RunTovi("-vc"), 0);
  EXPECT_TRUE(LogHas("StartVolumeControl not built"));
  ASSERT_EQ(RunTovi("-po"), 0);
  EXPECT_TRUE(LogHas("StartShutDown not built"));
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
  auto got = dev().Ctl({"reg", "get", "HKCU\\Software\\Kelo\\Tovi", "LastLockTime"});
  EXPECT_NE(got.out.find("00 00 00 00 00 00 00 00"), std::string::npos) << got.out;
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
  ASSERT_EQ(RunTovi(), 0);
  EXPECT_TRUE(dev().WaitForEvent("Vigil2.exe")) << dev().EventsLog();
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

// The volume overlay opened over the shown lock never leaves the lock hidden when it closes.
TEST_F(LockE2E, VolumeOverlayOverTheLockReturnsToIt) {
  FakeAgent agent;
  StartLocked(agent);
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_NE(tovi, nullptr);
  PostMessageW(tovi, WM_VolumeControl, 1, 0);
  PostMessageW(tovi, WM_VolumeControl, 0, 0);
  ASSERT_TRUE(LogHas("VolumeControl2Normal not built"));
  EXPECT_TRUE(ToviVisible());
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
}

}  // namespace
