// The agent's pictures as a person sees them, with the agent and the real lock screen on
// the simulated phone, read off the screen: wallpaper cycling (a folder of a red and a
// blue picture, a change every minute of the device clock) and the music player's cover.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../../platform/tests/image_fixtures.h"
#include "agent_test_support.h"
#include "ce.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

class WallpaperCycleE2E : public agenttest::AgentProbeTest {
 protected:
  void SetUp() override {
    struct stat st;
    if (stat((testsupport::BinDir() + "/tovi.exe").c_str(), &st) != 0) GTEST_SKIP() << "tovi.exe is not built";
    if (stat((testsupport::BinDir() + "/../skin/gfx-192").c_str(), &st) != 0)
      GTEST_SKIP() << "the skin is not generated: the lock screen would refuse to start";
    AgentProbeTest::SetUp();
    ASSERT_TRUE(dev().Install());
    agenttest::SetFlag(u"DebugOn", 1);
    agenttest::SetFlag(u"WallpaperChangeTime", 1);
    std::filesystem::create_directories(dev().HostPath("\\My Documents\\Cycle"));
    for (auto [name, argb] : {std::pair{"a.jpg", 0xFFE00000u}, std::pair{"b.jpg", 0xFF0000E0u}})
      ASSERT_TRUE(fixtures::WriteFile(dev().HostPath(std::string("\\My Documents\\Cycle\\") + name),
                                      fixtures::Jpeg(480, 800, fixtures::Solid(480, 800, argb))));
    const WCHAR folder[] = u"\\My Documents\\Cycle\\";
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegSetValueExW(key, RegValue::Wallpaper, 0, REG_SZ, (const BYTE*)folder, sizeof folder);
    RegCloseKey(key);
  }
  // 'r', 'g' or 'b': the colour of the picture three points beside the clock and above
  // the slider show; '?' when they do not agree.
  char Shown() {
    char seen = 0;
    for (auto [x, y] : {std::pair{12, 420}, std::pair{468, 420}, std::pair{240, 560}}) {
      int r = 0, g = 0, b = 0;
      if (sscanf(dev().Ctl({"pixel", std::to_string(x), std::to_string(y)}).out.c_str(), "%d %d %d", &r, &g, &b) != 3)
        return '?';
      char c = r > g + 60 && r > b + 60 ? 'r' : g > r + 60 && g > b + 60 ? 'g' : b > r + 60 && b > g + 60 ? 'b' : '?';
      if (seen && c != seen) return '?';
      seen = c;
    }
    return seen;
  }
  bool Advance(int ms) { return dev().Ctl({"clock", "advance", std::to_string(ms)}).status == 0; }
  // Starts the agent, which starts the lock screen, and locks it.
  void StartLocked() {
    ASSERT_EQ(dev().Ctl({"run", agenttest::kAgentPath}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
    ASSERT_TRUE(AgentLogged("Set Change Wallpaper 1"));
    // The launch is over once the agent's WM_SlideLaunched timer has run; until then a
    // backlight going off does not lock.
    ASSERT_TRUE(AgentLogged("Message: 0x113 0x401 ", 15));
    ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
    ASSERT_EQ(dev().Ctl({"wait-foreground", "Tovi", "15"}).status, 0) << AgentLog();
    ASSERT_TRUE(Eventually([&] { return ToviLog().find("Vigil Locked: 1") != std::string::npos; }, 15)) << ToviLog();
    ASSERT_EQ(dev().Ctl({"power", "backlight-on"}).status, 0);
  }
  std::string ToviLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovi.log"); }
};

TEST_F(WallpaperCycleE2E, TheLockScreenShowsTheNextPictureEachInterval) {
  ASSERT_NO_FATAL_FAILURE(StartLocked());
  char first = 0;
  ASSERT_TRUE(Eventually([&] { return (first = Shown()) != '?'; }, 15)) << dev().EventsLog();
  const char other = first == 'r' ? 'b' : 'r';
  // Nothing changes before the minute is up.
  ASSERT_TRUE(Advance(30000));
  EXPECT_FALSE(Eventually([&] { return Shown() == other; }, 1));
  ASSERT_TRUE(Advance(31000));
  EXPECT_TRUE(Eventually([&] { return Shown() == other; }, 15)) << AgentLog();
  // And back to the first a minute later: the folder goes round.
  ASSERT_TRUE(Advance(61000));
  EXPECT_TRUE(Eventually([&] { return Shown() == first; }, 15)) << AgentLog();
}

// The cover the player names takes the wallpaper's place while it plays, and the
// wallpaper comes back when it stops.
TEST_F(WallpaperCycleE2E, TheMusicPlayersCoverReplacesTheWallpaperWhileItPlays) {
  ASSERT_TRUE(fixtures::WriteFile(dev().HostPath("\\My Documents\\cover.jpg"),
                                  fixtures::Jpeg(300, 300, fixtures::Solid(300, 300, 0xFF00C000u))));
  // A player that has run once has its state in the registry for the agent to watch.
  ASSERT_EQ(dev().Ctl({"music", "play", "Warm Up"}).status, 0);
  ASSERT_EQ(dev().Ctl({"music", "stop"}).status, 0);
  ASSERT_NO_FATAL_FAILURE(StartLocked());
  char wallpaper = 0;
  ASSERT_TRUE(Eventually([&] { return (wallpaper = Shown()) == 'r' || wallpaper == 'b'; }, 15)) << dev().EventsLog();
  ASSERT_EQ(dev().Ctl({"music", "play", "Night Song", "Ann", "--cover", "\\My Documents\\cover.jpg"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return Shown() == 'g'; }, 15)) << ToviLog();
  ASSERT_EQ(dev().Ctl({"music", "stop"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return Shown() == wallpaper; }, 15)) << ToviLog();
}

}  // namespace
