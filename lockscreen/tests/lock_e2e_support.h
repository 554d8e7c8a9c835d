// Shared by the lock screen's tests on the simulated phone: a stand-in for the agent's
// window, and a fixture that installs the suite with DebugOn and reads what tovi.exe
// logs and lays out.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "pin_record.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace locke2e {

using testsupport::Eventually;

inline const char kToviPath[] = "\\Program Files\\Tovi\\tovi.exe";

struct Received {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// The agent's window "Vigil2", recording every suite message (and WM_CLOSE) with its
// parameters.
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
  bool Locked() { return Count(WM_Locked) > 0; }
  bool WaitFor(UINT msg, double seconds = 10) {
    return Eventually([&] { return Count(msg) > 0; }, seconds);
  }
  // Waits for `msg` carrying `wParam`.
  bool WaitForWParam(UINT msg, WPARAM wParam, double seconds = 10) {
    return Eventually(
        [&] {
          for (const Received& r : Got())
            if (r.msg == msg && r.wParam == wParam) return true;
          return false;
        },
        seconds);
  }

 private:
  std::mutex mu_;
  std::vector<Received> got_;
  testsupport::WindowThread window_;
};

// The slider as the lock screen laid it out (its DebugOn line).
struct Knob {
  int startX = 0, endX = 0, x = 0, y = 0, w = 0, h = 0;
};

// tovi.log (UTF-16LE on the device) as UTF-8.
inline std::string ToviLog(const testsupport::Device& dev) {
  return dev.ReadUtf16File("\\Program Files\\Tovi\\tovi.log");
}

inline bool LogHas(const testsupport::Device& dev, const std::string& text, double seconds = 10) {
  return Eventually([&] { return ToviLog(dev).find(text) != std::string::npos; }, seconds);
}

inline bool ReadKnob(const testsupport::Device& dev, Knob* k) {
  std::string log = ToviLog(dev);
  size_t at = log.rfind("Slider ");
  if (at == std::string::npos) return false;
  return sscanf(log.c_str() + at, "Slider %d..%d knob %d,%d %dx%d", &k->startX, &k->endX, &k->x, &k->y, &k->w,
                &k->h) == 6;
}

// The window row of `ctl windows` for class "Tovi": hwnd class title visible foreground pid.
inline std::vector<std::string> ToviRow(const testsupport::Device& dev) {
  for (const std::vector<std::string>& f : dev.Windows())
    if (f.size() >= 6 && f[1] == "Tovi") return f;
  return {};
}

inline bool ToviVisible(const testsupport::Device& dev) {
  auto row = ToviRow(dev);
  return row.size() >= 6 && row[3] == "1";
}

// A device per test with the suite installed and DebugOn set.
class ToviDeviceTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
    SetByte(RegValue::DebugOn, 1);
  }
  void SetByte(const WCHAR* name, BYTE v) { SetBinary(name, &v, 1); }
  void SetBinary(const WCHAR* name, const BYTE* data, DWORD size, DWORD type = REG_BINARY) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, data, size);
    RegCloseKey(key);
  }
  // PasswordLock on with the PIN "1234" as a salted record, due after passwordTime seconds.
  void StorePinLock(DWORD passwordTime) {
    SetByte(RegValue::PasswordLock, 1);
    const BYTE pin[PIN_DIGITS] = {'1', '2', '3', '4'};
    PinRecord record;
    ASSERT_TRUE(MakePinRecord(pin, &record));
    SetBinary(RegValue::SavedPassword, record.bytes, record.size);
    SetBinary(RegValue::PasswordTime, (const BYTE*)&passwordTime, 4, REG_DWORD);
  }
  int RunTovi(const std::string& args = "") {
    std::vector<std::string> cmd = {"run", kToviPath};
    if (!args.empty()) cmd.push_back(args);
    return dev().Ctl(cmd).status;
  }
  std::string ToviLog() { return locke2e::ToviLog(dev()); }
  bool LogHas(const std::string& text, double seconds = 10) { return locke2e::LogHas(dev(), text, seconds); }
  std::vector<std::string> ToviRow() { return locke2e::ToviRow(dev()); }
  bool ToviVisible() { return locke2e::ToviVisible(dev()); }
  bool ReadKnob(Knob* k) { return locke2e::ReadKnob(dev(), k); }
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
  // Waits for the knob's layout and drags it from its middle past the track's end.
  void DragKnobToTheEnd() {
    Knob k;
    ASSERT_TRUE(Eventually([&] { return ReadKnob(&k); })) << ToviLog();
    Drag(k.x + k.w / 2, k.y + k.h / 2, k.endX + k.w, k.y + k.h / 2);
  }
  // A pen press held for `ms` of device time.
  void Press(int x, int y, int ms) {
    ASSERT_EQ(dev().Ctl({"down", std::to_string(x), std::to_string(y)}).status, 0);
    ASSERT_EQ(dev().Ctl({"clock", "advance", std::to_string(ms)}).status, 0);
    ASSERT_EQ(dev().Ctl({"up", std::to_string(x), std::to_string(y)}).status, 0);
  }
  // The unread icons' row as last laid out (its DebugOn line): the first icon's left edge,
  // the row's top and bottom, an icon's width.
  bool ReadNotices(int* x, int* top, int* bottom, int* w) {
    std::string log = ToviLog();
    size_t at = log.rfind("Notices from ");
    return at != std::string::npos && sscanf(log.c_str() + at, "Notices from %d,%d..%d w %d", x, top, bottom, w) == 4;
  }
  void Tap(int x, int y) { ASSERT_EQ(dev().Ctl({"tap", std::to_string(x), std::to_string(y)}).status, 0); }
};

// The suite with PasswordLock on, the PIN "1234", due 60 seconds after a lock, and the
// device clock at 10:00:00.
class PinLockTest : public ToviDeviceTest {
 protected:
  void SetUp() override {
    ToviDeviceTest::SetUp();
    if (HasFatalFailure()) return;
    StorePinLock(60);
    if (HasFatalFailure()) return;
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  }
};

}  // namespace locke2e
