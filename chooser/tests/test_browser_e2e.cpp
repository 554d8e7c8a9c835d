// Choosing results on the simulated phone, the stylus as a person uses it: a sound from
// the sound list becomes the lock or unlock sound, a theme is handed to the settings
// program, a folder of PNG pictures chosen as the wallpaper is what the lock screen then
// shows, the list-only chooser walks folders to another media list, and files copied into
// the open folder are told to the chooser. The device is 480 x 800 at 192 dpi, so every
// length of the layout is doubled.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/tests/image_fixtures.h"
#include "ce.h"
#include "chooser_e2e_support.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace {

namespace fs = std::filesystem;
using choosere2e::ChooserE2E;
using choosere2e::Recorder;
using testsupport::Eventually;

// Rows start 100 pixels down (50 scaled) and are 56 high; the popup menu's rows are 68
// high at a pitch of 76 and the open menu's top is 30 above the screen's end less a
// pitch for each row and the Cancel row; the panels' buttons are 64 high at y 712 (three
// at x 20, 160, 300; two at 60, 260), and the bottom bar's buttons sit in its thirds
// from y 720.
int RowY(int row) { return 100 + 56 * row + 28; }
int MenuRowY(int rows, int row) { return 800 - 30 - (rows + 1) * 76 + row * 76 + 34; }
constexpr int kSoundMenuRows = 3, kGridMenuRows = 4;
constexpr int kButtonY = 740;
constexpr int kLockX = 60, kUnlockX = 200, kOkX = 100;
constexpr int kBarY = 760, kBackX = 80, kMenuX = 240;

class BrowserE2E : public ChooserE2E {
 protected:
  void SetUp() override {
    ChooserE2E::SetUp();
    char tmpl[] = "/tmp/tovi-browser-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    host_ = tmpl;
  }
  void TearDown() override {
    fs::remove_all(host_);
    ChooserE2E::TearDown();
  }
  // A row of a menu that has had the time to slide open.
  void PressMenuRow(int rows, int row) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Press(240, MenuRowY(rows, row));
  }
  // A host file copied onto the device as a person does it.
  void Put(const std::string& name, const fixtures::Bytes& bytes, const std::string& cePath) {
    ASSERT_TRUE(fixtures::WriteFile(host_ + "/" + name, bytes));
    auto r = dev().Ctl({"file", "put", host_ + "/" + name, cePath});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string host_;
};

TEST_F(BrowserE2E, SoundChosenFromTheListBecomesTheLockSound) {
  Recorder settings(kSettingsTitle);
  StartAsSettingsDo(u"\\Windows\\*.wav");
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 4 \\Windows\\*.wav")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  ASSERT_TRUE(LogNext(&at, "slid in"));  // a press during the opening slide is no tap
  // \Windows holds Alarm1.wav, Chime.wav and Click.wav, in name order.
  Press(240, RowY(1));
  ASSERT_TRUE(LogNext(&at, "media row 1 \\Windows\\Chime.wav")) << Log().substr(at);
  PressMenuRow(kSoundMenuRows, 1);  // Play
  ASSERT_TRUE(LogNext(&at, "Play \\Windows\\Chime.wav"));
  EXPECT_TRUE(dev().WaitForEvent("sound play \\Windows\\Chime.wav"));
  PressMenuRow(kSoundMenuRows, 0);  // Set as Lock/Unlock Sound
  ASSERT_TRUE(LogNext(&at, "sound menu 0"));
  Press(kLockX, kButtonY);
  ASSERT_TRUE(LogNext(&at, "Hidden")) << Log().substr(at);
  EXPECT_EQ(Value(RegValue::LockSound), u"\\Windows\\Chime.wav");
  EXPECT_EQ(Value(RegValue::UnlockSound), u"");
  EXPECT_TRUE(WaitForeground("ToviSettings"));
}

TEST_F(BrowserE2E, ThemeChosenReachesTheSettingsProgram) {
  // Beside the installed themes (Amber, Default), first in the list by its name.
  Put("A Night.tovi", {'P', 'K', 3, 4}, "\\Program Files\\Tovi\\Themes\\");
  Recorder settings(kSettingsTitle);
  StartAsSettingsDo(u"\\Program Files\\Tovi\\*.tovi");
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 4 \\Program Files\\Tovi\\*.tovi")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  ASSERT_TRUE(LogNext(&at, "slid in"));  // a press during the opening slide is no tap
  Press(240, RowY(0));
  ASSERT_TRUE(LogNext(&at, "media row 0 \\Program Files\\Tovi\\Themes\\A Night.tovi")) << Log().substr(at);
  Press(kOkX, kButtonY);
  ASSERT_TRUE(settings.WaitFor(WM_LoadTheme));
  EXPECT_EQ(Value(RegValue::LoadTheme), u"\\Program Files\\Tovi\\Themes\\A Night.tovi");
  EXPECT_TRUE(LogNext(&at, "Hidden"));
  EXPECT_TRUE(WaitForeground("ToviSettings"));
}

