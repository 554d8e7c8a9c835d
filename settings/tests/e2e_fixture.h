// ToviSettings.exe on the simulated phone with the real agent and lock screen: starting
// them, the program's own log, the registry, and taps on the bottom and confirm bars at
// the places the program logs. Skips, with the reason, when the suite or its skin is not
// built.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace settingse2e {

using testsupport::Eventually;

const char kSettingsPath[] = "\\Program Files\\Tovi\\ToviSettings.exe";
const char kAgentPath[] = "\\Program Files\\Tovi\\Vigil2.exe";

struct Point {
  int x = 0, y = 0;
};

// The rows' geometry as the program logs it (its layout of the option pages).
struct Rows {
  int height = 0, widget = 0, header = 0, switchX = 0, switchW = 0, spinnerX = 0, spinnerW = 0, zoneW = 0;
  // The first line of a page's rows on the screen (below the title), at this screen scale.
  int firstLine() const { return header / 20 * 45; }
  Point switchAt(int line) const { return {switchX + switchW / 2, line + widget / 2}; }
  Point plusAt(int line) const { return {spinnerX + spinnerW - zoneW / 2, line + widget / 2}; }
  Point minusAt(int line) const { return {spinnerX + zoneW / 2, line + widget / 2}; }
  // The middle of menu row i when the menu is at its top.
  Point menuRow(int i) const { return {header * 10, header * 2 + i * height + height / 2}; }
};

// The bars' buttons as the program logs them.
struct Bars {
  Point back, save, byDefault, exit, yes, no;
  int confirmW = 0, confirmH = 0;
};

