// One frame of the lock screen in memory: which layers draw where, the fade counters and
// the caption sweep, the frame timer's stop rule, the unread row and its badges, the
// transitions' frame counts and final alphas, the charging view and the text shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "animations.h"
#include "ce.h"
#include "device_fixture.h"
#include "frame_render.h"
#include "layout.h"
#include "lock_main.h"
#include "look_test_support.h"
#include "status_bar.h"
#include "text_render.h"

namespace {

using looktest::Blank;

// Presents since the last reset. CountPresent adds one for each call through Display.onPresent, so
// a test sets this to 0 right before the stretch it measures.
int g_presented = 0;
void CountPresent(DisplayEngine&, void*) { g_presented++; }

// A solid image of w x h (already scaled) whose first pixel is the colour key 0.
void Solid(Surface& s, int w, int h, uint16_t colour) {
  CreateBlank(s, Display, w, h, 0, 0, 0);
  for (int i = 0; i < w * h; i++) s.pixels[i] = colour;
  // Set after the fill, which would overwrite it. A colour-keyed draw leaves out pixels equal to
  // the first one, so with 0 here the solid colour itself stays visible.
  s.pixels[0] = 0;
}

// Rows lie screenWidth pixels apart without padding. x and y are not checked and must be on the
// screen. The tests read the value as RGB565: 0xF800 is red, 0x07E0 green, 0x001F blue.
uint16_t Pixel(int x, int y) { return Display.backBuffer[y * Display.screenWidth + x]; }

// The lock screen's state is global and outlives a test, so SetUp puts the values that could start
// a fade, an animation or a panel at rest. A test then moves only what it is about, and the frame
// timer's answer can be traced to that one change.
class Frame : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    looktest::OpenPhone(0);
    Display.onPresent = CountPresent;
    g_presented = 0;
    ScreenState = ScreenNormal;
    NoSoftKey = 0;
    ShowWeather = ShowAppointment = ShowAlarm = ShowOwnerInfo = 0;
    AlbumArtShown = 0;
    MusicMode = MusicPanelShown = 0;
    ChargingView = 0;
    ShowBattery = 0;
    BatteryViewAlpha = 0;  // the charging view off and faded out
    MusicPanelAlpha = ApptAlpha = 32;
    ClockAlpha = 32;
    ACOnline = 0;
    GifFrames = 0;
    GifEndless = 0;
    GifPos = 0.0;
    SyncActive = 0;
    // 29 is the pulse's resting value: with SyncActive 0 the timer may stop here, while 40 still
    // has to walk back.
    SyncPulse = 29;
    WeatherIcon = 0;
    WeatherAlpha = 32;
    LastCallShown = 0;
    DrawSuspended = 0;
    TopmostCurtain = 0;
    TextShadow = 0;
    CurtainAlpha = 15;
    for (int k = 0; k < UnreadKindCount; k++) UnreadCount[k] = 0;
    UnloadSurface(WallpaperImg, 1);
    UnloadSurface(BannerImg, 1);
    BannerPos = -1000.0;
    Blank(SliderTrackImg, 202, 44, 0);
    Solid(ArrowsImg, 96, 40, 0xFFFF);
    KnobWidth = 48;
    // Comes after the image sizes and KnobWidth, because the knob's start and end on the track are
    // worked out from them.
    LayoutScreen();
    Slider.SliderGrabbed = Slider.SliderDone = Slider.SliderAuto = 0;
    Slider.FlingDx = 0.0;
    Slider.FlingMs = 0;
    // Starts at 0, so a 1 found after AnimateTick was set by that tick.
    ScreenTimerOn = 0;
  }
  void TearDown() override {
    Display.onPresent = nullptr;
    DeviceTest::TearDown();
  }
};

