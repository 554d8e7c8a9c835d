// The bottom strip of the lock screen with the installed default skin, at both densities in
// portrait and landscape: the slider's track and knob keep above the rows of the credit
// banner and the owner line, and drawing those two texts changes no pixel inside the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animations.h"
#include "ce.h"
#include "device_fixture.h"
#include "frame_render.h"
#include "layout.h"
#include "lock_main.h"
#include "lock_texts.h"
#include "look_test_support.h"

namespace {

struct Rect {
  int x, y, w, h;
  bool Meets(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

class SliderStrip : public testsupport::DeviceTest, public ::testing::WithParamInterface<int> {
 protected:
  int Shift() const { return GetParam(); }
  std::vector<std::string> StartArgs() const override {
    if (Shift() == 0) return {"--size", "240x400", "--dpi", "96"};
    return {};
  }
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    looktest::OpenPhone(Shift());
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    wcscpy_s(ClockPath, u"clock\\");
    wcscpy_s(TimeFormat, u"H':'mm");
    ScreenState = ScreenNormal;
    NoSoftKey = 0;
    BottomCurtain = TopCurtain = 1;
    CurtainAlpha = 15;
    TextShadow = 0;
    TextShadowFlags[0] = TextShadowFlags[1] = 0;
    TextColour = 0xFFFFFF;
    ShowWeather = ShowAppointment = ShowAlarm = 0;
    ShowBattery = 0;
    ChargingView = 0;
    BatteryViewAlpha = 0;
    MusicMode = 0;
    UnloadSurface(WallpaperImg, 1);
    RegistrySetString(HKEY_CURRENT_USER, u"ControlPanel\\Owner", u"Name", u"Ada Lovelace");
    RegistrySetString(HKEY_CURRENT_USER, u"ControlPanel\\Owner", u"Telephone", u"+44 20 7946 0000");
    wcscpy_s(Texts.s_Owner, u"Owner:");
    ShowOwnerInfo = 1;
    LoadLockGfx();
    SetSliderText(u"slide to unlock");
  }
  // Lays the screen out for orientation angle (0 portrait, 1 landscape) on an in-memory
  // display of that shape.
  void Orient(int angle) {
    int w = 240 << Shift(), h = 400 << Shift();
    if (angle == 1) std::swap(w, h);
    InitDisplayForTests(Display, w, h, 1, 0, nullptr);
    PrevAngle = (BYTE)CurAngle;
    CurAngle = angle;
    LayoutScreen();
    LoadOwnerInfo();
    ASSERT_EQ(sysWidth, w);
    ASSERT_EQ(sysHeight, h);
  }
  // One lock-screen frame with or without the two texts; the banner still resting at the
  // left edge (bannerPos > 0) or scrolled half away.
  std::vector<uint16_t> Frame(bool texts, double bannerPos) {
    ShowOwnerInfo = texts ? 1 : 0;
    BannerPos = texts ? bannerPos : -1e9;
    BannerTick = GetTickCount();
    Slider.SliderDone = 1;  // no per-frame bookkeeping: both frames show the same caption
    HighlightPos = 0;
    SliderTextAlpha = 32;
    BeginDraw(Display);
    ClearScreen(Display, 0);
    RenderLockScreen(32);
    EndDraw(Display);
    Slider.SliderDone = 0;
    return std::vector<uint16_t>(Display.backBuffer, Display.backBuffer + sysWidth * sysHeight);
  }
  void Check(const char* orientation) {
    SCOPED_TRACE(orientation);
    ASSERT_GT(SliderTrackImg.height, 1) << "the skin's track is loaded";
    ASSERT_GT(BannerImg.height, 0);
    ASSERT_GT(OwnerImg.height, 0);
    const Rect track = {SliderTrackX, SliderY, SliderTrackImg.width, SliderTrackImg.height};
    const Rect knob = {Slider.KnobX, KnobY, KnobWidth, ArrowsImg.height};
    const Rect banner = {0, BannerY, BannerImg.width, BannerImg.height};
    const Rect owner = {OwnerX, OwnerY, OwnerImg.width, OwnerImg.height};
    // The owner line rides right of the resting banner: the same rows further right.
    const Rect ridingOwner = {BannerImg.width + (10 << Shift()), OwnerY, OwnerImg.width, OwnerImg.height};
    for (const Rect& text : {banner, owner, ridingOwner}) {
      EXPECT_FALSE(track.Meets(text)) << "track " << track << " meets text " << text;
      EXPECT_FALSE(knob.Meets(text)) << "knob " << knob << " meets text " << text;
    }
    std::vector<uint16_t> bare = Frame(false, 0);
    for (double bannerPos : {100.0, -(double)BannerImg.width / 2}) {
      std::vector<uint16_t> shown = Frame(true, bannerPos);
      int changed = 0;
      for (int y = track.y; y < track.y + track.h; y++)
        for (int x = track.x; x < track.x + track.w; x++) changed += shown[y * sysWidth + x] != bare[y * sysWidth + x];
      EXPECT_EQ(changed, 0) << "text pixels inside the track, banner at " << bannerPos;
      int outside = 0;
      for (size_t i = 0; i < shown.size(); i++) outside += shown[i] != bare[i];
      EXPECT_GT(outside, 50) << "the texts are drawn, below the track";
    }
  }
};

TEST_P(SliderStrip, TextsStayBelowTheTrack) {
  Orient(0);
  Check("portrait");
  Orient(1);
  Check("landscape");
}

INSTANTIATE_TEST_SUITE_P(Densities, SliderStrip, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "dpi192" : "dpi96"; });

}  // namespace
