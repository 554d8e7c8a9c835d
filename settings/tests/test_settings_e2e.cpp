// ToviSettings.exe on the simulated phone with the real agent and lock screen: start and
// registration, a second start, Save, Default and Exit through the bottom and confirm bars,
// a missing skin image, a refused registry write, and the home screen's tile. Skipped,
// with the reason, when the suite or its skin is not built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

const char kSettingsPath[] = "\\Program Files\\Tovi\\ToviSettings.exe";
const char kAgentPath[] = "\\Program Files\\Tovi\\Vigil2.exe";

struct Point {
  int x = 0, y = 0;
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
  void Tap(int x, int y) { ASSERT_EQ(dev().Ctl({"tap", std::to_string(x), std::to_string(y)}).status, 0); }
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

TEST_F(SettingsE2E, StartRegistersWithTheAgentAndGetsItsStates) {
  StartSuite();
  long pid = StartSettings();
  HWND window = FindWindowW(kSettingsClass, kSettingsTitle);
  char hwnd[32];
  snprintf(hwnd, sizeof hwnd, "0x%X", (unsigned)(uintptr_t)window);
  const std::string battery = std::string("Message: 0x8024 ") + hwnd, client = std::string("Message: 0x8032 ") + hwnd;
  ASSERT_TRUE(Eventually([&] { return AgentLog().find(client) != std::string::npos; })) << AgentLog();
  std::string log = AgentLog();
  ASSERT_NE(log.find(battery), std::string::npos);
  EXPECT_LT(log.find(battery), log.find(client));

  // The battery the agent answers with, a battery change, and a state it forwards.
  EXPECT_TRUE(SettingsLogged("State 0x8003 ")) << SettingsLog();
  ASSERT_EQ(dev().Ctl({"battery", "37"}).status, 0);
  EXPECT_TRUE(SettingsLogged("State 0x8003 37 ")) << SettingsLog();
  PostMessageW(FindWindowW(kVigil2Class, kVigil2Title), WM_CHANGE_SN_BLUETOOTH, 1, 0);
  EXPECT_TRUE(SettingsLogged("State 0x801F 1 0")) << SettingsLog();

  Confirm(ReadBars().exit);
  EXPECT_TRUE(Exited(pid, 0)) << dev().EventsLog();
  EXPECT_TRUE(Eventually([&] { return AgentLog().find(std::string("Message: 0x8033 ") + hwnd) != std::string::npos; }))
      << AgentLog();
}

TEST_F(SettingsE2E, ASecondStartBringsTheFirstToTheFront) {
  long first = StartSettings();
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-window", "Other", "Other"}).status, 0);
  ASSERT_EQ(dev().Ctl({"wait-foreground", "Other", "10"}).status, 0);
  long second = atol(dev().Ctl({"run", kSettingsPath}).out.c_str());
  ASSERT_GT(second, 0);
  EXPECT_TRUE(Exited(second, 0)) << dev().EventsLog();
  EXPECT_EQ(dev().Ctl({"wait-foreground", "ToviSettings", "10"}).status, 0);
  int windows = 0;
  for (const auto& row : dev().Windows()) windows += row.size() > 1 && row[1] == "ToviSettings";
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(Pid("ToviSettings.exe"), first);
}

TEST_F(SettingsE2E, SaveWritesTheSettingsAndTheExportAndRestartsTheAgent) {
  StartSuite();
  long agent = Pid("Vigil2.exe"), lock = Pid("tovi.exe");
  int offLcd = GetByte(RegValue::OffLCD);
  ASSERT_GE(offLcd, 0) << "the agent creates the missing values";
  long pid = StartSettings();
  // Gone from the store while the program runs: only the save can bring it back.
  DeleteValue(RegValue::OffLCD);
  Confirm(ReadBars().save);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();
  EXPECT_EQ(GetByte(RegValue::OffLCD), offLcd);
  std::string exported = dev().ReadUtf16File("\\Program Files\\Tovi\\tovi Settings.reg");
  EXPECT_NE(exported.find("\"OffLCD\"=hex:"), std::string::npos) << exported;
  ASSERT_TRUE(Eventually([&] { return Pid("Vigil2.exe") != 0 && Pid("Vigil2.exe") != agent; }, 15))
      << dev().EventsLog();
  EXPECT_TRUE(Eventually([&] { return Pid("tovi.exe") != 0 && Pid("tovi.exe") != lock; }, 15)) << dev().EventsLog();
}

TEST_F(SettingsE2E, ExitWithoutChangesLeavesTheRegistryUntouched) {
  StartSuite();
  HWND bar = FindWindowW(u"HHTaskBar", nullptr);
  RECT before = {};
  ASSERT_TRUE(GetWindowRect(bar, &before));
  std::string dump = RegDump();
  long pid = StartSettings();
  RECT hidden = {};
  GetWindowRect(bar, &hidden);
  EXPECT_EQ(hidden.left, -1) << "the task bar goes while the program is in front";
  Confirm(ReadBars().exit);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();
  EXPECT_EQ(RegDump(), dump);
  EXPECT_FALSE(std::filesystem::exists(dev().HostPath("\\Program Files\\Tovi\\tovi Settings.reg")));
  RECT after = {};
  GetWindowRect(bar, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(SettingsE2E, DefaultThenSaveWritesTheDefaults) {
  SetByte(RegValue::OffLCD, 30);
  SetByte(RegValue::CurtainAlpha, 5);
  SetByte(RegValue::AnsaEndKey, 0);
  SetByte(RegValue::ShowBattery, 2);
  StartSuite();
  long pid = StartSettings();
  Bars bars = ReadBars();
  Confirm(bars.byDefault);
  Confirm(bars.save);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();
  EXPECT_EQ(GetByte(RegValue::OffLCD), 17);
  EXPECT_EQ(GetByte(RegValue::CurtainAlpha), 15);
  EXPECT_EQ(GetByte(RegValue::AnsaEndKey), 1);
  EXPECT_EQ(GetByte(RegValue::ShowBattery), 1);
}

TEST_F(SettingsE2E, AMissingSkinImageClosesTheAgentAndTheLockScreen) {
  StartSuite();
  std::filesystem::remove(dev().HostPath("\\Program Files\\Tovi\\gfx\\stbox.png"));
  long pid = atol(dev().Ctl({"run", kSettingsPath}).out.c_str());
  EXPECT_TRUE(dev().WaitForEvent(
      "text=\"File (\\\\Program Files\\\\Tovi\\\\gfx\\\\stbox.png) is missed, please reinstall Tovi.\""))
      << dev().EventsLog();
  EXPECT_TRUE(Exited(pid, 0)) << dev().EventsLog();
  EXPECT_TRUE(dev().WaitForEvent("text=\"Vigil2 & Tovi are closing...\"")) << dev().EventsLog();
  EXPECT_TRUE(Eventually([&] { return Pid("Vigil2.exe") == 0 && Pid("tovi.exe") == 0; }, 15)) << dev().EventsLog();
}

class SettingsRefusedWrite : public SettingsE2E {
 protected:
  void SetUp() override {
    extraArgs_ = {"--reg-refuse", "HKCU\\Software\\Kelo\\Tovi\\CallerID"};
    SettingsE2E::SetUp();
  }
};

TEST_F(SettingsRefusedWrite, AFailedSaveSaysSoAndDoesNotRestartTheAgent) {
  StartSuite();
  long agent = Pid("Vigil2.exe");
  long pid = StartSettings();
  DeleteValue(RegValue::OffLCD);
  Confirm(ReadBars().save);
  EXPECT_TRUE(dev().WaitForEvent("text=\"CallerID could not be saved.")) << dev().EventsLog();
  ASSERT_TRUE(dev().WaitForEvent("msgbox-closed")) << dev().EventsLog();
  // What could be written was; the agent and the program stay as they were.
  EXPECT_TRUE(Eventually([&] { return GetByte(RegValue::OffLCD) >= 0; }));
  EXPECT_EQ(Pid("Vigil2.exe"), agent);
  EXPECT_EQ(Pid("ToviSettings.exe"), pid);
  EXPECT_FALSE(dev().EventsLog().find("exit \"\\\\Program Files\\\\Tovi\\\\Vigil2.exe\"") != std::string::npos);
  // The program is still usable: Exit closes it.
  Confirm(ReadBars().exit);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();
}

TEST_F(SettingsE2E, TheHomeScreensTileStartsTheSettingsProgram) {
  ASSERT_EQ(dev().Ctl({"wait-foreground", "DesktopExplorerWindow", "10"}).status, 0);
  // The first tile (480 x 800 at 192 dpi): below the 52-pixel task bar, 128 pixels square.
  const int x = 24 + 64, y = 52 + 24 + 64;
  // The tile is painted once the shell sees the program installed (within a second).
  auto red = [&] {
    int r = 0, g = 0, b = 0;
    std::string rgb = dev().Ctl({"pixel", std::to_string(x), std::to_string(y)}).out;
    return sscanf(rgb.c_str(), "%d %d %d", &r, &g, &b) == 3 && r > 200 && g < 100 && b < 100;
  };
  ASSERT_TRUE(Eventually(red, 5)) << dev().Ctl({"pixel", std::to_string(x), std::to_string(y)}).out;
  Tap(x, y);
  EXPECT_TRUE(dev().WaitForWindow("ToviSettings", "ToviSettings", 15)) << dev().EventsLog();
  EXPECT_EQ(dev().Ctl({"wait-foreground", "ToviSettings", "10"}).status, 0);
}

}  // namespace
