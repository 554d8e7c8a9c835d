// The lock screen's layout: positions for each orientation, density and option that moves
// things, against values worked out by hand from the default skin's image sizes.
#include <gtest/gtest.h>

#include "layout.h"
#include "look_test_support.h"

namespace {

using looktest::Blank;

// The defaults describe a plain portrait phone at 96 dpi. The cases fill this by position, so a
// new field belongs at the end or their values shift to other fields.
struct Options {
  int shift = 0;      // 0: 96 dpi, 1: 192 dpi
  int angle = 0;      // orientation to lay out for (from portrait 0)
  BYTE noSoftKey = 0;
  BYTE showWeather = 0;
  bool noNotice = false;
  int boxHeight = 120;
};

// Sets the options and image sizes first and runs LayoutScreen last, since the positions come from
// them. Sizes are given for 96 dpi and Blank scales them by the shift. A test that needs other
// globals sets them afterwards and lays out again.
void Prepare(const Options& o) {
  looktest::OpenPhone(o.shift);
  int s = o.shift;
  NoSoftKey = o.noSoftKey;
  ShowWeather = o.showWeather;
  Slide2End = 0;
  Slide2Answer = 0;
  CallerState = 0;
  ScreenState = ScreenNormal;
  VolumeControl = 0;
  ShowOwnerInfo = 0;
  ChargingView = 0;
  Blank(SliderTrackImg, 202, 44, s);
  Blank(ArrowsImg, 96, 40, s);
  KnobWidth = (BYTE)(ArrowsImg.width / 2);
  // A width of 0 stands for a missing notice.png; NoticeW then becomes 0 as well.
  Blank(NoticeImg, o.noNotice ? 0 : 252, 30, s);
  NoticeW = NoticeImg.width / 9;
  Blank(SliderTextImg, 100, 20, s);
  Blank(PwKeyImg, 80, 44, s);
  Blank(BoxImg, 220, o.boxHeight, s);
  Blank(DateImg, 150, 20, s);
  Blank(WeatherIconImg, 36, 36, s);
  WeatherIconX = 5;
  // A digital clock showing "12:34": four digits of 38 and the colon of 14.
  ClockType = ClockDigital;
  GlyphCount = 5;
  // The widths add up to 166. The centred clock at x 31 in 240 takes 178, so 12 pixels go to the
  // spacing.
  const int widths[5] = {38, 38, 14, 38, 38};
  for (int i = 0; i < 5; i++) Blank(GlyphSlots[i], widths[i], 60, s);
  ClockHeight = GlyphSlots[0].height;
  CurAngle = o.angle;
  LayoutScreen();
}

// The cases are filled by position, so the order of these fields must match the columns of the
// table.
struct Expect {
  const char* name;
  Options o;
  int width, height, bottomCurtainY, noticeY, sliderY, trackX, startX, endX, knobX, knobY, textX, textY;
  int batteryIconX, bannerY, noticeStartX, padKeyY, infoTopY, dateX, clockX, popupY, weatherIconY;
};

// The first row shows how the numbers arise: the curtain is at 400 - 60 = 340, the notice row at
// 340 - 30 = 310, the slider at 340 + (60 - 44) / 2 = 348, the track at (240 - 202) / 2 = 19 and
// the date at (240 - 150) / 2 = 45.
TEST(Layout, PositionsByOrientationDensityAndOptions) {
  const Expect cases[] = {
      {"portrait 96", {0, 0}, 240, 400, 340, 310, 348, 19, 20, 172, 20, 350, 94, 360, 219, 387, 210, 356, 88, 45, 31, 140, 340 - 36},
      {"portrait 192", {1, 0}, 480, 800, 680, 620, 696, 38, 40, 344, 40, 700, 188, 720, 438, 774, 420, 712, 176, 90, 62, 280, 680 - 72},
      {"landscape 96", {0, 1}, 400, 240, 180, 150, 188, 99, 100, 252, 100, 190, 174, 200, 379, 227, 370, 196, 88, 125, 111, 60, 180 - 36},
      {"landscape 192", {1, 1}, 800, 480, 360, 300, 376, 198, 200, 504, 200, 380, 348, 400, 758, 454, 740, 392, 176, 250, 222, 120, 360 - 72},
      {"upside down 192 keeps portrait", {1, 2}, 480, 800, 680, 620, 696, 38, 40, 344, 40, 700, 188, 720, 438, 774, 420, 712, 176, 90, 62, 280, 680 - 72},
      {"no soft keys 96", {0, 0, 1}, 240, 400, 389, 365, 389 + 8, 19, 20, 172, 20, 399, 94, 409, 219, 387, 210, 356, 88, 45, 31, 140, 389 - 36},
      {"no notice.png 96", {0, 0, 0, 0, true}, 240, 400, 340, 400, 348, 19, 20, 172, 20, 350, 94, 360, 219, 387, 210, 356, 88, 45, 31, 140, 340 - 36},
      {"weather 1 96 (1 px not scaled)", {0, 0, 0, 1}, 240, 400, 340, 310, 348, 19, 20, 172, 20, 350, 94, 360, 219, 387, 210, 356, 88, 45, 31, 140, 340 - 36 - 1},
      {"weather 1 192", {1, 0, 0, 1}, 480, 800, 680, 620, 696, 38, 40, 344, 40, 700, 188, 720, 438, 774, 420, 712, 176, 90, 62, 280, 680 - 72 - 1},
      {"weather 7 96", {0, 0, 0, 7}, 240, 400, 340, 310, 348, 19, 20, 172, 20, 350, 94, 360, 219, 387, 210, 356, 88, 45, 31, 140, 340 - 36 - 10},
      // A box too tall for the space above the slider is lifted to end at SliderY.
      {"tall popup 96", {0, 0, 0, 0, false, 300}, 240, 400, 340, 310, 348, 19, 20, 172, 20, 350, 94, 360, 219, 387, 210, 356, 88, 45, 31, 48, 340 - 36},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.name);
    Prepare(e.o);
    EXPECT_EQ(sysWidth, e.width);
    EXPECT_EQ(sysHeight, e.height);
    EXPECT_EQ(BottomCurtainY, e.bottomCurtainY);
    EXPECT_EQ(NoticeY, e.noticeY);
    EXPECT_EQ(SliderY, e.sliderY);
    EXPECT_EQ(SliderTrackX, e.trackX);
    EXPECT_EQ(Slider.SliderStartX, e.startX);
    // The knob stops one pixel short of the track at either end: the track covers 19 to 221, and a
    // knob of 48 at 172 ends at 220.
    EXPECT_EQ(Slider.SliderEndX, e.endX);
    EXPECT_EQ(Slider.KnobX, e.knobX);
    EXPECT_EQ(KnobY, e.knobY);
    EXPECT_EQ(SliderTextX, e.textX);
    EXPECT_EQ(SliderTextY, e.textY);
    EXPECT_EQ(BatteryIconX, e.batteryIconX);
    EXPECT_EQ(BannerY, e.bannerY);
    EXPECT_EQ(NoticeStartX, e.noticeStartX);
    EXPECT_EQ(PadKeyY, e.padKeyY);
    EXPECT_EQ(InfoTopY, e.infoTopY);
    EXPECT_EQ(DateX, e.dateX);
    EXPECT_EQ(ClockX, e.clockX);
    // Normally centred, (400 - 120) / 2 = 140. A box of 300 would start at 50 and end at 350,
    // below the slider's top, so it moves up to 348 - 300 = 48.
    EXPECT_EQ(PopupY, e.popupY);
    EXPECT_EQ(WeatherIconY, e.weatherIconY);
    EXPECT_EQ(NoticeBottomY, e.noticeY + NoticeImg.height);
    EXPECT_EQ(ScreenCentreX, e.width / 2);
  }
}

