// tovic.exe on the simulated phone, with this test standing in for the agent ("Vigil2")
// and for the settings program ("ToviSettings"), which opens the chooser as it does: by
// starting tovic.exe with one path, or, while the chooser runs, with WM_OpenChooser.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "chooser_e2e_support.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace {

namespace fs = std::filesystem;
using choosere2e::ChooserE2E;
using choosere2e::Recorder;
using testsupport::Eventually;

TEST_F(ChooserE2E, StartsOnMyPicturesAndRegistersWithTheAgent) {
  Recorder agent(kVigil2Title);
  ASSERT_EQ(Run(), 0);
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1 \\My Documents\\My Pictures")) << Log();
  EXPECT_TRUE(WaitForeground("ToviC"));
  HWND chooser = FindWindowW(kChooserClass, kChooserTitle);
  ASSERT_TRUE(agent.WaitFor(WM_AddClient));
  int battery = agent.IndexOf(WM_RequestBattery), client = agent.IndexOf(WM_AddClient);
  ASSERT_GE(battery, 0);
  EXPECT_LT(battery, client);
  EXPECT_EQ((HWND)agent.Got()[battery].wParam, chooser);
  EXPECT_EQ((HWND)agent.Got()[client].wParam, chooser);

  // The close leaves the agent and joins the thumbnail worker within its wait.
  ASSERT_TRUE(PostMessageW(chooser, WM_CLOSE, 0, 0));
  ASSERT_TRUE(agent.WaitFor(WM_RemoveClient));
  EXPECT_EQ((HWND)agent.Got()[agent.IndexOf(WM_RemoveClient)].wParam, chooser);
  EXPECT_TRUE(LogNext(&at, "thumbnail worker joined"));
  EXPECT_TRUE(LogNext(&at, "quit"));
  EXPECT_EQ(Log().find("still busy"), std::string::npos);
  EXPECT_TRUE(Eventually([&] { return CountEvents("exit \"\\\\Program Files\\\\Tovi\\\\tovic.exe\"") == 1; }));
  EXPECT_TRUE(ChooserRows().empty());
}

// The settings program's requests: each mode opens its view with the value stored for it,
// or with the mode's default; every hide brings the settings program back.
TEST_F(ChooserE2E, SettingsRequestsOpenTheirModes) {
  Recorder settings(kSettingsTitle);
  StartAsSettingsDo(u"\\Program Files\\Tovi\\*.wav");
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 4 \\Program Files\\Tovi\\*.wav")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  Hide();
  EXPECT_TRUE(WaitForeground("ToviSettings"));
  EXPECT_TRUE(Eventually([&] { return !ChooserVisible(); }));

  SetText(RegValue::Wallpaper, u"\\My Documents\\My Pictures\\Sunset.jpg");
  SetText(RegValue::UnlockSound, u"\\Windows\\Chime.wav");
  const struct {
    WPARAM mode;
    const char* opened;
  } cases[] = {
      {0, "DeferredStart 1 \\My Documents\\My Pictures"},  // the stored wallpaper's folder
      {1, "DeferredStart 1 \\Program Files\\Tovi\\gfx"},    // no WallpaperL: the default picture
      {2, "DeferredStart 4 \\Program Files\\Tovi\\*.wav"},  // no LockSound: the program folder
      {3, "DeferredStart 4 \\Windows\\Chime.wav"},          // the stored unlock sound
      {4, "DeferredStart 4 \\Program Files\\Tovi\\*.tovi"},
      {7, "DeferredStart 1 \\Program Files"},  // no mode: the last browse folder's grid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Request(c.mode);
    ASSERT_TRUE(LogNext(&at, c.opened)) << Log().substr(at);
    EXPECT_TRUE(WaitForeground("ToviC"));
    EXPECT_TRUE(ChooserVisible());
    Hide();
    EXPECT_TRUE(WaitForeground("ToviSettings"));
  }
  EXPECT_EQ(ChooserRows().size(), 1u);
}