// SweepCount starts at 1 and goes up by one each time HighlightPos wraps to 0, so reaching 6 means
// five sweeps. At 30 positions each that is 150 ticks.
TEST_F(Frame, HighlightSweepsFiveTimesThenTheTimerMayStop) {
  SweepCount = 1;
  HighlightPos = 0;
  int frames = 0;
  // The limit of 1000 only keeps a sweep that fails to advance from hanging the test.
  while (SweepCount < 6 && frames < 1000) {
    AnimateTick();
    frames++;
    // The tick that ends the fifth sweep may leave the timer in either state; before that it has
    // to be running.
    EXPECT_TRUE(ScreenTimerOn || SweepCount >= 6);
  }
  EXPECT_EQ(frames, 5 * 30) << "30 positions of 112 per sweep (0 .. 3248)";
  EXPECT_EQ(HighlightPos, 0);
  // One more tick, begun with the sweeps already over, is the one that must stop the timer.
  AnimateTick();
  EXPECT_EQ(ScreenTimerOn, 0) << "everything at rest: the frame timer stops";
}

TEST_F(Frame, TimerKeepsRunningWhileAnythingMoves) {
  SweepCount = 6;
  struct Case {
    const char* what;
    void (*set)();
  } cases[] = {
      {"external power", [] { ACOnline = 1; }},
      {"endless animation", [] { GifEndless = 1; GifFrames = 2; }},
      {"an animation playing its one round", [] { GifFrames = 4; GifPos = 2.0; }},
      {"data connection pulsing", [] { SyncActive = 1; }},
      {"data connection pulse walking back", [] { SyncPulse = 40; }},
      {"clock fading", [] { ClockAlpha = 24; }},
      {"appointments fading", [] { ShowAppointment = 1; ApptAlpha = 0; }},
      {"music panel not full", [] { MusicMode = 1; MusicPanelShown = 0; MusicPanelAlpha = 31; }},
      {"battery view not full", [] { BatteryViewAlpha = 28; }},
      {"an unread icon fading in", [] { UnreadCount[UnreadSms] = 2; NoticeAlpha[UnreadSms] = 10; }},
      {"weather fading in", [] { ShowWeather = 1; WeatherIcon = 3; WeatherAlpha = 20; }},
      {"knob away from its start", [] { Slider.KnobX += 10; }},
      {"knob held", [] { Slider.SliderGrabbed = 1; }},
      {"fling left", [] { Slider.FlingDx = 3.0; }},
      {"banner on screen", [] { CreateBlank(BannerImg, Display, 50, 10, 0, 0, 0); BannerPos = -10.0; }},
      {"a popup", [] { ScreenState = ScreenNotify; }},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh rest state, or the motion set by the case before would keep the
    // timer on and hide a failure. The sweep count is not part of SetUp, so it is set again below;
    // at 6 the caption no longer holds the timer.
    SetUp();
    SweepCount = 6;
    c.set();
    AnimateTick();
    EXPECT_EQ(ScreenTimerOn, 1) << c.what;
    TearDown();
  }
  // The loop ended with a TearDown and the test framework will call another, so the fixture is set
  // up once more to keep the pairs even.
  SetUp();
}

// A fade that nothing steps any more counts as settled, so the timer stops with it.
TEST_F(Frame, TimerStopsWhenNoFadeCanMove) {
  struct Case {
    const char* what;
    void (*set)();
  } cases[] = {
      {"appointments off", [] { ShowAppointment = 0; ApptAlpha = 0; }},
      {"music panel outside music mode", [] { MusicMode = 0; MusicPanelAlpha = 12; }},
      {"unread kind without a count", [] { NoticeAlpha[UnreadEmail] = 0; NotifyIconAlpha[UnreadEmail] = 0; }},
      {"weather off", [] { ShowWeather = 0; WeatherAlpha = 0; }},
      {"a one-round animation at its last frame", [] { GifFrames = 4; GifPos = 4.0; }},
      {"charging view shown for good", [] { ShowBattery = 2; BatteryViewAlpha = 32; }},
  };
  for (const Case& c : cases) {
    SetUp();
    SweepCount = 6;
    c.set();
    // Set to 1 beforehand, so that 0 afterwards proves the tick stopped the timer and not that it
    // was off all along.
    ScreenTimerOn = 1;
    AnimateTick();
    EXPECT_EQ(ScreenTimerOn, 0) << c.what;
    TearDown();
  }
  SetUp();
}