// Angles 0 and 2 are portrait, 1 and 4 landscape. Width and height may swap only when the change
// crosses from one group to the other; a half turn keeps them.
TEST(Layout, RotationSwapsOnlyBetweenPortraitAndLandscape) {
  const struct {
    int from, to;
    bool swapped;
  } cases[] = {{0, 2, false}, {2, 0, false}, {1, 4, false}, {4, 1, false}, {0, 1, true}, {2, 4, true}, {4, 0, true}};
  for (const auto& c : cases) {
    Prepare({0, 0});
    CurAngle = c.from;
    // Makes the globals look as if the screen had already been laid out for the old angle.
    // PrevAngle and the two sizes have to agree, or the swap would start from the wrong shape.
    PrevAngle = (BYTE)c.from;
    sysWidth = (c.from == 1 || c.from == 4) ? 400 : 240;
    sysHeight = (c.from == 1 || c.from == 4) ? 240 : 400;
    int w = sysWidth;
    CurAngle = c.to;
    LayoutScreen();
    EXPECT_EQ(sysWidth != w, c.swapped) << c.from << " -> " << c.to;
    // The angle is remembered even when nothing was swapped, so the next turn is compared with the
    // right one.
    EXPECT_EQ(PrevAngle, c.to);
  }
}

TEST(Layout, TwoWayCallTrackCaptionsAndCentredKnob) {
  Prepare({0, 0});
  // Set after Prepare, which clears the call options, and followed by a second layout that takes
  // them into account.
  Slide2Answer = 2;
  CallerState = CallerLocked;
  Slide2End = 1;
  Blank(AnswerCaptionImg, 60, 20, 0);
  Blank(IgnoreCaptionImg, 50, 20, 0);
  LayoutScreen();
  // half = (202 - 48) / 2 = 77
  EXPECT_EQ(AnswerCaptionX, 19 + (77 - 60) / 2);
  // The left caption is centred in the 77 pixels before the knob, at 19 + 8 = 27; this one is
  // centred in as many pixels after it, at 13 + 144 = 157.
  EXPECT_EQ(IgnoreCaptionX, (77 - 50) / 2 + (240 + 48) / 2);
  EXPECT_EQ(Slider.KnobX, Slider.SliderCentreX);
  EXPECT_EQ(Slider.SliderCentreX, 120 - 24);
  EXPECT_EQ(CaptionY, 348 + (44 - 20) / 2);
  UnloadSurface(AnswerCaptionImg, 1);
  UnloadSurface(IgnoreCaptionImg, 1);
}

