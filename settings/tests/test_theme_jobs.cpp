// The theme jobs run on the test's thread against the settings window in the test
// process (a device with the suite installed): what a save puts into the package, a save
// that cannot write, loads that must leave the skin as it was (a missing image, a swap
// that fails half way), the popup's texts and fade, the theme page's buttons and the
// program kept open while a load runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <unzip.h>

#include "bottom_bar.h"
#include "lang_file.h"
#include "settings_link.h"
#include "settings_timers.h"
#include "theme_fixture.h"
#include "theme_jobs.h"
#include "theme_page.h"
#include "text_render.h"
#include "window_fixture.h"

namespace {

using settingstest::SettingsWindowTest;
using settingstest::StandIn;
using testsupport::Eventually;
using namespace themetest;

class ThemeJobTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartWindow();
    ThemeProgress = 0.0;
    ThemeFailure = ThemeOk;
    ThemePopupAlpha = 0;
  }
  std::string Gfx() { return HostFile("gfx"); }
  // The entry names of a package on the host.
  std::set<std::string> Entries(const std::string& host) {
    std::set<std::string> names;
    unzFile zip = unzOpen64(host.c_str());
    if (!zip) return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
      char name[512];
      unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
      names.insert(name);
    }
    unzClose(zip);
    return names;
  }
  // A package of the installed skin with theme.reg setting ClockPath, plus extra items.
  void WritePackage(const std::string& name, std::vector<ZipItem> extra, const char* skip = nullptr) {
    std::vector<ZipItem> items;
    for (ZipItem& i : SkinItems(Gfx()))
      if (!skip || i.name != std::string("gfx/") + skip) items.push_back(i);
    items.push_back({"theme.reg", ThemeRegFile({"\"ClockPath\"=\"clockD\\\"", "\"CurtainAlpha\"=hex:1a"})});
    for (ZipItem& i : extra) items.push_back(i);
    ASSERT_TRUE(WriteZip(HostFile(name), items));
  }
  // The load of a package, run here as its worker would; the end timer is left queued.
  void Load(const std::string& name) {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme,
                                (const WCHAR*)Utf8ToUtf16(std::string(settingstest::kFolder) + "\\" + name).c_str()),
              S_OK);
    BeginLoadTheme();
    ASSERT_EQ(ThemePopupType, 2);
    LoadThemeJob();
  }
  std::string ClockPath() {
    WCHAR text[64] = {0};
    RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::ClockPath, text, 64);
    return Utf16ToUtf8(text);
  }
};

TEST_F(ThemeJobTest, SaveHoldsTheSkinTheClockFolderAndTheValues) {
  wcscpy_s(Settings.ClockPath, u"clock\\");
  Settings.Clock2Path[0] = 0;
  StartSaveTheme();
  ASSERT_EQ(ThemePopupType, 1);
  SaveThemeJob();
  ASSERT_TRUE(PumpUntil([] { return ThemePopupType == 0; })) << Log();
  EXPECT_EQ(ThemeProgress, 100.0);
  std::set<std::string> expected = {"theme.reg"};
  for (const auto& e : std::filesystem::directory_iterator(Gfx()))
    if (e.is_regular_file()) expected.insert("gfx/" + e.path().filename().string());
  for (const auto& e : std::filesystem::directory_iterator(Gfx() + "/clock"))
    expected.insert("gfx/clock/" + e.path().filename().string());
  EXPECT_EQ(Entries(HostFile("theme.tovi")), expected);
  EXPECT_FALSE(std::filesystem::exists(HostFile("theme.reg")));
  EXPECT_FALSE(std::filesystem::exists(HostFile("theme.tovi.tmp")));
  EXPECT_TRUE(LogHas("Theme created 1")) << Log();
}