// The alpha is 32 minus 2 for each unscaled pixel the knob has moved, held within 0 and 32: 8
// pixels give 16, 16 give 0, and a knob left of its start gives 32.
TEST_F(Frame, CaptionFadesOutOverSixteenUnscaledPixels) {
  const struct {
    int dx, alpha;
  } cases[] = {{0, 32}, {1, 30}, {8, 16}, {16, 0}, {17, 0}, {-5, 32}};
  for (int shift : {0, 1}) {
    looktest::SetDensity(shift);
    for (const auto& c : cases) {
      HighlightPos = 560;
      // The distance is multiplied by ScaleUnit, so the same dx must give the same alpha at both
      // densities.
      Slider.KnobX = Slider.SliderStartX + c.dx * ScaleUnit;
      UpdateSliderTextAlpha();
      EXPECT_EQ(SliderTextAlpha, c.alpha) << c.dx << " at shift " << shift;
      // Only dx 17 gets here, as 2 * 17 is 34. Once the knob is past the fade the sweep is put
      // back to 0 from the 560 set above.
      if (2 * c.dx > 32) {
        EXPECT_EQ(HighlightPos, 0);
      }
    }
  }
}

TEST_F(Frame, SweepFramesCarryAMovingBandThenEmpty) {
  SetSliderText(u"slide to unlock");
  ASSERT_GT(SliderTextFrames[0].width, 0);
  // Frame 0 is the plain caption and has no alpha plane; the frames after it hold the moving band.
  EXPECT_FALSE(SurfaceHasAlpha(SliderTextFrames[0]));
  int w = SliderTextFrames[0].width;
  int lastStart = -1000;
  int built = 0;
  for (int i = 1; i < 30; i++) {
    const Surface& f = SliderTextFrames[i];
    // The band's left edge starts up to 48 pixels left of the caption and moves on by a eighteenth
    // of the width per frame. With a width of 100, frame 1 is at -48, frame 10 at 2, and frame 28
    // at 102, which is past the end and must be empty.
    int x = (i - 1) * w / 18 - std::min(48, w);
    if (x >= w) {
      EXPECT_EQ(f.width, 0) << "frame " << i << " is past the caption";
      continue;
    }
    built++;
    ASSERT_TRUE(SurfaceHasAlpha(f)) << i;
    // Finds the leftmost column with any alpha. It stays -1 if the band has no visible pixel in
    // this frame, and the order check is then skipped.
    int first = -1;
    for (int c = 0; c < w && first < 0; c++)
      for (int r = 0; r < f.height; r++)
        if (f.alpha[r * w + c]) {
          first = c;
          break;
        }
    if (first >= 0) {
      // Equal is allowed: while the band is still entering from the left, its first visible column
      // can stay at 0 for several frames.
      EXPECT_GE(first, lastStart) << "the band moves right";
      lastStart = first;
    }
  }
  // Keeps the loop from passing with hardly a frame looked at. Whatever the width, frames 1 to 19
  // start inside the caption, so at least 19 are built.
  EXPECT_GT(built, 10);
  SetSliderText(u"");
  for (int i = 0; i < 30; i++) EXPECT_EQ(SliderTextFrames[i].width, 0);
  // An empty caption has no width, so its position is the middle of the track right of the knob:
  // 19 + 48 + (202 - 48) / 2 = 144.
  EXPECT_EQ(SliderTextX, SliderTrackX + KnobWidth + (SliderTrackImg.width - KnobWidth) / 2);
}

