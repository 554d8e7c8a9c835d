// The call screens on an in-memory display: where the caller lines and the picture go in
// either orientation, which frame of each button strip a pressed flag shows, the toast's
// fade, and the slide-in and slide-out leaving every moved value where it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "caller_globals.h"
#include "caller_screen.h"
#include "frame_render.h"
#include "layout.h"
#include "look_test_support.h"
#include "text_render.h"

namespace {

using looktest::Blank;

// Reads a 16-bit pixel straight from display memory. The intptr_t casts keep the products signed
// and pointer-wide, so a negative step works too. Nothing checks the range: x and y must lie on
// the screen.
uint16_t PixelAt(int x, int y) {
  return *(const uint16_t*)(Display.origin + (intptr_t)x * Display.logXStep + (intptr_t)y * Display.logYStep);
}

// A strip of n frames of frameW x h; frame k is filled with 0x1111 * (k + 1), and the
// strip's first pixel is the key colour 0, so every frame's inside is drawn.
void Strip(Surface& s, int n, int frameW, int h) {
  CreateBlank(s, Display, n * frameW, h, 0, 0, 0);
  // The frame number is x / frameW: with 60-pixel frames, x = 125 falls in frame 2 and gets
  // 0x3333. Up to 15 frames stay distinct; 0x1111 * 16 no longer fits 16 bits.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < n * frameW; x++) s.pixels[y * s.width + x] = (uint16_t)(0x1111 * (x / frameW + 1));
  s.pixels[0] = 0;
}

// The screen code works on globals that outlive a test, so SetUp puts flags, states and positions
// back to a known start and each test changes just what it is about.
class CallerScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    looktest::OpenPhone(0);
    TextShadow = 0;
    TextColour = 0xFFFFFF;
    ShadowColour = 0;
    TopCurtain = 0;
    BottomCurtain = 0;
    NoSoftKey = 0;
    CallerID = 2;
    Slide2Answer = 0;
    Slide2End = 0;
    HapticFeedback = 0;
    DrawSuspended = 0;
    CallerState = CallerLocked;
    ScreenState = ScreenCaller;
    PictureShown = 0;
    // Pictures and glyph slots are global surfaces too. Without the unloading, a test could
    // measure or draw what an earlier one left behind.
    for (int i = 0; i < 4; i++) UnloadSurface(GlyphSlots[i], 1);
    UnloadSurface(PictureImg, 1);
    UnloadSurface(WallpaperImg, 1);
    ButtonPressed1 = ButtonPressed2 = BoxPressed = MuteKeyPressed = 0;
    // The button tests take their sample points from these two values: the answer button starts at
    // (20, 300), and the ignore button starts 20 pixels plus its own width in from the right edge.
    SliderTrackX = 20;
    SliderY = 300;
  }

  // The caller lines for a screen of w x h.
  void Lines(int w, int h, const WCHAR* name, const WCHAR* number) {
    // The order matters: the name's wrapping width comes from sysWidth, and the layout then places
    // the lines by the sizes of the rendered glyph slots.
    sysWidth = w;
    sysHeight = h;
    RenderCallerLines(name, number, false);
    LayoutCallerID();
  }

  // Measures a text that is kept on one line, using a throwaway surface. The height and width
  // checks compare with this, so its font size has to agree with the one RenderCallerLines uses.
  static SIZE OneLine(const WCHAR* text) {
    Surface s;
    RenderText(s, Display, ScaleForDisplay(20), 600, 0xFFFFFF, text, {.format = DT_SINGLELINE});
    return {s.width, s.height};
  }
};

const WCHAR kName[] = u"Alexandra Montgomery";
const WCHAR kNumber[] = u"+1 (234) 567-8901";

