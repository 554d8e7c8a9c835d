// Where everything of the lock screen goes (layout.h). Window thread; writes the position
// globals of look_globals.h and the slider, and nothing else.
#include "layout.h"

#include <iterator>

#include "lock_globals.h"
#include "look_globals.h"
#include "slider.h"
#include "transforms.h"
#include "unlock_flow.h"

// Positions are worked out from the screen size and the sizes of the already loaded images, so a
// change of image or angle needs another pass. LayoutScreen settles width and height first, then
// places the bottom band, the top area, the overlays and the caller block. The overlays read the
// SliderY of the bottom band, so that order matters. LayoutInfoArea is a separate pass that stacks
// downwards from the InfoTopY left by the top area and hands its height to LayoutMusicPanel.
static int S(int n) { return ScaleForDisplay(n); }
static bool IsLandscape(int angle) { return angle == 1 || angle == 4; }

void CentreDigitalClock() {
  const int g = S(3);
  int total = 0;
  for (int i = 0; i < GlyphCount && i < (int)std::size(GlyphSlots); i++) total += GlyphSlots[i].width + g;
  // The sum holds one gap too many, after the last glyph, so it is taken off: five glyphs of 40
  // with gaps of 3 sum to 215, take 212, and start at 134 on a width of 480.
  ClockX = (sysWidth - (total - g)) / 2;
}

static void LayoutBottomBand() {
  // The slider band (curtain, track, knob's run) is the shell's; the rest sits around it.
  LayoutSliderBand();
  if (NoSoftKey) {
    NoticeY = sysHeight - S(35);
  } else {
    NoticeY = BottomCurtainY - NoticeImg.height;
  }
  // Without a notice image the row collapses to nothing at the screen's bottom edge, with
  // NoticeBottomY equal to NoticeY.
  if (NoticeImg.height == 0) NoticeY = sysHeight;
  NoticeBottomY = NoticeY + NoticeImg.height;
  BatteryIconX = sysWidth - S(21);
  TopCentreIconX = ScreenCentreX - S(4);
  BatteryBarX = sysWidth - S(18);
  BannerY = sysHeight - StatusFontHeight;
  NoticeStartX = sysWidth - S(30);
  DebugLog(u"Notices from %d,%d..%d w %d", NoticeStartX, NoticeY, NoticeBottomY, NoticeW);
  SliderTextX = SliderTrackX + KnobWidth + (SliderTrackImg.width - KnobWidth - SliderTextImg.width) / 2;
  SliderTextY = SliderY + (SliderTrackImg.height - SliderTextImg.height) / 2;
  if (Slide2End) {
    int half = (SliderTrackImg.width - KnobWidth) / 2;
    AnswerCaptionX = SliderTrackX + (half - AnswerCaptionImg.width) / 2;
    // The second half of the run starts a half knob right of the screen's centre. With width 480,
    // knob 80 and track 440, half is 180 and the caption is centred between 280 and 460.
    IgnoreCaptionX = (half - IgnoreCaptionImg.width) / 2 + (sysWidth + KnobWidth) / 2;
  } else {
    AnswerCaptionX = SliderTrackX + KnobWidth + (SliderTrackImg.width - KnobWidth - AnswerCaptionImg.width) / 2;
  }
  CaptionY = SliderY + (SliderTrackImg.height - AnswerCaptionImg.height) / 2;
  LayoutWeather();
  PadKeyY = sysHeight - PwKeyImg.height;
  if (ShowOwnerInfo) {
    OwnerX = sysWidth - OwnerImg.width;
    OwnerY = sysHeight - OwnerImg.height;
  }
}

static void LayoutTopArea() {
  DateX = (sysWidth - DateImg.width) / 2;
  InfoTopY = S(28) + ClockHeight;
  PlayX = (sysWidth - PPlayImg.width) / 2;
  // Mirrors BackwardX: 2.5 widths from the right edge leave 1.5 widths free beyond the image, the
  // same margin as on the left.
  ForwardX = sysWidth - (int)(PForwardImg.width * 2.5);
  BackwardX = (int)(PBackwardImg.width * 1.5);
  BarX = (sysWidth - PBarOnImg.width) / 2;
  if (ClockType == ClockDigital || ClockType == ClockDigitalBg) {
    CentreDigitalClock();
    ClockBgX = (sysWidth - GlyphSlots[11].width) / 2;
  } else {
    ClockX = (sysWidth - GlyphSlots[0].width) / 2;
    AmPmHandX = (sysWidth - GlyphSlots[1].width) / 2;
    HourHandX = (sysWidth - GlyphSlots[2].width) / 2;
    MinuteHandX = (sysWidth - GlyphSlots[3].width) / 2;
  }
}