TEST_F(Frame, UnreadRowSkipsEmptyKindsAndWidensTheBadgeFromTen) {
  Solid(NoticeImg, 9 * 28, 30, 0xFFFF);
  NoticeW = 28;
  CreateBlank(RedCircleImg, Display, 40, 16, 0, 0, 0);
  for (int y = 0; y < 16; y++)
    for (int x = 1; x < 40; x++) RedCircleImg.pixels[y * 40 + x] = x < 20 ? 0xF800 : 0x001F;  // red, then blue
  // The image holds two badges of 20 side by side. Giving them different colours lets a single
  // pixel tell which one was drawn.
  RedCircleW = 20;
  UnreadIconCount = 8;
  LayoutScreen();
  UnreadCount[UnreadSms] = 3;
  UnreadCount[UnreadTask] = 12;
  // Kinds without a count get full alpha too, so it must be the zero count that keeps them out of
  // the row.
  for (int k = 0; k < UnreadKindCount; k++) NoticeAlpha[k] = NotifyIconAlpha[k] = 32;
  BeginDraw(Display);
  ClearScreen(Display, 0);
  RenderLockScreen(32);
  EndDraw(Display);
  // Icons are placed from right to left, 1.2 icon widths apart: (int)(28 * 1.2) is 33, so with the
  // start at 210 the SMS icon is at 177 and the next free place at 144.
  int taskX = NoticeStartX, smsX = NoticeStartX - (int)(28 * 1.2);
  EXPECT_NE(Pixel(taskX + 5, NoticeY + 5), 0) << "the task icon is rightmost";
  EXPECT_NE(Pixel(smsX + 5, NoticeY + 5), 0) << "the SMS icon takes the next place";
  EXPECT_EQ(Pixel(smsX - (int)(28 * 1.2) + 5, NoticeY + 5), 0) << "nothing else";
  // The badge starts 10 right of and 17 below the icon's corner; reading 2 pixels further in stays
  // clear of the keyed column.
  uint16_t taskBadge = Pixel(taskX + 10 + 2, NoticeY + 17 + 2);
  uint16_t smsBadge = Pixel(smsX + 10 + 2, NoticeY + 17 + 2);
  EXPECT_NE(taskBadge & 0x001F, 0) << "12 shows the wide badge";
  EXPECT_NE(smsBadge & 0xF800, 0) << "3 shows the round one";
  // The icon beneath is white and has blue bits as well, so no blue here means the red badge
  // covers it.
  EXPECT_EQ(smsBadge & 0x001F, 0);
}

TEST_F(Frame, NoSoftKeyDrawsNoSliderRow) {
  Solid(SliderTrackImg, 202, 44, 0xFFFF);
  LayoutScreen();
  // Taken from the layout with soft keys and kept for both rounds: (30, 360), 10 pixels inside the
  // knob.
  const int x = Slider.KnobX + 10, y = KnobY + 10;
  for (BYTE off : {0, 1}) {
    NoSoftKey = off;
    LayoutScreen();
    BeginDraw(Display);
    ClearScreen(Display, 0);
    RenderLockScreen(32);
    EndDraw(Display);
    bool inked = Pixel(x, y) != 0;
    EXPECT_EQ(inked, off == 0) << "NoSoftKey " << (int)off;
  }
  NoSoftKey = 0;
}

TEST_F(Frame, AppointmentGapsFollowTextShadow) {
  ShowAppointment = 1;
  AppointmentLine = 0;
  ApptShownCount = 2;
  for (int i = 0; i < 2; i++) {
    Solid(ApptSubjectImg[i], 100, 10, 0xFFFF);
    Solid(ApptTimeImg[i], 60, 10, 0xFFFF);
  }
  for (BYTE shadow : {0, 1}) {
    TextShadow = shadow;
    // DrawAppointments is called directly, so its top edge is given here and not left to the
    // layout.
    ApptTopY = 100;
    BeginDraw(Display);
    ClearScreen(Display, 0);
    DrawAppointments(32);
    EndDraw(Display);
    // A subject and its time fill 10 + 10 rows, then comes the gap. Without a shadow row 122 is
    // still empty and 124 belongs to the second appointment; with one, row 119 is the end of the
    // first and 121 already the second.
    int gap = shadow ? 0 : 3;
    EXPECT_EQ(Pixel(120, 100 + 20 + gap - 1), shadow ? 0xFFFF : 0) << "shadow " << (int)shadow;
    EXPECT_NE(Pixel(120, 100 + 20 + gap + 1), 0);
  }
  ShowAppointment = 0;
  TextShadow = 0;
}