TEST_F(CallerScreenTest, ThumbnailNameWrapsBesideThePictureInEitherOrientation) {
  CallerID = 2;
  Blank(PictureImg, 60, 60, 0);
  PictureShown = 1;
  const SIZE one = OneLine(kName);
  // The name is wider than the portrait room beside the picture and narrower than the
  // landscape one: it wraps upright only.
  ASSERT_GT(one.cx, 240 - 15 - 60);
  // With a 60-pixel picture the room is 240 - 15 - 60 = 165 upright and 400 - 15 - 60 = 325
  // sideways. If a font change moved the name out of that range, these two asserts would stop the
  // test before it gave misleading results.
  ASSERT_LT(one.cx, 400 - 15 - 60);
  struct {
    int w, h;
    bool wraps;
  } screens[] = {{240, 400, true}, {400, 240, false}};
  for (auto& sc : screens) {
    Lines(sc.w, sc.h, kName, kNumber);
    const Surface& name = GlyphSlots[0];
    // The name's surface takes the full room even when the text is shorter, so its width does not
    // tell whether the name wrapped; the height does.
    EXPECT_EQ(name.width, sc.w - 15 - 60) << sc.w;
    EXPECT_EQ(CallerLineX, 5);
    EXPECT_EQ(PictureX, sc.w - 60 - 5);
    EXPECT_EQ(PictureY, 20);
    // Upright, the name ends at 5 + 165 = 170 and the picture starts at 240 - 60 - 5 = 175, which
    // leaves a gap of 5.
    EXPECT_LE(CallerLineX + name.width, PictureX) << "the name runs under the picture";
    if (sc.wraps)
      EXPECT_GT(name.height, one.cy) << sc.w;
    else
      EXPECT_EQ(name.height, one.cy) << sc.w;
    EXPECT_EQ(GlyphSlots[1].height, OneLine(kNumber).cy);
    EXPECT_EQ(GlyphSlots[1].width, OneLine(kNumber).cx);
    // The number's row follows the name's real height plus 8, so a wrapped name pushes the number
    // down instead of being drawn over.
    EXPECT_EQ(CallerSecondY, CallerTopY + name.height + 8);
  }
}

TEST_F(CallerScreenTest, FullAndFramedPicturesCentreTheLinesOnTheScreen) {
  for (BYTE id : {1, 3}) {
    CallerID = id;
    Blank(PictureImg, 112, 112, 0);
    PictureShown = 1;
    for (auto wh : {std::pair{240, 400}, std::pair{400, 240}}) {
      Lines(wh.first, wh.second, kName, kNumber);
      EXPECT_EQ(GlyphSlots[0].width, wh.first) << "centred within the screen";
      EXPECT_EQ(CallerLineX, 0);
      EXPECT_EQ(CallerNumberX, (wh.first - GlyphSlots[1].width) / 2);
      // For 240 x 400 the 112-pixel picture lands at (64, 144), and for 400 x 240 at (144, 64).
      EXPECT_EQ(PictureX, (wh.first - 112) / 2);
      EXPECT_EQ(PictureY, (wh.second - 112) / 2);
    }
  }
}

TEST_F(CallerScreenTest, WithoutANameTheNumberTakesTheFirstRow) {
  Lines(240, 400, u"", kNumber);
  EXPECT_EQ(GlyphSlots[0].height, 0);
  // An empty name gives a slot of height 0, and the 8-pixel gap goes with it; otherwise the number
  // would sit 8 below the top row.
  EXPECT_EQ(CallerSecondY, CallerTopY);
}

TEST_F(CallerScreenTest, DialingLineWrapsWithinTheScreenForLargePictures) {
  CallerID = 3;
  sysWidth = 240;
  sysHeight = 400;
  RenderCallerLines(kName, u"dialing +1 (234) 567-8901 extension 55501", true);
  // A width of exactly 240 means the text was laid out in a screen-wide box. With CallerID 2,
  // below, the short line keeps its natural width instead.
  EXPECT_EQ(GlyphSlots[1].width, 240);
  CallerID = 2;
  RenderCallerLines(kName, u"dialing 555", true);
  EXPECT_EQ(GlyphSlots[1].width, OneLine(u"dialing 555").cx);
}

struct ButtonCase {
  BYTE pressed1, pressed2;
  uint16_t answer, ignore;
};

class CallButtonsTest : public CallerScreenTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(CallButtonsTest, AnswerAndIgnoreShowTheirFrames) {
  const ButtonCase& c = GetParam();
  // The strip holds answer, answer pressed, ignore, ignore pressed. The answer frame is therefore
  // ButtonPressed1 and the ignore frame 2 + ButtonPressed2: flags 0 and 1 show frames 0 and 3,
  // that is 0x1111 and 0x4444.
  Strip(ButtonImg, 4, 60, 30);
  ButtonFrameW = 60;
  ButtonPressed1 = c.pressed1;
  ButtonPressed2 = c.pressed2;
  DrawCallScreen(32);
  EXPECT_EQ(PixelAt(SliderTrackX + 5, SliderY + 5), c.answer);
  EXPECT_EQ(PixelAt(sysWidth - SliderTrackX - 60 + 5, SliderY + 5), c.ignore);
}

