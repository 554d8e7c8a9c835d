// One frame of the incoming-call or dialing screen: background, picture, curtains, caller
// lines, the status bar with the small time, and the controls of the call.
#include <algorithm>
#include <iterator>

#include "caller_globals.h"
#include "caller_screen.h"
#include "frame_render.h"
#include "lock_globals.h"
#include "look_globals.h"
#include "status_bar.h"
#include "unlock_flow.h"
#include "wallpaper.h"

// Composes a call screen back to front: background, curtains and caller images, status bar, then
// the controls chosen by CallerState and the slide option. Positions and images are prepared
// elsewhere and read from shared globals, so a transition can move the picture by changing
// coordinates between frames. The slider path also changes state as it draws, advancing the
// caption sweep and the caption alpha, so those effects run at the pace of redrawing.
static int S(int n) { return ScaleForDisplay(n); }

void DrawCallBackground(int a) {
  // With CallerID 1 a shown picture stands on a cleared screen, and no wallpaper, animation or
  // album art is drawn.
  if (PictureShown && CallerID == 1) {
    ClearScreen(Display, 0);
  } else {
    // Behind the centred layouts the background stays dimmer than the caller: at an alpha of 30 it
    // is drawn with 20, while picture and text get the full 30.
    int b = (CallerID == 1 || CallerID == 3) ? std::min(a, 20) : a;
    if (GifFrames >= 2 && !AlbumArtShown)
      DrawGifFrame(b);
    else if (AlbumArtShown)
      DrawAlbumArt(b);
    else
      DrawWallpaper(b);
  }
  if (CallerID == 2) {
    // Here the picture is drawn after the curtain and lies on top of it; in the other layouts the
    // curtain comes second and covers the picture where they overlap.
    if (TopCurtain) DrawBand(CallerCurtainImg, Display, 0, TopBarHeight, sysWidth, 0, RopBlend, CurtainAlpha);
    DrawImage(PictureImg, Display, PictureX, PictureY, RopBlend, a);
  } else {
    // LoadCallerPhoto makes this frame S(8) larger than the photo, so an offset of S(4) leaves an
    // equal border on all sides.
    if (CallerID == 3) DrawImage(GlyphSlots[3], Display, PictureX - S(4), PictureY - S(4), RopBlend, a);
    DrawImage(PictureImg, Display, PictureX, PictureY, RopBlend, a);
    if (TopCurtain) DrawBand(CallerCurtainImg, Display, 0, TopBarHeight, sysWidth, 0, RopBlend, CurtainAlpha);
  }
  if (!NoSoftKey) DrawBand(BottomCurtainImg, Display, 0, CallCurtainY, sysWidth, 0, RopBlend, CurtainAlpha);
  DrawImage(GlyphSlots[0], Display, CallerLineX, CallerTopY, RopColorKey, a);
  int x = CallerID == 2 ? CallerLineX : CallerNumberX;
  const Surface& number = GlyphSlots[1];
  const Surface& label = GlyphSlots[2];
  DrawImage(number, Display, x, CallerSecondY, RopColorKey, a);
  // Aligns the bottoms of number and label: a 24-pixel number and a 20-pixel label put the label 4
  // pixels lower.
  DrawImage(label, Display, x + number.width + S(5), CallerSecondY + number.height - label.height, RopColorKey, a);
}

