// The weather and the music player on the simulated phone: each weather source's fixture
// shows its icon and text on the lock screen (and nothing once the data has gone), and
// the music mode shows the title and the panel, whose buttons and knob reach the player.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image_load.h"
#include "lock_e2e_support.h"

namespace {

using locke2e::FakeAgent;
using locke2e::ToviDeviceTest;
using testsupport::Eventually;

class WeatherMusicE2E : public ToviDeviceTest {
 protected:
  // The screen as the device shows it now, in the display's pixel format; a copy is kept in
  // the build folder under lockscreen-screenshots/.
  void Screenshot(const std::string& name, Surface& out) {
    std::string ce = "\\" + name + ".png";
    auto r = dev().Ctl({"screenshot", dev().HostPath(ce)});
    ASSERT_EQ(r.status, 0) << r.err;
    std::filesystem::path keep = std::filesystem::path(TOVI_BIN_DIR).parent_path() / "lockscreen-screenshots";
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(dev().HostPath(ce), keep / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    if (!display_.backBuffer) InitDisplayForTests(display_, 1024, 1024, 1, 0, nullptr);
    ASSERT_TRUE(LoadSurface(out, display_, Utf8ToUtf16(ce).c_str(), 0, 0, 0, 0));
  }
  // Pixels of the rectangle that differ between two screenshots.
  static int Changed(const Surface& a, const Surface& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min({y1, a.height, b.height}); y++)
      for (int x = std::max(0, x0); x < std::min({x1, a.width, b.width}); x++)
        n += a.pixels[y * a.width + x] != b.pixels[y * b.width + x];
    return n;
  }
  int Count(const std::string& text) {
    std::string log = ToviLog();
    int n = 0;
    for (size_t at = 0; (at = log.find(text, at)) != std::string::npos; at += text.size()) n++;
    return n;
  }
  // 1 at 192 dpi, from the lock screen's own start-up line.
  int Shift() {
    int w = 0, h = 0, s100 = 100;
    std::string log = ToviLog();
    size_t at = log.find("sysWidth=");
    if (at != std::string::npos) sscanf(log.c_str() + at, "sysWidth=%d sysHeight=%d sx(100:%d)", &w, &h, &s100);
    return s100 >= 200 ? 1 : 0;
  }
  void Post(UINT msg) {
    HWND tovi = FindWindowW(kToviClass, kToviTitle);
    ASSERT_NE(tovi, nullptr);
    PostMessageW(tovi, msg, 0, 0);
  }
  DisplayEngine display_;
};

class WeatherOnTheLockScreen : public WeatherMusicE2E, public testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(WeatherOnTheLockScreen, FixtureShowsItsIconAndTextUntilTheDataGoes) {
  const char* source = GetParam().first;
  const int show = GetParam().second;
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-19T10:00"}).status, 0);
  auto r = dev().Ctl({"weather", source});
  ASSERT_EQ(r.status, 0) << r.err;
  SetByte(RegValue::ShowWeather, (BYTE)show);
  FakeAgent agent;
  StartLocked(agent);
  const std::string update = "Update Weather " + std::to_string(show);
  ASSERT_TRUE(LogHas(update)) << ToviLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the weather's fade-in
  Surface shown, gone;
  Screenshot(std::string("weather-") + source, shown);

  // The next day without the application's data: the weather goes. (Spb Weather's reader
  // keeps what it showed while the application's settings are missing: its entries give
  // no icon instead.)
  ASSERT_EQ(dev().Ctl(show == 1 ? std::vector<std::string>{"weather", "spb", "bad-frame"}
                                : std::vector<std::string>{"weather", "clear"})
                .status,
            0);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-20T10:00"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return Count(update) >= 2; })) << ToviLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Screenshot(std::string("weather-") + source + "-gone", gone);