INSTANTIATE_TEST_SUITE_P(Frames, CallButtonsTest,
                         ::testing::Values(ButtonCase{0, 0, 0x1111, 0x3333}, ButtonCase{1, 0, 0x2222, 0x3333},
                                           ButtonCase{0, 1, 0x1111, 0x4444}, ButtonCase{1, 1, 0x2222, 0x4444}));

TEST_F(CallerScreenTest, WaitingCallStacksThreeButtonsUpwards) {
  CallerState = CallerWaiting;
  Strip(BoxImg, 2, 80, 30);
  BoxFrameW = 80;
  Strip(ButtonImg, 2, 80, 30);
  ButtonFrameW = 80;
  BoxPressed = 1;
  ButtonPressed2 = 1;
  DrawCallScreen(32);
  // The buttons are 50 pixels apart going up, at y = 300, 250 and 200. The sample at x + 70 is
  // still inside an 80-pixel frame.
  EXPECT_EQ(PixelAt(SliderTrackX + 70, SliderY + 5), 0x2222) << "pressed box: frame 1";
  EXPECT_EQ(PixelAt(SliderTrackX + 70, SliderY - 50 + 5), 0x1111) << "hold + answer: frame 0";
  EXPECT_EQ(PixelAt(SliderTrackX + 70, SliderY - 100 + 5), 0x2222) << "pressed ignore: frame 1";
}

TEST_F(CallerScreenTest, DialingShowsTheEndButtonOnly) {
  CallerState = CallerDialing;
  ScreenState = ScreenDialing;
  Strip(BoxImg, 2, 80, 30);
  BoxFrameW = 80;
  // The ignore frames are loaded although they must not appear: if that button were drawn, the
  // second check would read 0x3333 or 0x4444 instead of the background's 0.
  Strip(ButtonImg, 4, 60, 30);
  ButtonFrameW = 60;
  for (BYTE pressed : {0, 1}) {
    BoxPressed = pressed;
    DrawCallScreen(32);
    EXPECT_EQ(PixelAt(SliderTrackX + 5, SliderY + 5), pressed ? 0x2222 : 0x1111);
    EXPECT_EQ(PixelAt(sysWidth - SliderTrackX - 60 + 5, SliderY + 5), 0) << "no ignore button";
  }
}

TEST_F(CallerScreenTest, NoSoftKeyDrawsNoControls) {
  NoSoftKey = 1;
  // The strip is loaded and the state is the one in which the answer button normally shows 0x1111
  // here, so a 0 can be put down to NoSoftKey.
  Strip(ButtonImg, 4, 60, 30);
  ButtonFrameW = 60;
  DrawCallScreen(32);
  EXPECT_EQ(PixelAt(SliderTrackX + 5, SliderY + 5), 0);
}

TEST_F(CallerScreenTest, LastCallToastFadesOutAfterThirtyThreeFrames) {
  ScreenState = ScreenNormal;
  Blank(LastCallNameImg, 40, 10, 0, 0x40);
  Blank(LastCallCaptionImg, 30, 10, 0, 0x50);
  Blank(LastCallTimeImg, 20, 10, 0, 0x60);
  LastCallShown = 1;
  LastCallAlpha = 32;
  LastCallFadeStep = 0;
  for (int i = 0; i < 5; i++) DrawLastCall(32);
  EXPECT_EQ(LastCallAlpha, 32) << "held until the fade step is set";
  LastCallFadeStep = 1;
  // 32 .. 0 are drawn, then the step below 0 ends it (the counter is a byte).
  for (int i = 0; i < 32; i++) DrawLastCall(32);
  EXPECT_EQ(LastCallShown, 1);
  EXPECT_EQ(LastCallAlpha, 0);
  // Call 33 steps below 0, which ends the toast and releases its images. The next call has to cope
  // with the empty surfaces.
  DrawLastCall(32);
  EXPECT_EQ(LastCallShown, 0);
  EXPECT_EQ(LastCallNameImg.width, 0);
  EXPECT_EQ(LastCallTimeImg.width, 0);
  DrawLastCall(32);  // nothing left to draw
  EXPECT_EQ(LastCallShown, 0);
}

// Any pixel of the surface equal to colour.
bool Has(const Surface& s, uint16_t colour) {
  // An empty surface has no pixels to visit and gives false, so a check that a colour is absent
  // means something only beside one that another colour is present.
  for (int i = 0; i < s.width * s.height; i++)
    if (s.pixels[i] == colour) return true;
  return false;
}
// The highest alpha in a column of a frame (0 when it has no plane).
int ColumnAlpha(const Surface& s, int x) {
  if (!SurfaceHasAlpha(s)) return 0;
  int best = 0;
  for (int y = 0; y < s.height; y++) best = std::max<int>(best, s.alpha[y * s.width + x]);
  return best;
}

