// The settings window inside the test: a device with the suite installed, this process
// posing as ToviSettings.exe in its folder, the window made by InitSettings on the test's
// own thread and driven by pumping its messages. Stand-ins for the other programs' windows
// record what the settings program sends them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "device_fixture.h"
#include "page_transitions.h"
#include "password_pad.h"
#include "sleep_timer_page.h"
#include "status_bar.h"
#include "settings_globals.h"
#include "settings_main.h"
#include "settings_store.h"
#include "status_icons.h"
#include "window_globals.h"
#include "window_thread.h"

namespace settingstest {

using testsupport::Eventually;

inline const char kFolder[] = "\\Program Files\\Tovi";

struct Received {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// A window of another program (by class and title), recording every suite message and
// WM_CLOSE; with keepOpen it refuses to close until the stand-in itself goes.
class StandIn {
 public:
  StandIn(const std::u16string& cls, bool keepOpen = false)
      : keepOpen_(keepOpen), window_(cls, cls, [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
          if (m >= WM_APP || m == WM_CLOSE) {
            std::lock_guard<std::mutex> lk(mu_);
            got_.push_back({m, w, l});
          }
          if (m == WM_CLOSE && keepOpen_) {
            *r = 0;
            return true;
          }
          return false;
        }) {}
  ~StandIn() { keepOpen_ = false; }
  HWND hwnd() const { return window_.hwnd(); }
  std::vector<Received> Got() {
    std::lock_guard<std::mutex> lk(mu_);
    return got_;
  }
  int Count(UINT msg) {
    int n = 0;
    for (const Received& r : Got()) n += r.msg == msg;
    return n;
  }

 private:
  std::atomic<bool> keepOpen_;
  std::mutex mu_;
  std::vector<Received> got_;
  testsupport::WindowThread window_;
};

inline void SetByteValue(const WCHAR* name, BYTE v) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_BINARY, &v, 1);
  RegCloseKey(key);
}

// The window state a test starts from (each test's process may have run others before).
inline void ResetWindowState() {
  SetInitialSettings(Settings);
  SavedCallerID = 99;
  CallerIdAtStart = 0;
  SettingsScreen = MenuScreen;
  Started = Closing = ExitStarted = ChooserLaunched = RedrawFlag = 0;
  ConfirmAction = ConfirmNone;
  PenIsDown = KeyScroll = SpinnerChanged = 0;
  PressedRow = kNoRow;
  RegisteredWithAgent = 0;
  TaskBarHidden = 0;
  CommandLineMode = CommandLineNone;
  ScrollOffset = 0;
  SaveAbort = LoadAbort = 0;
  ThemePopupType = 0;
  for (BYTE& b : StatusIcons) b = 0;
}

class SettingsWindowTest : public testsupport::DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--msgbox-ms", "20"}; }
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
    setenv("PHONESIM_EXE", "\\Program Files\\Tovi\\ToviSettings.exe", 1);
    ResetWindowState();
    SetByteValue(RegValue::DebugOn, 1);
    log_ = std::make_unique<LogFile>(u"tovi Settings.log");
  }
  void TearDown() override {
    if (SettingsWnd && !ExitStarted && Started) ExitSettings();
    Pump(0.05);
    SettingsWnd = nullptr;
    log_.reset();
    unsetenv("PHONESIM_EXE");
    DeviceTest::TearDown();
  }
  // InitSettings, then the messages until the start-up has run (the window in front).
  void StartWindow() {
    ASSERT_EQ(InitSettings(GetModuleHandleW(nullptr)), 1) << Log();
    ASSERT_TRUE(PumpUntil([] { return Started != 0; })) << Log();
  }
  // Runs the window's messages (timers included) until pred holds; true when it did.
  template <class F>
  bool PumpUntil(F pred, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      MSG m;
      // Bounded: a timer of period 0 is due on every pass.
      for (int n = 0; n < 100 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); n++) {
        if (m.message == WM_QUIT) {
          quit_ = true;
          continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void Pump(double seconds) {
    PumpUntil([] { return false; }, seconds);
  }
  // Takes the window's queued messages of one number; how many there were.
  int TakeMessages(UINT msg) {
    int n = 0;
    MSG m;
    while (PeekMessageW(&m, SettingsWnd, msg, msg, PM_REMOVE)) n++;
    return n;
  }
  std::string Log() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovi Settings.log"); }
  bool LogHas(const std::string& text) { return Log().find(text) != std::string::npos; }
  // The program's folder on the host.
  std::string HostFile(const std::string& name) {
    return dev().HostPath(std::string(kFolder) + "\\" + name);
  }
  // Puts a probe at a CE path of the program folder in place of the program installed there.
  void InstallProbeAs(const std::string& exe) {
    std::string host = HostFile(exe);
    unlink(host.c_str());
    std::ofstream out(host);
    out << "#!/bin/sh\nexec '" << testsupport::BinDir() << "/probe.exe'\n";
    out.close();
    ASSERT_EQ(chmod(host.c_str(), 0755), 0);
  }
  bool EventsHave(const std::string& text) { return dev().EventsLog().find(text) != std::string::npos; }
  bool quit_ = false;

 private:
  std::unique_ptr<LogFile> log_;
};

}  // namespace settingstest