TEST_F(Frame, OwnerLineRidesRightOfTheBannerUntilItHasGone) {
  ShowOwnerInfo = 1;
  Solid(BannerImg, 80, 10, 0xFFFF);
  Solid(OwnerImg, 60, 10, 0x07E0);
  OwnerX = 240 - 60;
  OwnerY = 300;
  BannerY = 380;
  const struct {
    double bannerPos;
    int ownerX;
  } cases[] = {{100.0, 80 + 10 > OwnerX ? 90 : OwnerX}, {-30.0, 180}, {-100.0, 180}};
  for (const auto& c : cases) {
    BannerPos = c.bannerPos;
    BeginDraw(Display);
    ClearScreen(Display, 0);
    RenderLockScreen(32);
    EndDraw(Display);
    // A banner right of the edge counts as standing at 0. At 100 its end plus the gap of 10 is 90,
    // at -30 it is 60, at -100 it is -10; OwnerX is the lower limit.
    int expected = std::max(OwnerX, (int)std::min(c.bannerPos, 0.0) + 80 + 10);
    EXPECT_EQ(Pixel(expected - 1, OwnerY + 5), 0) << c.bannerPos;
    EXPECT_NE(Pixel(expected + 2, OwnerY + 5), 0) << c.bannerPos;
  }
}

TEST_F(Frame, UnknownScreenStatePresentsTheBufferUnchanged) {
  BeginDraw(Display);
  // Gives neighbouring pixels different values, so a stray draw would show. Values wrap after
  // 65535, but pixel 1234 lies before that.
  for (int i = 0; i < 240 * 400; i++) Display.backBuffer[i] = (uint16_t)i;
  ScreenState = 5;
  g_presented = 0;
  DrawScreen(32, 32);
  EXPECT_EQ(g_presented, 1);
  EXPECT_EQ(Display.backBuffer[1234], 1234);
  // Back to a state that does draw, so that only DrawSuspended can hold back the next present.
  ScreenState = ScreenNormal;
  DrawSuspended = 1;
  DrawScreen(32, 32);
  EXPECT_EQ(g_presented, 1) << "nothing while suspended";
  DrawSuspended = 0;
}

TEST_F(Frame, TransitionsFrameCountsAndLastAlphas) {
  CreateBlank(WallpaperImg, Display, 240, 400, 0x40, 0, 0);  // grey wallpaper
  const struct {
    bool fast;
    int frames;
  } unlocks[] = {{true, 4}, {false, 6}};
  for (const auto& u : unlocks) {
    LayoutScreen();
    g_presented = 0;
    AnimateUnlock({.fadeWallpaper = false, .fast = u.fast});
    EXPECT_EQ(g_presented, u.frames);
    // The last frame has widget alpha 0 and the slider row below the screen: only the
    // wallpaper where the knob rests.
    EXPECT_EQ(Pixel(Slider.KnobX + 10, KnobY + 10), Pixel(5, 200));
    EXPECT_EQ(TopBarHeight, 16) << "the layout is back";
    EXPECT_EQ(HighlightPos, 0);
  }
  g_presented = 0;
  AnimateFadeIn(true);
  EXPECT_EQ(g_presented, 8) << "seven frames and the steady one";
  EXPECT_NE(Pixel(Slider.KnobX + 10, KnobY + 10), Pixel(5, 200)) << "the knob is there at full alpha";
  // The track is centred in the 60 pixel bottom curtain: 340 + 8 = 348.
  EXPECT_EQ(SliderY, BottomCurtainY + (60 - 44) / 2);
}

TEST_F(Frame, ChargingViewFillStaysFullAtHundredAndUsesTheLowStripBelowTwentyOne) {
  Solid(Battery1Img, 10, 56, 0xFFFF);
  Solid(Battery2Img, 120, 56, 0xFFFF);
  Solid(Battery3Img, 14, 56, 0xFFFF);
  CreateBlank(BatteryGImg, Display, 240, 56, 0, 0, 0);
  for (int y = 0; y < 56; y++)
    for (int x = 1; x < 240; x++) BatteryGImg.pixels[y * 240 + x] = x < 120 ? 0x07E0 : 0xF800;  // green, red
  ChargingView = 1;
  ShowBattery = 1;
  // Run after the images have their sizes, since Battery2X and BatteryY, read below, depend on
  // them.
  LayoutScreen();
  ACOnline = 1;
  BatteryPercent = 100;
  // 120 is the full width of the middle image and of one strip, so there is nothing left to fill.
  BatteryFill = 120;
  for (int i = 0; i < 5; i++) AnimateBattery(32);
  EXPECT_DOUBLE_EQ(BatteryFill, 120.0) << "full on external power stays full";
  BatteryPercent = 15;
  BatteryFill = 10;
  BatteryViewAlpha = 32;
  BeginDraw(Display);
  AnimateBattery(32);
  EndDraw(Display);
  // Two pixels into the middle image, well within a fill of at least 10. White or green would both
  // have green bits, so their absence below leaves the red strip.
  uint16_t p = Pixel(Battery2X + 2, BatteryY + 20);
  EXPECT_NE(p & 0xF800, 0) << "the low (red) half of batteryg.png";
  EXPECT_EQ(p & 0x07E0, 0);
  EXPECT_GT(BatteryFill, 10.0);
  // Power removed: the view fades out by 8 per frame.
  ChargingView = 0;
  ACOnline = 0;
  AnimateBattery(32);
  EXPECT_EQ(BatteryViewAlpha, 24);
  ChargingView = 0;
  ShowBattery = 0;
  BatteryViewAlpha = 32;
}