class SettingsE2E : public testsupport::DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return extraArgs_; }
  void SetUp() override {
    struct stat st;
    for (const char* exe : {"tovi.exe", "Vigil2.exe", "ToviSettings.exe"})
      if (stat((testsupport::BinDir() + "/" + exe).c_str(), &st) != 0) GTEST_SKIP() << exe << " is not built";
    if (stat((testsupport::BinDir() + "/../skin/gfx-192").c_str(), &st) != 0)
      GTEST_SKIP() << "the skin is not generated (the `skin` target)";
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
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
  // A one-byte value of the settings key; -1 when it is absent or not one byte.
  int GetByte(const WCHAR* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return -1;
    BYTE v[4];
    DWORD size = sizeof v;
    LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, v, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && size == 1 ? v[0] : -1;
  }
  void DeleteValue(const WCHAR* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, name), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  std::string SettingsLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovi Settings.log"); }
  std::string AgentLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\Vigil2.log"); }
  bool SettingsLogged(const std::string& text, double seconds = 10) {
    return Eventually([&] { return SettingsLog().find(text) != std::string::npos; }, seconds);
  }
  // The pid of the running program exe, 0 when it does not run.
  long Pid(const std::string& exe) {
    std::istringstream ps(dev().Ctl({"ps"}).out);
    std::string line;
    while (std::getline(ps, line))
      if (line.find("\t" + exe + "\t") != std::string::npos) return atol(line.c_str());
    return 0;
  }
  std::string RegDump() { return dev().Ctl({"reg", "list", "HKCU\\Software\\Kelo\\Tovi"}).out; }

  // The agent, which starts the lock screen hidden.
  void StartSuite() {
    ASSERT_EQ(dev().Ctl({"run", kAgentPath}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("Vigil2", "Vigil2", 15)) << dev().EventsLog();
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
  }
  // The settings program up, in front, its timers running; its pid.
  long StartSettings() {
    testsupport::CtlResult r = dev().Ctl({"run", kSettingsPath});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dev().WaitForWindow("ToviSettings", "ToviSettings", 15)) << dev().EventsLog();
    EXPECT_TRUE(SettingsLogged("SetAllTimer", 15)) << SettingsLog();
    return atol(r.out.c_str());
  }
  Bars ReadBars() {
    Bars b;
    std::string log = SettingsLog();
    size_t at = log.rfind("Bottom bar: ");
    EXPECT_NE(at, std::string::npos) << log;
    if (at == std::string::npos) return b;
    EXPECT_EQ(sscanf(log.c_str() + at,
                     "Bottom bar: back %d,%d save %d,%d default %d,%d exit %d,%d yes %d,%d no %d,%d (%dx%d)", &b.back.x,
                     &b.back.y, &b.save.x, &b.save.y, &b.byDefault.x, &b.byDefault.y, &b.exit.x, &b.exit.y, &b.yes.x,
                     &b.yes.y, &b.no.x, &b.no.y, &b.confirmW, &b.confirmH),
              14);
    return b;
  }
  Rows ReadRows() {
    Rows r;
    std::string log = SettingsLog();
    size_t at = log.rfind("Rows: ");
    EXPECT_NE(at, std::string::npos) << log;
    if (at == std::string::npos) return r;
    EXPECT_EQ(sscanf(log.c_str() + at, "Rows: height %d widget %d header %d switch %d,%d spinner %d,%d,%d", &r.height,
                     &r.widget, &r.header, &r.switchX, &r.switchW, &r.spinnerX, &r.spinnerW, &r.zoneW),
              8);
    return r;
  }
  // A text value of the settings key ("" when absent), and the type it is stored with.
  std::string GetText(const WCHAR* name, DWORD* type = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return "";
    WCHAR text[300] = {0};
    DWORD size = sizeof text - 2, t = 0;
    LONG rc = RegQueryValueExW(key, name, nullptr, &t, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (type) *type = t;
    return rc == ERROR_SUCCESS ? Utf16ToUtf8(text) : "";
  }
  void SetText(const WCHAR* name, const std::u16string& text) {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, name, (const WCHAR*)text.c_str()), S_OK);
  }
  void Tap(Point p) { Tap(p.x, p.y); }
  // A press held long enough to open what it is on (menu rows, path rows).
  void HeldTap(Point p) {
    ASSERT_EQ(dev().Ctl({"down", std::to_string(p.x), std::to_string(p.y)}).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(dev().Ctl({"up", std::to_string(p.x), std::to_string(p.y)}).status, 0);
  }
  void Tap(int x, int y) { ASSERT_EQ(dev().Ctl({"tap", std::to_string(x), std::to_string(y)}).status, 0); }
  // Waits until the slide `name` has shown its frames since the log was `from` long (taps
  // during a slide wait until it ends and would count their hold from there).
  bool SlideDone(const std::string& name, size_t from) {
    return Eventually([&] { return SettingsLog().find(name + " done", from) != std::string::npos; });
  }
  // Opens menu row page (the menu at its top) and waits until the page is in.
  void OpenPage(const Rows& rows, int page) {
    const size_t before = SettingsLog().size();
    HeldTap(rows.menuRow(page));
    ASSERT_TRUE(SlideDone("SlideMenuToPage", before)) << SettingsLog();
  }
  // The bottom bar's back button, and the slide it starts.
  void Back(const char* slide = "SlidePageToMenu") {
    const size_t before = SettingsLog().size();
    Bars bars = ReadBars();
    Tap(bars.back.x + 8, bars.back.y + 8);
    ASSERT_TRUE(SlideDone(slide, before)) << SettingsLog();
  }
  // A bottom-bar button (the top-left the program logs, a little inside), then Yes.
  void Confirm(Point button) {
    Bars b = ReadBars();
    Tap(button.x + 8, button.y + 8);
    Tap(b.yes.x + b.confirmW / 2, b.yes.y + b.confirmH / 2);
  }
  bool Exited(long pid, int code, double seconds = 15) {
    std::string line = "pid=" + std::to_string(pid) + " code=" + std::to_string(code);
    bool ok = dev().WaitForEvent(line, seconds);
    if (!ok) fprintf(stderr, "looking for [%s] in\n%s\n", line.c_str(), dev().EventsLog().c_str());
    return ok;
  }
  std::vector<std::string> extraArgs_;
};

}  // namespace settingse2e