TEST_F(ThemeJobTest, ASaveThatCannotWriteKeepsTheOldPackageAndSaysSo) {
  PutFile(HostFile("theme.tovi"), "the package saved before");
  std::filesystem::create_directories(HostFile("theme.tovi.tmp"));  // no file can be made there
  StartSaveTheme();
  SaveThemeJob();
  Pump(0.2);  // the end timer
  EXPECT_EQ(ThemePopupType, 3);
  EXPECT_EQ(ThemeFailure, ThemeNotSaved);
  EXPECT_EQ(Utf16ToUtf8(ThemeFailureName), "theme.tovi");
  EXPECT_EQ(FileBytes(HostFile("theme.tovi")), "the package saved before");
  EXPECT_TRUE(LogHas("Theme not saved: theme.tovi")) << Log();
  // The window renders the reason; the popup's button closes it.
  RedrawAll();
  EXPECT_GT(PopupLine3Img.width, 0);
  PopupButtonPressed = 1;
  ThemePageTap(ThemePopupButtonX + 2, ThemePopupButtonY + 2);
  EXPECT_EQ(ThemePopupType, 0);
}

TEST_F(ThemeJobTest, APackageWithoutAnImageChangesNothing) {
  const auto before = TreeHashes(Gfx());
  const std::string clock = ClockPath();
  WritePackage("t.tovi", {}, "smenu.png");
  Load("t.tovi");
  EXPECT_EQ(LoadAbort, 1);
  EXPECT_EQ(ThemePopupType, 3);
  EXPECT_EQ(ThemeFailure, ThemeMissedFile);
  EXPECT_EQ(Utf16ToUtf8(ThemeFailureName), "gfx/smenu.png");
  Pump(0.2);  // the end timer
  EXPECT_EQ(ThemePopupType, 3);  // stays until its button
  EXPECT_EQ(Closing, 0);
  EXPECT_EQ(TreeHashes(Gfx()), before);
  EXPECT_EQ(ClockPath(), clock);
  EXPECT_FALSE(std::filesystem::exists(HostFile("ThemeStage")));
}

TEST_F(ThemeJobTest, ASwapThatFailsHalfWayPutsTheOldSkinBack) {
  // A picture of the package lands where a folder stands: every skin file is already
  // aside by then.
  std::filesystem::create_directories(Gfx() + "/weather/blocker.png");
  const auto before = TreeHashes(Gfx());
  const std::string clock = ClockPath();
  WritePackage("t.tovi", {{"gfx/brandnew/a.png", "new"}, {"gfx/weather/blocker.png", "new"}});
  Load("t.tovi");
  EXPECT_EQ(LoadAbort, 1);
  EXPECT_EQ(ThemeFailure, ThemeNotInstalled);
  EXPECT_EQ(Utf16ToUtf8(ThemeFailureName), "gfx\\weather\\blocker.png");
  EXPECT_EQ(TreeHashes(Gfx()), before);
  EXPECT_FALSE(std::filesystem::exists(Gfx() + "/brandnew"));  // a folder the swap made goes too
  EXPECT_EQ(ClockPath(), clock);
  EXPECT_FALSE(std::filesystem::exists(HostFile("ThemeBackup")));
}

TEST_F(ThemeJobTest, UpperCaseNamesLoadAndOnlyPicturesArrive) {
  std::vector<ZipItem> items;
  for (ZipItem& i : SkinItems(Gfx())) {
    std::string upper = i.name;
    for (char& c : upper) c = (char)toupper(c);
    items.push_back({upper, "new " + i.name});
  }
  items.push_back({"THEME.REG", ThemeRegFile({"\"ClockPath\"=\"clockD\\\"", "\"CurtainAlpha\"=hex:1a"})});
  items.push_back({"GFX/CLOCKD/0.PNG", "new zero"});
  items.push_back({"lang.ini", "hostile"});
  items.push_back({"gfx/../Vigil2.exe", "hostile"});
  ASSERT_TRUE(WriteZip(HostFile("up.tovi"), items));
  const std::string agent = FileBytes(HostFile("Vigil2.exe"));
  Load("up.tovi");
  KillTimer(SettingsWnd, SettingsTimer::THEME_LOADED_TIMER);  // the restart is the end-to-end tests'
  ASSERT_EQ(LoadAbort, 0) << Log();
  EXPECT_EQ(ThemeProgress, 98.0);
  EXPECT_EQ(FileBytes(Gfx() + "/TOPBAR.PNG"), "new gfx/topbar.png");
  EXPECT_FALSE(std::filesystem::exists(Gfx() + "/topbar.png"));  // one file per name, as on the device
  EXPECT_EQ(FileBytes(Gfx() + "/clockD/0.PNG"), "new zero");
  // The theme's clock folder was emptied before it was filled.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Gfx() + "/clockD"), {}), 1);
  EXPECT_EQ(ClockPath(), "clockD\\");
  EXPECT_FALSE(std::filesystem::exists(HostFile("lang.ini")));
  EXPECT_EQ(FileBytes(HostFile("Vigil2.exe")), agent);
  EXPECT_TRUE(LogHas("Theme entry skipped: gfx/../Vigil2.exe")) << Log();
}