TEST_F(Frame, ShadowAndGlowGrowTheTextAndGiveItAnAlphaPlane) {
  Surface plain, shadow, glow;
  ASSERT_TRUE(RenderText(plain, Display, 28, 500, 0xFFFFFF, u"Friday"));
  TextShadow = 1;
  ASSERT_TRUE(DrawShadowText(shadow, 28, 500, 0xFFFFFF, u"Friday", 0, 0, 0, 0, 0));
  TextShadow = 2;
  ASSERT_TRUE(DrawShadowText(glow, 28, 500, 0xFFFFFF, u"Friday", 0, 0, 0, 0, 0));
  TextShadow = 0;
  // Both divisions drop the remainder. For height 28, d is 4 and h is 2, so the shadow adds 6 to
  // the width and 4 to the height; g is 2, so the glow adds 8 both ways.
  int d = 28 / 6, h = d / 2;
  EXPECT_EQ(shadow.width, plain.width + 2 * d - h);
  EXPECT_EQ(shadow.height, plain.height + d);
  EXPECT_TRUE(SurfaceHasAlpha(shadow));
  int g = 28 / 12;
  EXPECT_EQ(glow.width, plain.width + 4 * g);
  EXPECT_EQ(glow.height, plain.height + 4 * g);
  EXPECT_TRUE(SurfaceHasAlpha(glow));
}

// An incoming call slides the lock away without the slider's end action, while the
// caption's highlight is still sweeping: the sweep stays off for the whole slide.
std::vector<int> g_highlightAtPresent;
// Samples the position at the moment of each present. AnimateUnlock has put it back to 0 by the
// time it returns, so a check afterwards could not see what the frames used.
void RecordHighlight(DisplayEngine&, void*) { g_highlightAtPresent.push_back(HighlightPos); }

TEST_F(Frame, CaptionSweepStaysOffWhileTheLockSlidesOut) {
  SetSliderText(u"slide to unlock");
  LayoutScreen();
  for (bool fast : {true, false}) {
    SweepCount = 1;
    HighlightPos = 5 * kHighlightStep;  // mid-sweep
    g_highlightAtPresent.clear();
    Display.onPresent = RecordHighlight;
    AnimateUnlock({.fadeWallpaper = true, .fast = fast});
    Display.onPresent = CountPresent;
    ASSERT_EQ(g_highlightAtPresent.size(), fast ? 4u : 6u);
    for (size_t f = 0; f < g_highlightAtPresent.size(); f++)
      EXPECT_EQ(g_highlightAtPresent[f], kHighlightOff) << "frame " << f << (fast ? " fast" : " normal");
    EXPECT_EQ(HighlightPos, 0) << "back on once the slide is over";
  }
}

// Unplugging fades the charging view out over four frames; each of them still shows the
// battery where it stood, and the wallpaper follows. No frame in between is black there.
std::vector<bool> g_batteryShown;
int g_batteryW = 0, g_batteryH = 0;  // where the view stood
// Ink is any pixel that is not black, battery or wallpaper alike, so false means the whole
// rectangle was black in that frame.
void RecordBattery(DisplayEngine& d, void*) {
  bool ink = false;
  for (int y = BatteryY; y < BatteryY + g_batteryH && !ink; y++)
    for (int x = Battery1X; x < Battery1X + g_batteryW && !ink; x++) ink = d.backBuffer[y * d.screenWidth + x];
  g_batteryShown.push_back(ink);
}