// The list-only chooser: back from the sound list to the folders of its parent, into
// another folder's sound list, and that sound as the unlock sound.
TEST_F(BrowserE2E, ListOnlyChooserWalksToAnotherFoldersSounds) {
  Put("bell.wav", {'R', 'I', 'F', 'F'}, "\\My Documents\\Ringtones\\Bell.wav");
  StartAsSettingsDo(u"\\Windows\\*.wav");
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 4 \\Windows\\*.wav")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  ASSERT_TRUE(LogNext(&at, "slid in"));  // a press during the opening slide is no tap
  Press(kBackX, kBarY);
  ASSERT_TRUE(LogNext(&at, "loaded folder")) << Log().substr(at);
  ASSERT_TRUE(LogNext(&at, "list slid back"));  // a press during a slide is no tap
  // The root's folders, "My Documents" first.
  Press(200, RowY(0));
  ASSERT_TRUE(LogNext(&at, "mf:\\My Documents\\Ringtones\\Bell.wav")) << Log().substr(at);
  ASSERT_TRUE(LogNext(&at, "list slid in"));
  Press(240, RowY(0));
  ASSERT_TRUE(LogNext(&at, "media row 0 \\My Documents\\Ringtones\\Bell.wav")) << Log().substr(at);
  PressMenuRow(kSoundMenuRows, 0);
  ASSERT_TRUE(LogNext(&at, "sound menu 0"));
  Press(kUnlockX, kButtonY);
  ASSERT_TRUE(LogNext(&at, "Hidden"));
  EXPECT_EQ(Value(RegValue::UnlockSound), u"\\My Documents\\Ringtones\\Bell.wav");
  EXPECT_EQ(Value(RegValue::LockSound), u"");
}

// A folder holding only PNG pictures, chosen from the grid's menu as the portrait
// wallpaper folder, is what the lock screen shows.
TEST_F(BrowserE2E, WallpaperFolderOfPngsShowsOnTheLockScreen) {
  Put("green.png", fixtures::Png(480, 800, fixtures::Solid(480, 800, 0xFF00FF00), false), "\\My Documents\\Greens\\");
  Recorder agent(kVigil2Title), settings(kSettingsTitle);
  ASSERT_EQ(Run("\\My Documents\\Greens"), 0);
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1 \\My Documents\\Greens")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  ASSERT_TRUE(LogNext(&at, "slid in"));  // a press during the opening slide is no tap
  Press(kMenuX, kBarY);
  PressMenuRow(kGridMenuRows, 0);  // Set as Tovi Wallpaper Folder
  ASSERT_TRUE(LogNext(&at, "confirm Set as Tovi Wallpaper Folder")) << Log().substr(at);
  Press(kLockX, kButtonY);  // Portrait
  ASSERT_TRUE(LogNext(&at, "Hidden"));
  EXPECT_EQ(Value(RegValue::Wallpaper), u"\\My Documents\\Greens\\");

  ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\tovi.exe"}).status, 0);
  ASSERT_TRUE(agent.WaitFor(WM_Locked));
  ASSERT_TRUE(WaitForeground("Tovi"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the fade-in
  int green = 0, samples = 0;
  for (int y = 40; y < 800; y += 80) {
    for (int x = 24; x < 480; x += 48) {
      auto r = dev().Ctl({"pixel", std::to_string(x), std::to_string(y)});
      int red = -1, g = -1, b = -1;
      ASSERT_EQ(sscanf(r.out.c_str(), "%d %d %d", &red, &g, &b), 3) << r.out;
      samples++;
      green += red < 40 && g > 200 && b < 40;
    }
  }
  EXPECT_GT(green, samples / 3) << green << " of " << samples << " samples are the green wallpaper";
}

// Files a person copies into (or removes from) the open folder are told to the chooser,
// whether through `ctl file` or a plain copy into fs/ on the host.
TEST_F(BrowserE2E, ChangesInTheOpenFolderReachTheChooser) {
  ASSERT_EQ(Run("\\My Documents\\My Pictures"), 0);
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "RD(\\My Documents\\My Pictures) 1")) << Log();
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1"));
  Put("new.png", fixtures::Png(8, 8, fixtures::Solid(8, 8, 0xFFFF0000), false), "\\My Documents\\My Pictures\\");
  EXPECT_TRUE(LogNext(&at, "WM_FILECHANGEINFO 2 1")) << Log().substr(at);
  // The grid's refresh watches the folder anew before it lists it: what changes before that
  // is in the list, what changes after it is told.
  ASSERT_TRUE(LogNext(&at, "RD(\\My Documents\\My Pictures) 1")) << Log().substr(at);
  fs::copy_file(host_ + "/new.png", dev().HostPath("\\My Documents\\My Pictures\\copied.png"));
  EXPECT_TRUE(LogNext(&at, "WM_FILECHANGEINFO 2 1")) << Log().substr(at);
  ASSERT_TRUE(LogNext(&at, "RD(\\My Documents\\My Pictures) 1")) << Log().substr(at);
  ASSERT_EQ(dev().Ctl({"file", "rm", "\\My Documents\\My Pictures\\new.png"}).status, 0);
  EXPECT_TRUE(LogNext(&at, "WM_FILECHANGEINFO 4 1")) << Log().substr(at);
}

}  // namespace