// The slide-to-answer track: captions with their sweep, and the knob.
static void DrawAnswerSlider(int a, int x0, int y0) {
  DrawImage(SliderTrackImg, Display, x0, y0, RopColorKey, 15);
  const bool held = Slider.SliderGrabbed != 0;
  // CallerAnimation sets kHighlightOff for the slide-in, which leaves the captions out until it is
  // over.
  if (HighlightPos != kHighlightOff) {
    // The clamp keeps the index inside the frame array, so a position past the last step keeps
    // showing the last frame.
    int k = std::clamp(HighlightPos / kHighlightStep, 0, (int)std::size(AnswerHighlightFrames) - 1);
    if (Slide2End) {
      DrawImage(AnswerCaptionImg, Display, AnswerCaptionX, CaptionY, RopColorKey, 20);
      DrawImage(IgnoreCaptionImg, Display, IgnoreCaptionX, CaptionY, RopColorKey, 20);
      if (!held) {
        DrawImage(AnswerHighlightFrames[k], Display, AnswerCaptionX, CaptionY, RopPixelAlpha, kAlphaFull);
        DrawImage(IgnoreHighlightFrames[k], Display, IgnoreCaptionX, CaptionY, RopPixelAlpha, kAlphaFull);
      }
    } else {
      DrawImage(AnswerCaptionImg, Display, AnswerCaptionX, CaptionY, RopColorKey, std::min<int>(SliderTextAlpha, 20));
      if (!held) DrawImage(AnswerHighlightFrames[k], Display, AnswerCaptionX, CaptionY, RopPixelAlpha, SliderTextAlpha);
      UpdateSliderTextAlpha();
    }
  }
  DrawImage(ArrowsImg, Display, Slider.KnobX, KnobY, KnobWidth, 0, KnobWidth, 0, RopColorKey, a);
  // Past the centre the first knob frame is blended over the second in proportion to the distance.
  // With the centre at 100, the end at 164 and the knob at 116, over is 16 * 32 / 64 = 8. The test
  // for a positive run also prevents a division by zero.
  int run = Slider.SliderEndX - Slider.SliderCentreX;
  if (Slide2End && Slider.KnobX > Slider.SliderCentreX && run > 0) {
    int over = std::min(32, (Slider.KnobX - Slider.SliderCentreX) * 32 / run);
    DrawImage(ArrowsImg, Display, Slider.KnobX, KnobY, KnobWidth, 0, 0, 0, RopColorKey, over);
  }
  if (!Slider.SliderDone) StepHighlight();
}

// A call-waiting button: frame 0 under its caption, or the caption under frame 1 while
// pressed. Every caption sits as the bottom button's caption does.
static void DrawWaitingButton(const Surface& strip, int frameW, const Surface& caption, int x0, int y, BYTE pressed,
                              int a) {
  // Centres within BoxFrameW for every row, so the captions share one axis even if the strips
  // differ in width.
  int cx = x0 + (BoxFrameW - caption.width) / 2;
  int cy = y + (BoxImg.height - ActionTextImg.height) / 2;
  if (!pressed) {
    DrawImage(strip, Display, x0, y, frameW, 0, 0, 0, RopColorKey, a);
    DrawImage(caption, Display, cx, cy, RopColorKey, a);
  } else {
    DrawImage(caption, Display, cx, cy, RopColorKey, a);
    DrawImage(strip, Display, x0, y, frameW, 0, frameW, 0, RopColorKey, a);
  }
}

void DrawCallScreen(int a) {
  DrawCallBackground(a);
  DrawTopBar(12);
  DrawStatusIcons();
  DrawImage(SmallTimeImg, Display, ScreenCentreX - SmallTimeImg.width / 2, 1, RopColorKey, kAlphaFull);
  // The pen handlers return on the same flag, so hidden buttons cannot be pressed by pen either.
  if (NoSoftKey) return;
  const int x0 = SliderTrackX, y0 = SliderY;
  if (CallerState == CallerDialing) {
    DrawImage(BoxImg, Display, x0, y0, BoxFrameW, 0, BoxPressed ? BoxFrameW : 0, 0, RopColorKey, a);
  } else if (IsSlideToAnswer()) {
    DrawAnswerSlider(a, x0, y0);
  } else if (CallerState == CallerWaiting) {
    DrawWaitingButton(BoxImg, BoxFrameW, ActionTextImg, x0, y0, BoxPressed, a);
    // The rows at S(50) and S(100) above the slider are the ones OverFirst and OverSecond test;
    // change them together.
    DrawWaitingButton(ButtonImg, ButtonFrameW, ActionButtonImg, x0, y0 - S(50), ButtonPressed1, a);
    DrawWaitingButton(ButtonImg, ButtonFrameW, ButtonTextImg, x0, y0 - S(100), ButtonPressed2, a);
  } else {
    DrawImage(ButtonImg, Display, x0, y0, ButtonFrameW, 0, ButtonPressed1 ? ButtonFrameW : 0, 0, RopColorKey, a);
    // The end button uses frames 2 and 3 of the four-frame strip: with 60-pixel frames the pressed
    // one starts at 180.
    DrawImage(ButtonImg, Display, sysWidth - x0 - ButtonFrameW, y0, ButtonFrameW, 0,
              (2 + (ButtonPressed2 ? 1 : 0)) * ButtonFrameW, 0, RopColorKey, a);
  }
}
