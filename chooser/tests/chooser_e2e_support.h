// Shared by the chooser's tests on the simulated phone: a window that records the suite
// messages it gets (standing in for the agent "Vigil2" or the settings program
// "ToviSettings"), and a fixture that installs the suite with DebugOn, starts tovic.exe as
// the settings program does and reads its log.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace choosere2e {

using testsupport::Eventually;

inline const char kChooserPath[] = "\\Program Files\\Tovi\\tovic.exe";

struct Received {
  UINT msg;
  WPARAM wParam;
};

// A window of the given class that records every suite message it gets.
class Recorder {
 public:
  explicit Recorder(const char16_t* name)
      : window_(name, name, [this](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
          if (m >= WM_APP || m == WM_CLOSE) {
            std::lock_guard<std::mutex> lk(mu_);
            got_.push_back({m, w});
          }
          return false;
        }) {}
  HWND hwnd() const { return window_.hwnd(); }
  std::vector<Received> Got() {
    std::lock_guard<std::mutex> lk(mu_);
    return got_;
  }
  int IndexOf(UINT msg) {
    std::vector<Received> got = Got();
    for (size_t i = 0; i < got.size(); i++)
      if (got[i].msg == msg) return (int)i;
    return -1;
  }
  bool WaitFor(UINT msg) {
    return Eventually([&] { return IndexOf(msg) >= 0; });
  }

 private:
  std::mutex mu_;
  std::vector<Received> got_;
  testsupport::WindowThread window_;
};

class ChooserE2E : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
    BYTE on = 1;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, RegValue::DebugOn, 0, REG_BINARY, &on, 1);
    RegCloseKey(key);
  }
  std::string Log() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovic.log"); }
  // Waits for `text` in the log at or after *from, and moves *from past it.
  bool LogNext(size_t* from, const std::string& text, double seconds = 10) {
    size_t at = std::string::npos;
    bool found = Eventually(
        [&] {
          at = Log().find(text, *from);
          return at != std::string::npos;
        },
        seconds);
    if (found) *from = at + text.size();
    return found;
  }
  int Run(const std::string& args = "") {
    std::vector<std::string> cmd = {"run", kChooserPath};
    if (!args.empty()) cmd.push_back(args);
    return dev().Ctl(cmd).status;
  }
  std::string Foreground() {
    std::string out = dev().Ctl({"foreground"}).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  bool WaitForeground(const std::string& cls) {
    return Eventually([&] { return Foreground() == cls; });
  }
  // The chooser's row of `ctl windows`: hwnd class title visible foreground pid.
  std::vector<std::vector<std::string>> ChooserRows() {
    std::vector<std::vector<std::string>> rows;
    for (auto& f : dev().Windows())
      if (f.size() >= 6 && f[1] == "ToviC") rows.push_back(f);
    return rows;
  }
  bool ChooserVisible() {
    auto rows = ChooserRows();
    return rows.size() == 1 && rows[0][3] == "1";
  }
  int CountEvents(const std::string& text) {
    int n = 0;
    for (const std::string& line : dev().EventLines()) n += line.find(text) != std::string::npos;
    return n;
  }
  void SetText(const WCHAR* name, const WCHAR* value) {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, name, value), S_OK);
  }
  // As the settings program's OpenChooser starts the chooser.
  void StartAsSettingsDo(const WCHAR* path) {
    SHELLEXECUTEINFO info = {};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = u"\\Program Files\\Tovi\\tovic.exe";
    info.lpParameters = path;
    info.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExW(&info));
    if (info.hProcess) CloseHandle(info.hProcess);
  }
  void Hide() { ASSERT_EQ(dev().Ctl({"key", "END"}).status, 0); }
  // The stylus held down for ms (more than 81 ms is a tap).
  void Press(int x, int y, int ms = 150) {
    ASSERT_EQ(dev().Ctl({"down", std::to_string(x), std::to_string(y)}).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ASSERT_EQ(dev().Ctl({"up", std::to_string(x), std::to_string(y)}).status, 0);
  }
  // A text of the settings key ("" when missing).
  std::u16string Value(const WCHAR* name) {
    WCHAR text[MAX_PATH] = {0};
    RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, name, text, MAX_PATH);
    return text;
  }
  void Request(WPARAM mode) {
    HWND chooser = FindWindowW(kChooserClass, kChooserTitle);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(PostMessageW(chooser, WM_OpenChooser, mode, 0));
  }
};

}  // namespace choosere2e
