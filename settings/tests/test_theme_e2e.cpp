// Themes on the simulated phone with ToviSettings.exe, the agent and the lock screen: a
// saved theme brings the old look back after the skin changed; a package holding
// programs and names outside the skin loads only its pictures; broken and exploding
// packages leave the skin, the values and the running suite as they were. Loads are
// started as the chooser starts them: LoadTheme, then WM_LoadTheme to the settings
// window. Skipped, with the reason, when the suite or its skin is not built.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_fixture.h"
#include "theme_fixture.h"

namespace {

using settingse2e::Point;
using settingse2e::SettingsE2E;
using testsupport::Eventually;
using namespace themetest;

const char kProgramFolder[] = "\\Program Files\\Tovi";

class ThemeE2E : public SettingsE2E {
 protected:
  // Tall enough that the menu's Theme row is on the screen without scrolling.
  ThemeE2E() { extraArgs_ = {"--size", "480x1100"}; }
  std::string Host(const std::string& name) { return dev().HostPath(std::string(kProgramFolder) + "\\" + name); }
  std::string Gfx() { return Host("gfx"); }
  // The theme page's buttons as the program logs them.
  struct ThemeLayout {
    Point save, load, popupButton;
  };
  ThemeLayout ReadThemeLayout() {
    ThemeLayout t;
    EXPECT_TRUE(SettingsLogged("Theme page: ")) << SettingsLog();
    std::string log = SettingsLog();
    size_t at = log.rfind("Theme page: ");
    if (at == std::string::npos) return t;
    int w, h, px, py, bw, bh;
    EXPECT_EQ(sscanf(log.c_str() + at, "Theme page: save %d,%d load %d,%d (%dx%d) popup %d,%d button %d,%d (%dx%d)",
                     &t.save.x, &t.save.y, &t.load.x, &t.load.y, &w, &h, &px, &py, &t.popupButton.x,
                     &t.popupButton.y, &bw, &bh),
              12);
    for (Point* p : {&t.save, &t.load}) *p = {p->x + w / 2, p->y + h / 2};
    t.popupButton = {t.popupButton.x + bw / 2, t.popupButton.y + bh / 2};
    return t;
  }
  void LoadPackage(const std::string& name) {
    SetText(RegValue::LoadTheme, Utf8ToUtf16(std::string(kProgramFolder) + "\\" + name));
    HWND settings = FindWindowW(kSettingsClass, kSettingsTitle);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(PostMessageW(settings, WM_LoadTheme, 0, 0));
  }
  // The installed skin and its default clock folder as package entries, with theme.reg.
  std::vector<ZipItem> SkinPackage() {
    std::vector<ZipItem> items = SkinItems(Gfx());
    for (const auto& e : std::filesystem::directory_iterator(Gfx() + "/clock"))
      items.push_back({"gfx/clock/" + e.path().filename().string(), FileBytes(e.path().string())});
    items.push_back({"theme.reg", ThemeRegFile({"\"ClockPath\"=\"clock\\\"", "\"CurtainAlpha\"=hex:0f"})});
    return items;
  }
  std::map<std::string, uint64_t> Programs() {
    std::map<std::string, uint64_t> out;
    for (const char* exe : {"tovi.exe", "Vigil2.exe", "ToviSettings.exe", "tovic.exe"})
      out[exe] = TreeHashes(Host("")).count(exe) ? TreeHashes(Host(""))[exe] : 0;
    return out;
  }
};

TEST_F(ThemeE2E, ASavedThemeBringsTheOldLookBackAndRestartsTheAgent) {
  StartSuite();
  const long agent = Pid("Vigil2.exe");
  const long pid = StartSettings();
  HeldTap(ReadRows().menuRow(9));
  const ThemeLayout layout = ReadThemeLayout();
  Tap(layout.save);
  ASSERT_TRUE(SettingsLogged("Theme created 1", 30)) << SettingsLog();
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(Host("theme.tovi")); }));
  ASSERT_TRUE(Eventually([&] { return !std::filesystem::exists(Host("theme.reg")); }));
  const auto look = TreeHashes(Gfx());
  const std::string clock = GetText(RegValue::ClockPath);
  const int curtain = GetByte(RegValue::CurtainAlpha);

  // Another look: two skin images, the clock folder and the curtain's opacity.
  PutFile(Gfx() + "/topbar.png", FileBytes(Gfx() + "/stbg.png"));
  PutFile(Gfx() + "/clock/0.png", FileBytes(Gfx() + "/clock/1.png"));
  SetText(RegValue::ClockPath, u"clockS\\");
  SetByte(RegValue::CurtainAlpha, 3);
  ASSERT_NE(TreeHashes(Gfx()), look);

  LoadPackage("theme.tovi");
  EXPECT_TRUE(Exited(pid, 0, 30)) << SettingsLog();
  EXPECT_EQ(TreeHashes(Gfx()), look);
  EXPECT_EQ(GetText(RegValue::ClockPath), clock);
  EXPECT_EQ(GetByte(RegValue::CurtainAlpha), curtain);
  EXPECT_TRUE(Eventually([&] { return Pid("Vigil2.exe") != 0 && Pid("Vigil2.exe") != agent; }, 15))
      << dev().EventsLog();
  EXPECT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
}