TEST(Layout, VolumeOverlayOffsetsOfTenPixelsAreNotScaled) {
  for (int shift : {0, 1}) {
    Prepare({shift, 0});
    VolumeControl = 1;
    Blank(VcBarImg, 40, 40, shift);
    Blank(VcButtonImg, 300, 32, shift);
    Blank(SystemTextImg, 40, 15, shift);
    LayoutScreen();
    int w = sysWidth;
    // At 96 dpi this is (120 - 40) / 2 + 10 = 50, at 192 dpi (240 - 80) / 2 + 10 = 90. The right
    // bar takes the 10 off again and so stands centred in its half, at 160 and 320.
    EXPECT_EQ(VcBarLeftX, (w / 2 - VcBarImg.width) / 2 + 10) << shift;
    EXPECT_EQ(VcBarRightX, w / 2 + VcBarLeftX - 10);
    EXPECT_EQ(VcPanelX, (w - VcButtonImg.width / 2) / 2);
    EXPECT_EQ(VcButtonY, VcTopY + 15 * (VcBarImg.height / 4) + SystemTextImg.height);
    VolumeControl = 0;
  }
}

TEST(Layout, InfoAreaStacksWithoutGapsUnderTextShadow) {
  // In the first row the 20 high date ends at 108 and a gap of 3 puts the alarm at 111. With a
  // shadow the gap under the date goes and the alarm is at 108, while the 3 pixels below the alarm
  // remain.
  struct {
    BYTE shadow;
    int shift;
    int alarmY, apptTopY, lastCallY;
  } cases[] = {
      {0, 0, 88 + 20 + 3, 111 + 14 + 3, 128 + 16 + 14 + 3 - 3},
      {1, 0, 88 + 20, 108 + 14 + 3, 125 + 16 + 14},
      {0, 1, 176 + 40 + 6, 222 + 28 + 6, 256 + 32 + 28},
  };
  for (const auto& c : cases) {
    Prepare({c.shift, 0});
    TextShadow = c.shadow;
    TopCurtain = 1;
    Blank(TopBarImg, 8, 64, c.shift);
    Blank(AlarmImg, 60, 14, c.shift);
    ApptShownCount = 1;
    Blank(ApptSubjectImg[0], 100, 16, c.shift);
    Blank(ApptTimeImg[0], 60, 14, c.shift);
    LastCallShown = 0;
    LayoutInfoArea();
    EXPECT_EQ(AlarmY, c.alarmY) << (int)c.shadow << " " << c.shift;
    EXPECT_EQ(ApptTopY, c.apptTopY);
    EXPECT_EQ(LastCallY, c.lastCallY);
    // The curtain reaches from the top bar to 2 scaled pixels below the last call line: 158 + 2 -
    // 16 = 144 in the first case, which puts the music buttons at 166.
    int height = LastCallY + looktest::Sc(2, c.shift) - TopBarHeight;
    EXPECT_EQ(TopCurtainImg.height, height);
    EXPECT_EQ(TopCurtainImg.width, 1);
    EXPECT_EQ(MusicButtonsY, height + looktest::Sc(22, c.shift));
  }
  TextShadow = 0;
  TopCurtain = 0;
  ApptShownCount = 0;
}

}  // namespace