TEST_F(ThemeJobTest, TheProgramStaysWhileALoadRuns) {
  WritePackage("t.tovi", {});
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme,
                              u"\\Program Files\\Tovi\\t.tovi"),
            S_OK);
  SettingsScreen = ThemeScreen;
  BeginLoadTheme();
  EXPECT_TRUE(ThemeLoadRunning());
  EXPECT_FALSE(BottomButtonActive(BottomExit));
  SendMessageW(SettingsWnd, WM_KEYDOWN, VK_F4, 0);
  EXPECT_EQ(ExitStarted, 0);
  // A second choice while the popup is open waits for it.
  BeginLoadTheme();
  EXPECT_EQ(ThemePopupType, 2);
  ThemePopupType = 3;
  LoadThemeJob();
  KillTimer(SettingsWnd, SettingsTimer::THEME_LOADED_TIMER);
  EXPECT_FALSE(ThemeLoadRunning());
  SettingsScreen = MenuScreen;
}

TEST_F(ThemeJobTest, TheLoadButtonEmptiesTheChoiceAndOpensTheThemeChooser) {
  StandIn chooser(u"ToviC");
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme, u"\\old.tovi"), S_OK);
  LoadThemeGfx();
  SettingsScreen = ThemeScreen;
  ThemePageDown(ThemeButtonX + 4, LoadButtonY + 4);
  EXPECT_EQ(LoadThemePressed, 1);
  ThemePageTap(ThemeButtonX + 4, LoadButtonY + 4);
  WCHAR text[64] = {1};
  RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme, text, 64);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_TRUE(Eventually([&] { return chooser.Count(WM_OpenChooser) == 1; }));
  EXPECT_EQ(chooser.Got().back().wParam, (WPARAM)ChooserTheme);
  // A popup on screen: the buttons under it do nothing.
  ThemePopupType = 2;
  ThemePageDown(ThemeButtonX + 4, SaveButtonY + 4);
  EXPECT_EQ(SaveThemePressed, 0);
  ThemePopupType = 0;
  SettingsScreen = MenuScreen;
  UnloadThemeGfx();
}

TEST_F(ThemeJobTest, PopupBoxStretchesThroughItsMiddleRowAndThePopupFadesOut) {
  CreateBlank(PopupBoxImg, Display, 4, 100, 0, 1, 32);
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 4; x++) PopupBoxImg.pixels[y * 4 + x] = (uint16_t)(y + 1);
  StretchPopupBox(110);
  ASSERT_EQ(PopupBoxImg.height, 110);
  for (int y = 0; y < 110; y++) {
    const int from = y < 50 ? y : y < 60 ? 50 : y - 10;
    EXPECT_EQ(PopupBoxImg.pixels[y * 4 + 1], from + 1) << y;
    EXPECT_EQ(PopupBoxImg.alpha[y * 4 + 1], 32) << y;
  }
  StretchPopupBox(90);  // already high enough
  EXPECT_EQ(PopupBoxImg.height, 110);

  RenderText(PopupLine3Img, Display, 20, 400, kWhite, u"line");
  ThemePopupType = 0;
  ThemePopupAlpha = 30;
  std::vector<int> seen;
  BeginDraw(Display);
  for (int i = 0; i < 5; i++) {
    DrawThemePopup();
    seen.push_back(ThemePopupAlpha);
  }
  EndDraw(Display);
  EXPECT_EQ(seen, (std::vector<int>{22, 14, 6, 0, 0}));
  EXPECT_EQ(PopupLine3Img.width, 0);
}

}  // namespace