TEST_F(CallerScreenTest, CaptionsAreGreyAndTheirSweepIsWhite) {
  CallerID = 1;
  Slide2Answer = 1;
  Slide2End = 1;
  // Text comes through a 5-5-5 bitmap: green's lowest bit is 0.
  auto text = [](int v) { return (uint16_t)((v >> 3) << 11 | ((v >> 3) << 1) << 5 | (v >> 3)); };
  // 255 >> 3 is 31, which packs to 0xFFDF rather than 0xFFFF because of green's low bit; 150 >> 3
  // is 18, which packs to 0x9492.
  const uint16_t white = text(255), grey = text(150);
  RenderCallCaptions(u"slide to answer", u"answer", u"ignore");
  for (const Surface* caption : {&AnswerCaptionImg, &IgnoreCaptionImg}) {
    EXPECT_TRUE(Has(*caption, grey));
    EXPECT_FALSE(Has(*caption, white));
  }
  EXPECT_TRUE(Has(AnswerHighlightFrames[0], white));
  EXPECT_TRUE(Has(IgnoreHighlightFrames[0], white));
  EXPECT_TRUE(Has(AnswerHighlightFrames[2], white)) << "the sweep frames are cut from the white caption";
  // Ignore sweeps left to right, answer (toward the answer end) right to left.
  const Surface& ignore = IgnoreHighlightFrames[2];
  const Surface& answer = AnswerHighlightFrames[2];
  // By frame 2 the light still touches the edge it started from and has not reached the far one:
  // the left edge for ignore, the right edge for answer.
  EXPECT_GT(ColumnAlpha(ignore, 0), 0);
  EXPECT_EQ(ColumnAlpha(ignore, ignore.width - 1), 0);
  EXPECT_GT(ColumnAlpha(answer, answer.width - 1), 0);
  EXPECT_EQ(ColumnAlpha(answer, 0), 0);
}

TEST_F(CallerScreenTest, CaptionsNeedCallerIdAndSlideToAnswer) {
  // The caption image is global and may still hold an earlier test's text. Starting from width 0
  // lets the checks below show that nothing was rendered.
  UnloadSurface(AnswerCaptionImg, 1);
  Slide2Answer = 1;
  CallerID = 0;
  RenderCallCaptions(u"slide to answer", u"answer", u"ignore");
  EXPECT_EQ(AnswerCaptionImg.width, 0);
  CallerID = 2;
  Slide2Answer = 0;
  RenderCallCaptions(u"slide to answer", u"answer", u"ignore");
  EXPECT_EQ(AnswerCaptionImg.width, 0);
}

int g_frames = 0;
// The display calls this through a plain function pointer for a presented frame, hence the global
// counter, which the test zeroes before each slide.
void CountFrame(DisplayEngine&, void*) { g_frames++; }

TEST_F(CallerScreenTest, SlideInAndOutRestoreEveryMovedValue) {
  CallerID = 2;
  CallCurtainY = 340;
  KnobY = 305;
  CaptionY = 310;
  PictureY = 20;
  CallerSecondY = 50;
  // These two come from the phone's setup rather than from this test, so they are saved here to
  // compare after the slides.
  const int topBar = TopBarHeight, callerTop = CallerTopY;
  Blank(CallerCurtainImg, 1, 70, 0);
  Display.onPresent = CountFrame;
  g_frames = 0;
  CallerAnimation(true);
  EXPECT_EQ(g_frames, 6);
  g_frames = 0;
  SuspendDisplay(Display);
  EndCallerAnimation(true);
  EXPECT_EQ(g_frames, 5) << "a suspended display is woken for the slide-out";
  EXPECT_TRUE(IsDisplaySuspended(Display)) << "and suspended again";
  // Display is shared with the tests that follow, so it must not stay suspended or keep calling
  // the frame counter.
  ResumeDisplay(Display);
  Display.onPresent = nullptr;
  EXPECT_EQ(TopBarHeight, topBar);
  EXPECT_EQ(CallerTopY, callerTop);
  EXPECT_EQ(CallerSecondY, 50);
  EXPECT_EQ(PictureY, 20);
  EXPECT_EQ(CallCurtainY, 340);
  EXPECT_EQ(SliderY, 300);
  EXPECT_EQ(KnobY, 305);
  EXPECT_EQ(CaptionY, 310);
  EXPECT_EQ(HighlightPos, 0);
}

}  // namespace