  // The weather sits at the left end of the bottom curtain.
  const int s = Shift(), curtain = shown.height - (60 << s);
  int changed = Changed(shown, gone, 0, curtain - (60 << s), 100 << s, curtain + (20 << s));
  EXPECT_GT(changed, 40 << (2 * s)) << source;
}

INSTANTIATE_TEST_SUITE_P(Sources, WeatherOnTheLockScreen,
                         testing::Values(std::make_pair("spb", 1), std::make_pair("panel", 2),
                                         std::make_pair("pocket", 3), std::make_pair("htchome", 4),
                                         std::make_pair("user", 5), std::make_pair("manila2d", 6),
                                         std::make_pair("manila3d", 7)),
                         [](const testing::TestParamInfo<std::pair<const char*, int>>& p) {
                           return std::string(p.param.first);
                         });

// The player's window, recording its commands.
class FakePlayer {
 public:
  FakePlayer()
      : window_(kMuzoClass, kMuzoTitle, [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
          if (m == WM_COMMAND) {
            std::lock_guard<std::mutex> lk(mu_);
            got_.push_back({w, l});
          }
          return false;
        }) {}
  std::vector<std::pair<WPARAM, LPARAM>> Got() {
    std::lock_guard<std::mutex> lk(mu_);
    return got_;
  }
  bool Has(WPARAM id) {
    for (auto& c : Got())
      if (c.first == id) return true;
    return false;
  }

 private:
  std::mutex mu_;
  std::vector<std::pair<WPARAM, LPARAM>> got_;
  testsupport::WindowThread window_;
};

TEST_F(WeatherMusicE2E, MusicModeShowsTheTitleAndPanelWhoseButtonsReachThePlayer) {
  FakePlayer player;
  FakeAgent agent;
  StartLocked(agent);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  Surface before, after;
  Screenshot("music-before", before);

  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentTitle, u"Bright Lights - Ann"), S_OK);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentAlbum,
                              u"\\My Documents\\My Pictures\\Sunset.jpg"),
            S_OK);
  // What the agent passes on when the player's state changes.
  Post(WM_CHANGE_MUSICTITLE);
  Post(WM_CHANGE_MUSICALBUM);
  ASSERT_TRUE(LogHas("UpdateMusicAlbum")) << ToviLog();
  std::string log = ToviLog();
  size_t at = log.find("Music panel ");
  ASSERT_NE(at, std::string::npos) << log;
  int back = 0, play = 0, forward = 0, y = 0, w = 0, h = 0, kx = 0, ky = 0, kw = 0, kh = 0;
  ASSERT_EQ(sscanf(log.c_str() + at, "Music panel %d %d %d at %d %dx%d, knob %d,%d %dx%d", &back, &play, &forward, &y,
                   &w, &h, &kx, &ky, &kw, &kh),
            10);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the panel's fade-in
  Screenshot("music-panel", after);
  const int s = Shift();
  // The title takes the date's line under the clock, the panel its own rows, the cover
  // the background.
  EXPECT_GT(Changed(before, after, 0, y, after.width, y + h), w * h / 4);
  EXPECT_GT(Changed(before, after, 0, ky, after.width, ky + kh), kw * kh / 2);
  EXPECT_GT(Changed(before, after, 0, after.height / 2, after.width, after.height - (60 << s)), after.width * 20);

  auto tap = [&](int x, int yy) { ASSERT_EQ(dev().Ctl({"tap", std::to_string(x), std::to_string(yy)}).status, 0); };
  tap(play + w / 2, y + h / 2);
  ASSERT_TRUE(Eventually([&] { return player.Has(kMuzoPlayPause); }));
  tap(forward + w / 2, y + h / 2);
  ASSERT_TRUE(Eventually([&] { return player.Has(kMuzoNext); }));
  tap(back + w / 2, y + h / 2);
  ASSERT_TRUE(Eventually([&] { return player.Has(kMuzoPrevious); }));
  // The knob dragged to the right sets volumes as it goes and ends the change.
  ASSERT_EQ(dev().Ctl({"drag", std::to_string(kx + kw / 2), std::to_string(ky + kh / 2), std::to_string(kx + (80 << s)),
                       std::to_string(ky + kh / 2), "300"})
                .status,
            0);
  ASSERT_TRUE(Eventually([&] { return player.Has(kMuzoVolumeDone); }));
  int last = -1;
  for (auto& c : player.Got())
    if (c.first == kMuzoSetVolume) {
      EXPECT_GE((int)c.second, last);
      last = (int)c.second;
    }
  EXPECT_GT(last, 0);
  EXPECT_LE(last, 100);
  // The player's commands in the order they were given.
  std::vector<WPARAM> order;
  for (auto& c : player.Got())
    if (c.first != kMuzoSetVolume) order.push_back(c.first);
  EXPECT_EQ(order, (std::vector<WPARAM>{kMuzoPlayPause, kMuzoNext, kMuzoPrevious, kMuzoVolumeDone}));
}

}  // namespace
