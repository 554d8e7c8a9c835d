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

#include "e2e_fixture.h"

namespace {

using settingse2e::Bars;
using settingse2e::kSettingsPath;
using settingse2e::SettingsE2E;
using testsupport::Eventually;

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
  SetText(RegValue::TimeFormat, u"h':'mm tt");
  SetText(RegValue::AppointmentDateFormat, u"d'/'M");
  SetText(RegValue::Clock2Path, u"");
  SetText(RegValue::Wallpaper, u"\\My Documents\\beach.jpg");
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
  // The texts get their first presets, and a second clock in the second folder.
  DWORD type = 0;
  EXPECT_EQ(GetText(RegValue::TimeFormat, &type), "H':'mm");
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(GetText(RegValue::Time2Format), "H':'mm");
  EXPECT_EQ(GetText(RegValue::AppointmentDateFormat), "");
  EXPECT_EQ(GetText(RegValue::Clock2Path), "clockH\\");
  EXPECT_EQ(GetText(RegValue::Wallpaper), "\\My Documents\\beach.jpg");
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
