// The lock screen as a person sees it on the simulated phone: screenshots (kept in the
// build folder under lockscreen-screenshots/) of portrait and landscape at 192 dpi and
// portrait at 96 dpi. The checks are on structure, never on exact glyph pixels: the clock
// shows over the wallpaper, the knob rests at the track's start, the battery change stays
// inside the status bar, and the caption's highlight moves from one frame to the next.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "image_load.h"
#include "lock_globals.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Eventually;

// Stands in for the agent: tovi.exe needs its window to start.
using locke2e::FakeAgent;
using locke2e::Knob;

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;  // w x h x 3
  const uint8_t* At(int x, int y) const { return &rgb[((size_t)y * w + x) * 3]; }
};

// A surface's pixel as 8-bit RGB (RGB565).
void Rgb565(uint16_t p, uint8_t out[3]) {
  out[0] = (uint8_t)(((p >> 11) & 31) << 3);
  out[1] = (uint8_t)(((p >> 5) & 63) << 2);
  out[2] = (uint8_t)((p & 31) << 3);
}

int Diff(const uint8_t* a, const uint8_t* b) { return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]); }

class LockRender : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& args, int shift) {
    shift_ = shift;
    dev_ = std::make_unique<testsupport::Device>(args);
    ASSERT_TRUE(dev_->ok());
    ASSERT_TRUE(dev_->Install());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    BYTE on = 1;
    RegSetValueExW(key, RegValue::DebugOn, 0, REG_BINARY, &on, 1);
    RegCloseKey(key);
    // A phone on a network: the operator's name and four signal bars in the status bar.
    RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", u"Kelo");
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", 80);
    agent_ = std::make_unique<FakeAgent>();
    ASSERT_EQ(dev_->Ctl({"run", "\\Program Files\\Tovi\\tovi.exe"}).status, 0);
    ASSERT_TRUE(dev_->WaitForWindow("Tovi", "Tovi"));
    ASSERT_TRUE(Eventually([&] { return agent_->Locked(); })) << ToviLog();
    // The fade-in takes 350 ms of the device clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  }
  void TearDown() override {
    agent_.reset();
    dev_.reset();
  }
  int S(int n) const { return n << shift_; }

  std::string ToviLog() { return locke2e::ToviLog(*dev_); }
  bool ReadKnob(Knob* k) { return locke2e::ReadKnob(*dev_, k); }

  // Takes a screenshot, keeps a copy in the build folder and decodes it.
  Shot Screenshot(const std::string& name) {
    Shot shot;
    std::string ce = "\\" + name + ".png";
    auto r = dev_->Ctl({"screenshot", dev_->HostPath(ce)});
    EXPECT_EQ(r.status, 0) << r.err;
    fs::path keep = fs::path(TOVI_BIN_DIR).parent_path() / "lockscreen-screenshots";
    fs::create_directories(keep);
    fs::copy_file(dev_->HostPath(ce), keep / (name + ".png"), fs::copy_options::overwrite_existing);
    Surface s;
    if (!LoadImage(s, ce)) return shot;
    shot.w = s.width;
    shot.h = s.height;
    shot.rgb.resize((size_t)s.width * s.height * 3);
    for (int i = 0; i < s.width * s.height; i++) Rgb565(s.pixels[i], &shot.rgb[(size_t)i * 3]);
    return shot;
  }
  bool LoadImage(Surface& s, const std::string& ce) {
    if (!display_.backBuffer) InitDisplayForTests(display_, 1024, 1024, 1, 0, nullptr);
    return LoadSurface(s, display_, Utf8ToUtf16(ce).c_str(), 0, 0, 0, 0);
  }

  // Share of pixels of (x0, y0)-(x1, y1) that are bright (the clock's light glyphs).
  static double Bright(const Shot& s, int x0, int y0, int x1, int y1) {
    int n = 0, total = 0;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++, total++) {
        const uint8_t* p = s.At(x, y);
        n += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    return total ? (double)n / total : 0;
  }
  // Share of the knob image's opaque pixels that the screen shows unchanged at (x, y).
  double KnobMatch(const Shot& s, const Surface& arrows, int knobW, int x, int y) {
    int match = 0, total = 0;
    uint16_t key = arrows.pixels[0];
    for (int r = 0; r < arrows.height; r++)
      for (int c = 0; c < knobW; c++) {
        uint16_t p = arrows.pixels[r * arrows.width + c];
        bool opaque = !SurfaceHasAlpha(arrows) || arrows.alpha[r * arrows.width + c] >= 32;
        if (p == key || !opaque || x + c >= s.w || y + r >= s.h) continue;
        uint8_t want[3];
        Rgb565(p, want);
        total++;
        match += Diff(want, s.At(x + c, y + r)) <= 12;
      }
    return total ? (double)match / total : 0;
  }