TEST_F(ThemeE2E, APackageHoldingProgramsLoadsOnlyItsPictures) {
  StartSuite();
  const long agent = Pid("Vigil2.exe");
  const long pid = StartSettings();
  const auto programs = Programs();
  std::vector<ZipItem> items = SkinPackage();
  for (ZipItem& i : items)
    if (i.name == "gfx/stbg.png") i.data = FileBytes(Gfx() + "/pbg.png");  // one picture differs
  const std::string script = "#!/bin/sh\necho replaced\n";
  for (const char* hostile : {"Vigil2.exe", "tovi.exe", "gfx/../ToviSettings.exe", "GFX\\..\\tovic.exe", "lang.ini",
                              "../escape.png", "\\Windows\\planted.png", "C:gfx/drive.png", "gfx/Vigil2.exe"})
    items.push_back({hostile, script});
  ASSERT_TRUE(WriteZip(Host("hostile.tovi"), items));

  LoadPackage("hostile.tovi");
  EXPECT_TRUE(Exited(pid, 0, 30)) << SettingsLog();
  EXPECT_EQ(Programs(), programs);
  EXPECT_EQ(FileBytes(Gfx() + "/stbg.png"), FileBytes(Gfx() + "/pbg.png"));
  EXPECT_FALSE(std::filesystem::exists(Host("lang.ini")));
  EXPECT_FALSE(std::filesystem::exists(Gfx() + "/Vigil2.exe"));
  EXPECT_FALSE(std::filesystem::exists(dev().HostPath("\\Program Files\\escape.png")));
  EXPECT_FALSE(std::filesystem::exists(dev().HostPath("\\Windows\\planted.png")));
  EXPECT_NE(SettingsLog().find("Theme entry skipped: Vigil2.exe"), std::string::npos) << SettingsLog();
  // The agent that starts again is the suite's own, and it brings up its lock screen.
  EXPECT_TRUE(Eventually([&] { return Pid("Vigil2.exe") != 0 && Pid("Vigil2.exe") != agent; }, 15));
  EXPECT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
}

TEST_F(ThemeE2E, BrokenAndExplodingPackagesLeaveTheSuiteAsItWas) {
  StartSuite();
  const long agent = Pid("Vigil2.exe"), lock = Pid("tovi.exe");
  const long pid = StartSettings();
  const std::string clock = GetText(RegValue::ClockPath);
  const auto look = TreeHashes(Gfx());
  ASSERT_TRUE(WriteZip(Host("whole.tovi"), SkinPackage()));
  const std::string whole = FileBytes(Host("whole.tovi"));
  PutFile(Host("cut.tovi"), whole.substr(0, whole.size() * 2 / 3));
  std::vector<ZipItem> bomb = SkinPackage();
  for (ZipItem& i : bomb)
    if (i.name == "gfx/topbar.png") i.data = std::string(20u * 1024 * 1024, '\0');
  ASSERT_TRUE(WriteZip(Host("bomb.tovi"), bomb));
  std::vector<ZipItem> dense = SkinPackage();
  for (ZipItem& i : dense)
    if (i.name == "gfx/stbg.png") i.data = std::string(2u * 1024 * 1024, 'a');
  ASSERT_TRUE(WriteZip(Host("dense.tovi"), dense));

  struct Case {
    const char* package;
    const char* logged;
  } cases[] = {
      {"cut.tovi", "Theme package refused (not a package)"},
      {"bomb.tovi", "Theme entry not unpacked (1): gfx/topbar.png"},
      {"dense.tovi", "Theme entry not unpacked (1): gfx/stbg.png"},
  };
  for (const Case& c : cases) {
    LoadPackage(c.package);
    EXPECT_TRUE(SettingsLogged(c.logged, 30)) << c.package << "\n" << SettingsLog();
    ASSERT_TRUE(SettingsLogged("Theme loaded 1")) << SettingsLog();
    EXPECT_EQ(TreeHashes(Gfx()), look) << c.package;
    EXPECT_EQ(GetText(RegValue::ClockPath), clock) << c.package;
    // The failure stays on screen until its button closes it.
    Tap(ReadThemeLayout().popupButton);
    ASSERT_TRUE(Eventually([&] { return SettingsLog().rfind("Theme loaded 1") != std::string::npos; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_EQ(Pid("Vigil2.exe"), agent);
  EXPECT_EQ(Pid("tovi.exe"), lock);
  // The program goes on: Exit still ends it, and the suite keeps running.
  Confirm(ReadBars().exit);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();
  EXPECT_EQ(Pid("Vigil2.exe"), agent);
  EXPECT_EQ(Pid("tovi.exe"), lock);
}

TEST_F(ThemeE2E, TheInstalledThemesLoadOutOfTheBox) {
  StartSuite();
  const std::string skins = testsupport::BinDir() + "/../skin/";
  struct Case {
    const char* package;
    const char* drawn;
    const char* clock;
    int curtainAlpha;
  } cases[] = {
      {"Themes\\Amber.tovi", "amber-192", "clockD\\", 20},
      {"Themes\\Default.tovi", "gfx-192", "clock\\", 15},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(std::filesystem::exists(Host(c.package))) << c.package;
    const long pid = StartSettings();
    LoadPackage(c.package);
    EXPECT_TRUE(Exited(pid, 0, 30)) << SettingsLog();
    for (const char* image : {"stonoff.png", "tbaron.png", "topbar.png"})
      EXPECT_EQ(FileBytes(Gfx() + "/" + image), FileBytes(skins + c.drawn + "/" + image)) << c.package << " " << image;
    EXPECT_EQ(GetText(RegValue::ClockPath), c.clock);
    EXPECT_EQ(GetByte(RegValue::CurtainAlpha), c.curtainAlpha);
    EXPECT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
    ASSERT_TRUE(Eventually([&] { return FindWindowW(kSettingsClass, kSettingsTitle) == nullptr; }));
  }
}

}  // namespace