TEST_F(Frame, UnplugFadesTheChargingViewOutWithoutABlackFrame) {
  ASSERT_TRUE(dev().Install());
  wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
  CreateBlank(WallpaperImg, Display, 240, 400, 0x40, 0, 0);
  ShowBattery = 1;
  BatteryViewAlpha = 0;
  UpdateBattery(60, 1);
  ASSERT_TRUE(ChargingView);
  // Ten frames are enough for the view to fade in completely; the next line makes sure, as the
  // count of four below needs a start at 32.
  for (int i = 0; i < 10; i++) DrawScreen(32, 32);
  ASSERT_EQ(BatteryViewAlpha, 32);

  // Measured now, because the images are unloaded when the fade ends and the recorder still needs
  // the size in the last frame.
  g_batteryW = Battery3X + Battery3Img.width - Battery1X;
  g_batteryH = Battery1Img.height;
  ASSERT_GT(g_batteryH, 0);
  UpdateBattery(60, 0);
  g_batteryShown.clear();
  Display.onPresent = RecordBattery;
  int frames = 0;
  // IsChargingView stays true during the fade although the power is gone. The alphas are 24, 16, 8
  // and 0, and the view ends with the fourth frame.
  while (IsChargingView() && frames < 20) {
    DrawScreen(32, 32);
    frames++;
  }
  Display.onPresent = CountPresent;
  EXPECT_EQ(frames, 4) << "32 down to 0 by 8";
  ASSERT_EQ(g_batteryShown.size(), 4u);
  for (size_t f = 0; f < g_batteryShown.size(); f++) EXPECT_TRUE(g_batteryShown[f]) << "fade-out frame " << f;
  EXPECT_EQ(Battery2Img.width, 0) << "the images go once the view has faded";
  DrawScreen(32, 32);
  EXPECT_EQ(Pixel(120, 200), Pixel(5, 200)) << "then the wallpaper, also where the battery was";
  // Two black pixels would also be equal, so the wallpaper is checked to be there at all.
  EXPECT_NE(Pixel(120, 200), 0);
  ShowBattery = 0;
}

// arrows.png that does not decode: the knob that stands in is still seen and can be
// aimed at, drawn as the lock screen draws it (keyed on its first pixel).
TEST_F(Frame, FallbackKnobIsVisible) {
  const std::string gfx = dev().HostPath("\\Skin\\gfx");
  std::filesystem::create_directories(gfx);
  {
    // The inner block closes the file, so its contents are written out before LoadKnobImage reads
    // it.
    std::ofstream bad(gfx + "/arrows.png", std::ios::binary);
    bad << "not a picture";
  }
  wcscpy_s(InstallDir, u"\\Skin");
  LoadKnobImage();
  ASSERT_GT(ArrowsImg.width, 0);
  // The image holds two knob frames side by side, and the draw below shows one of them.
  KnobWidth = (BYTE)(ArrowsImg.width / 2);
  BeginDraw(Display);
  ClearScreen(Display, 0);
  DrawImage(ArrowsImg, Display, 20, 20, KnobWidth, 0, 0, 0, RopColorKey, 32);
  EndDraw(Display);
  int inked = 0;
  std::vector<uint16_t> colours;
  for (int y = 20; y < 20 + ArrowsImg.height; y++)
    for (int x = 20; x < 20 + KnobWidth; x++) {
      uint16_t p = Pixel(x, y);
      if (!p) continue;
      inked++;
      if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
    }
  EXPECT_GT(inked, KnobWidth * ArrowsImg.height / 2) << "most of the knob shows";
  EXPECT_GE(colours.size(), 2u) << "a shape on it, not one flat colour";
  // The first column right of the frame stays empty, so the second frame was not drawn along with
  // it.
  EXPECT_EQ(Pixel(20 + KnobWidth, 20 + ArrowsImg.height / 2), 0) << "one frame wide";
}

}  // namespace