  void CheckLockScreen(const std::string& name) {
    Shot shot = Screenshot(name);
    ASSERT_GT(shot.w, 0);
    Knob k;
    ASSERT_TRUE(ReadKnob(&k)) << ToviLog();
    // The knob rests at the track's start, not at its end.
    Surface arrows;
    ASSERT_TRUE(LoadImage(arrows, "\\Program Files\\Tovi\\gfx\\arrows.png"));
    EXPECT_EQ(k.x, k.startX);
    EXPECT_GT(KnobMatch(shot, arrows, k.w, k.startX, k.y), 0.8) << name;
    EXPECT_LT(KnobMatch(shot, arrows, k.w, k.endX, k.y), 0.5) << name;
    // The clock's glyphs: bright pixels in the clock band, none in the band's empty sides.
    int top = S(16) + S(7), bottom = top + S(60);
    double clock = Bright(shot, shot.w / 2 - S(60), top, shot.w / 2 + S(60), bottom);
    double sides = Bright(shot, 0, top, S(10), bottom) + Bright(shot, shot.w - S(10), top, shot.w, bottom);
    EXPECT_GT(clock, 0.03) << name;
    EXPECT_LT(sides, clock / 4) << name;
  }

  // The battery level changes only pixels of the status bar; the highlight moves the
  // caption's pixels between two frames.
  void CheckStatusBarAndCaption(const std::string& name) {
    HWND tovi = FindWindowW(kToviClass, kToviTitle);
    ASSERT_TRUE(tovi);
    PostMessageW(tovi, WM_UpdateBattery, 100, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Shot full = Screenshot(name + "-battery100");
    PostMessageW(tovi, WM_UpdateBattery, 10, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Shot low = Screenshot(name + "-battery10");
    ASSERT_EQ(full.w, low.w);
    int inBar = 0, belowBar = 0;
    for (int y = 0; y < S(40); y++)
      for (int x = 0; x < full.w; x++)
        if (Diff(full.At(x, y), low.At(x, y)) > 30) (y < S(16) ? inBar : belowBar)++;
    EXPECT_GT(inBar, S(4)) << name << ": the level bar changed";
    EXPECT_EQ(belowBar, 0) << name << ": nothing below the status bar's " << S(16) << " rows";

    Knob k;
    ASSERT_TRUE(ReadKnob(&k));
    int x0 = k.startX + k.w, x1 = std::min(full.w, k.endX + k.w), y0 = k.y, y1 = std::min(full.h, k.y + k.h);
    auto captionChanges = [&](const Shot& a, const Shot& b) {
      int n = 0;
      for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += Diff(a.At(x, y), b.At(x, y)) > 30;
      return n;
    };
    // Resting frames: the sweep restarts with every user action; the battery messages
    // keep the frame timer running.
    dev_->Ctl({"tap", "5", std::to_string(full.h / 2)});
    Shot a = Screenshot(name + "-sweep1");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Shot b = Screenshot(name + "-sweep2");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Shot c = Screenshot(name + "-sweep3");
    EXPECT_GT(captionChanges(a, b) + captionChanges(b, c), 20) << name << ": the caption's highlight moves";
  }

  int shift_ = 1;
  std::unique_ptr<testsupport::Device> dev_;
  std::unique_ptr<FakeAgent> agent_;
  DisplayEngine display_;
};

TEST_F(LockRender, Portrait192) {
  Start({"--dpi", "192"}, 1);
  CheckLockScreen("portrait-192");
  CheckStatusBarAndCaption("portrait-192");
}

TEST_F(LockRender, Landscape192) {
  Start({"--dpi", "192"}, 1);
  ASSERT_EQ(dev_->Ctl({"rotate", "1"}).status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  Shot shot = Screenshot("landscape-192-raw");
  EXPECT_EQ(shot.w, 800);
  EXPECT_EQ(shot.h, 480);
  CheckLockScreen("landscape-192");
}

TEST_F(LockRender, Portrait96) {
  Start({"--size", "240x400", "--dpi", "96"}, 0);
  CheckLockScreen("portrait-96");
  CheckStatusBarAndCaption("portrait-96");
}

}  // namespace