TEST_F(ChooserE2E, ASecondStartOnlyBringsItForward) {
  ASSERT_EQ(Run("\\My Documents\\My Pictures"), 0);
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1 \\My Documents\\My Pictures")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  std::string pid = ChooserRows()[0][5];
  Hide();
  ASSERT_TRUE(Eventually([&] { return !ChooserVisible(); }));

  ASSERT_EQ(Run("\\Program Files\\Tovi\\*.wav"), 0);
  EXPECT_TRUE(Eventually([&] { return CountEvents("exit \"\\\\Program Files\\\\Tovi\\\\tovic.exe\"") == 1; }));
  EXPECT_TRUE(WaitForeground("ToviC"));
  EXPECT_TRUE(ChooserVisible());
  EXPECT_EQ(ChooserRows()[0][5], pid);
  // The running chooser kept its screen, and its log.
  std::string log = Log();
  EXPECT_EQ(log.find("*.wav"), std::string::npos);
  EXPECT_EQ(log.find("ResetFolderParam CMD"), log.rfind("ResetFolderParam CMD"));
  EXPECT_LT(log.find("www.kelo.example"), 60u);  // its first line is still there
  EXPECT_EQ(log.find("quit"), std::string::npos);
}

// The bars' close button hides with the slide and brings the settings program forward;
// the corner box only puts the chooser out of sight.
TEST_F(ChooserE2E, CloseButtonAndCornerBox) {
  Recorder settings(kSettingsTitle);
  ASSERT_EQ(Run(), 0);
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  ASSERT_EQ(dev().Ctl({"tap", "400", "760"}).status, 0);  // "Cancel", right third of the bottom bar
  EXPECT_TRUE(LogNext(&at, "Hidden"));
  EXPECT_TRUE(WaitForeground("ToviSettings"));

  Request(0);
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1")) << Log();
  ASSERT_TRUE(WaitForeground("ToviC"));
  ASSERT_EQ(dev().Ctl({"tap", "475", "5"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return !ChooserVisible(); }));
  EXPECT_EQ(Log().find("Hidden", at), std::string::npos);
}

TEST_F(ChooserE2E, PathLongerThanMaxPathIsRefusedWithItsBox) {
  std::string path = "\\" + std::string(300, 'p');
  ASSERT_EQ(Run(path), 0);
  EXPECT_TRUE(dev().WaitForEvent("msgbox title=\"ToviC\" text=\"The filename or extension is too long."));
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1 \\\r")) << Log();
  EXPECT_EQ(Log().find("ppppp"), std::string::npos);
  EXPECT_TRUE(ChooserVisible());
  EXPECT_TRUE(WaitForeground("ToviC"));
}

// None of the chooser's skin images is required: a missing one is logged and the chooser
// runs on without a box.
TEST_F(ChooserE2E, MissingSkinImageIsLoggedAndTheChooserRuns) {
  fs::remove(dev().HostPath("\\Program Files\\Tovi\\gfx\\sback.png"));
  ASSERT_EQ(Run(), 0);
  size_t at = 0;
  ASSERT_TRUE(LogNext(&at, "cannot load \\Program Files\\Tovi\\gfx\\sback.png")) << Log();
  ASSERT_TRUE(LogNext(&at, "DeferredStart 1")) << Log();
  EXPECT_TRUE(WaitForeground("ToviC"));
  EXPECT_EQ(CountEvents("msgbox"), 0);
}

// A display the chooser cannot open: the system's text in the box titled "ToviC", and
// the process ends.
class ChooserWithoutDisplay : public ChooserE2E {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--format", "bad", "--no-ddraw"}; }
};

TEST_F(ChooserWithoutDisplay, ShowsTheToviCBox) {
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(dev().WaitForEvent("msgbox title=\"ToviC\""));
  EXPECT_TRUE(Eventually([&] { return CountEvents("exit \"\\\\Program Files\\\\Tovi\\\\tovic.exe\"") == 1; }));
  EXPECT_TRUE(ChooserRows().empty());
  EXPECT_NE(Log().find("quit"), std::string::npos);
}

}  // namespace