static void LayoutOverlays() {
  if (ChargingView) {
    BatteryY = (sysHeight - Battery1Img.height) / 2;
    Battery1X = (sysWidth - Battery1Img.width - Battery2Img.width - Battery3Img.width) / 2;
    Battery2X = Battery1X + Battery1Img.width;
    Battery3X = Battery2X + Battery2Img.width;
  }
  if (VolumeControl) {
    // The 10s are pixels, not scaled: the overlay's own opener places it the same way.
    VcBarLeftX = ((sysWidth / 2 - VcBarImg.width) / 2) + 10;
    VcTopY = (sysHeight - 4 * VcBarImg.height - 2 * VcButtonImg.height) / 2;
    // Taking the 10 off again centres this bar exactly in the right half: width 480 and a bar of
    // 100 give 90 on the left and 320 here.
    VcBarRightX = sysWidth / 2 + VcBarLeftX - 10;
    VcBarX = (sysWidth - VcBarImg.width) / 2;
    VcPanelX = (sysWidth - VcButtonImg.width / 2) / 2;
    // The division comes first and drops the remainder: a bar image 10 high counts as 15 steps of
    // 2, so 30 and not 37.
    VcButtonY = VcTopY + 15 * (VcBarImg.height / 4) + SystemTextImg.height;
    VcButtonBottomY = VcButtonY + VcButtonImg.height;
  }
  PopupX = (sysWidth - BoxImg.width) / 2;
  PopupY = (sysHeight - BoxImg.height) / 2;
  // A centred box that would cover the slider moves up until its bottom edge meets the slider's
  // top.
  if (PopupY + BoxImg.height > SliderY) PopupY = SliderY - BoxImg.height;
  PopupIconX = PopupX + BoxImg.width - (2 * NoticeW) / 3;
  PopupIconY = PopupY - NoticeImg.height / 2;
}

void LayoutWeather() {
  if (ShowWeather == 1)
    WeatherIconY = BottomCurtainY - WeatherIconImg.height - 1;
  else if (ShowWeather == 7)
    WeatherIconY = BottomCurtainY - WeatherIconImg.height - 2 * WeatherIconX;
  else
    WeatherIconY = BottomCurtainY - WeatherIconImg.height;
  WeatherTextY = BottomCurtainY - S(1);
}

void LayoutScreen() {
  // Only a change between upright and landscape swaps the sides; going from angle 1 to 4 keeps
  // them. PrevAngle is updated below so that a second call at the same angle does not swap back.
  if (PrevAngle != CurAngle && IsLandscape(PrevAngle) != IsLandscape(CurAngle)) {
    int w = sysWidth;
    sysWidth = sysHeight;
    sysHeight = w;
  }
  DebugLog(u"PA %d CA %d", PrevAngle, CurAngle);
  PrevAngle = (BYTE)CurAngle;
  ScreenCentreX = sysWidth / 2;
  SIZE screen = GetScreenSize(Display);
  DebugLog(u"width %d, height %d", (int)screen.cx, (int)screen.cy);
  LayoutBottomBand();
  LayoutTopArea();
  LayoutOverlays();
  LayoutCallerID();
}

void LayoutCallerID() {
  // This branch leaves CallerNumberX as it was. The clock's GlyphSlots serve here as the caller's
  // text lines.
  if (CallerID == 2) {
    PictureX = sysWidth - PictureImg.width - S(5);
    PictureY = S(20);
    CallerLineX = S(5);
  } else {
    PictureX = (sysWidth - PictureImg.width) / 2;
    PictureY = (sysHeight - PictureImg.height) / 2;
    CallerLineX = (sysWidth - GlyphSlots[0].width) / 2;
    CallerNumberX = (sysWidth - GlyphSlots[1].width) / 2;
  }
  CallerSecondY = CallerTopY + GlyphSlots[0].height;
  if (GlyphSlots[0].height > 0) CallerSecondY += S(8);
}

void LayoutInfoArea() {
  const int gap = TextShadow ? 0 : S(3);
  AlarmY = InfoTopY + DateImg.height;
  if (AlarmImg.height > 0) AlarmY += gap;
  ApptTopY = LastCallY = AlarmY + AlarmImg.height + S(3);
  int shown = ApptShownCount < 6 ? ApptShownCount : 6, pairs = 0;
  for (; pairs < shown; pairs++) {
    // The first appointment without a subject image ends the stack, even if later ones have one.
    if (ApptSubjectImg[pairs].height <= 0) break;
    LastCallY += ApptSubjectImg[pairs].height + ApptTimeImg[pairs].height + gap;
  }
  // Removes the gap after the last pair. With no pairs it cancels the spacing below the alarm
  // instead, unless TextShadow has made the gap 0.
  LastCallY -= gap;
  DebugLog(u"Info area: alarm %d, %d appointments %d..%d", AlarmY, pairs, ApptTopY, LastCallY);
  int height;
  if (LastCallShown) {
    LastCallY += S(4);
    height = LastCallY + LastCallNameImg.height + S(2) - TopBarHeight;
  } else {
    height = LastCallY + S(2) - TopBarHeight;
  }
  // The curtain is rescaled only when its height really changes; a height of zero or less keeps
  // the old image.
  if (TopCurtain && height > 0 && height != TopCurtainImg.height)
    ScaleSurface(TopCurtainImg, Display, TopBarImg, 1, height, 0, 0);
  LayoutMusicPanel(height);
}

void LayoutMusicPanel(int top) {
  MusicButtonsY = top + S(22);
  MusicBarY = MusicButtonsY + PPlayImg.height + PBarOnImg.height + S(2);
  // A button taller than the bar gets a negative offset and overhangs evenly: bar 10, button 24
  // gives 7 above.
  MusicBarButtonY = MusicBarY + (PBarOnImg.height - PBarButtonImg.height) / 2;
}
