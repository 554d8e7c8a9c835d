// Composes one lock-screen frame into the back buffer, and the frame timer's step
// (frame_render.h). Window thread; changes the fades and pulses, HighlightPos, the banner.
#include "frame_render.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "animations.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "status_bar.h"
#include "text_render.h"
#include "transforms.h"
#include "unread_icons.h"
#include "vigil_link.h"
#include "wallpaper.h"

// Draws a complete lock-screen frame, background first and then the content for the current
// ScreenState, and presents it. Drawing is also what moves the animation: the drawing functions
// use a fade value and then raise it for the next frame. RenderLockScreen ends its slider work
// with AnimateTick, which advances the caption's highlight and keeps the frame timer running until
// nothing moves any more. The fade limits in the drawing functions and in FadesSettled must
// therefore agree. The second half renders texts with a shadow or a glow and prepares the images
// for the highlight sweep.
SweepFrames AnswerHighlightFrames, IgnoreHighlightFrames;

static int S(int n) { return ScaleForDisplay(n); }
static int MinAlpha(int a, int b) { return a < b ? a : b; }

static bool IsLockScreenState(BYTE s) {
  return s == ScreenNormal || s == ScreenPt || s == ScreenNotify || s == ScreenMsg || s == ScreenMissedCall ||
         s == ScreenTask;
}

void DrawScreen(int widgetAlpha, int wallpaperAlpha) {
  if (DrawSuspended) return;
  BeginDraw(Display);
  // Read once, so the whole frame follows one state even if a drawing call changes ScreenState.
  BYTE state = ScreenState;
  // The pulses are not stepped in this branch itself, because RenderLockScreen reaches
  // StepPulseCounters through AnimateTick. Most of the other states step them in their own case.
  if (IsLockScreenState(state)) {
    DrawBackgroundLayer(wallpaperAlpha);
    RenderLockScreen(widgetAlpha);
    DrawTopBar(12);
    DrawStatusIcons();
    DrawTopBarCentre();
    DrawPopup(widgetAlpha);
  } else {
    switch (state) {
      case ScreenCaller:
      case ScreenDialing:
        DrawCallScreen(widgetAlpha);
        StepPulseCounters();
        break;
      case ScreenVolumeControl:
        DrawVolumeControl();
        StepPulseCounters();
        break;
      case ScreenInCallVolume:
        DrawInCallVolume();
        StepPulseCounters();
        break;
      case ScreenPassword:
      case ScreenEmergency:
        DrawPadScreen(0, widgetAlpha, wallpaperAlpha);
        StepPulseCounters();
        break;
      case ScreenPtOverApp:
        DrawFullScreen(WallpaperImg, Display, 32);
        DrawPopup(widgetAlpha);
        break;
      case ScreenShutDown:
        DrawShutDown(widgetAlpha);
        StepPulseCounters();
        break;
      default:
        break;  // the frame is still ended and presented unchanged
    }
  }
  EndDraw(Display);
  Flip(Display);
}

// Leaves the frame open: there is no EndDraw or Flip here, so the caller can draw more on top and
// then has to end and present the frame.
void ComposeLockFrame(int widgetAlpha, int wallpaperAlpha) {
  BeginDraw(Display);
  DrawBackgroundLayer(wallpaperAlpha);
  RenderLockScreen(widgetAlpha);
  DrawTopBar(12);
  DrawStatusIcons();
  DrawTopBarCentre();
  StepPulseCounters();
}

void DrawBackgroundLayer(int wallpaperAlpha) {
  // The order sets the priority: the charging view hides the rest, and album art hides an animated
  // wallpaper. A GIF with fewer than two frames has nothing to animate and is drawn as a still
  // wallpaper.
  if (IsChargingView()) {
    AnimateBattery(wallpaperAlpha);
  } else if (GifFrames >= 2 && !AlbumArtShown) {
    DrawGifFrame(wallpaperAlpha);
    StepGifFrame();
  } else if (AlbumArtShown) {
    DrawAlbumArt(wallpaperAlpha);
  } else {
    DrawWallpaper(wallpaperAlpha);
  }
}

// A faded background fades from black, not from whatever the last frame left behind.
void DrawWallpaper(int alpha) {
  // Only the low byte of alpha is compared; 32 is opaque and needs no clearing unless the
  // wallpaper is missing.
  if (!SurfaceHasPixels(WallpaperImg) || (alpha & 0xFF) < 32) ClearScreen(Display, 0);
  DrawFullScreen(WallpaperImg, Display, alpha);
}

void DrawAlbumArt(int alpha) { DrawWallpaper(alpha); }

// A view that is fading out still counts until its alpha reaches 0; otherwise it would vanish in
// the middle of the fade.
bool IsChargingView() { return ChargingView || BatteryViewAlpha != 0 || ShowBattery == 2; }

static void DrawSliderRow(int a) {
  DrawBand(BottomCurtainImg, Display, 0, BottomCurtainY, sysWidth, 0, RopBlend, CurtainAlpha);
  DrawImage(SliderTrackImg, Display, SliderTrackX, SliderY, RopColorKey, 15);
  // The hidden state removes the caption itself too, not just the highlight that runs over it.
  if (HighlightPos != kHighlightOff) {
    DrawImage(SliderTextImg, Display, SliderTextX, SliderTextY, RopColorKey, MinAlpha(SliderTextAlpha, 20));
    // Each step of HighlightPos selects the next prepared image. While the knob is held, the plain
    // caption stays without a highlight.
    int frame = HighlightPos / kHighlightStep;
    if (!Slider.SliderGrabbed && frame >= 0 && frame < (int)std::size(SliderTextFrames))
      DrawImage(SliderTextFrames[frame], Display, SliderTextX, SliderTextY, RopPixelAlpha, SliderTextAlpha);
  }
  // Runs after the caption is drawn, so the new value shows from the next frame on.
  UpdateSliderTextAlpha();
  DrawImage(ArrowsImg, Display, Slider.KnobX, KnobY, KnobWidth, 0, 0, 0, RopColorKey, a);
}

static void DrawWeather(int a) {
  if (!ShowWeather || !WeatherIcon) return;
  int c = MinAlpha(a, WeatherAlpha);
  DrawImage(WeatherIconImg, Display, WeatherIconX, WeatherIconY, RopColorKey, c);
  DrawImage(WeatherTextImg, Display, WeatherTextX, WeatherTextY, RopColorKey, c);
  // Two per frame: from 0 the icon is fully shown after 16 frames.
  if (WeatherAlpha < 32) WeatherAlpha = (BYTE)std::min(32, WeatherAlpha + 2);
}

static void DrawUnreadRow(int a) {
  WalkUnreadIcons([&](int k, int x) {
    int c = MinAlpha(a, NoticeAlpha[k]);
    DrawImage(NoticeImg, Display, x, NoticeY, NoticeW, 0, k * NoticeW, 0, RopColorKey, c);
    int badgeX = x + S(10), badgeY = NoticeY + S(17);
    // The badge strip has two pictures side by side: the first for counts up to 9, the second for
    // 10 and more.
    DrawImage(RedCircleImg, Display, badgeX, badgeY, RedCircleW, 0, UnreadCount[k] < 10 ? 0 : RedCircleW, 0,
              RopColorKey, c);
    const Surface& count = UnreadCountImg[k];
    DrawImage(count, Display, badgeX + (RedCircleW - count.width) / 2,
              badgeY + (RedCircleImg.height - count.height) / 2, RopColorKey, MinAlpha(a, NotifyIconAlpha[k]));
    if (UnreadPressed[k])
      DrawImage(PPressedImg, Display, x + (NoticeW - PPressedImg.width) / 2,
                NoticeY + (NoticeImg.height - PPressedImg.height) / 2, RopBlend, a);
    // The icon stops at 22, after 11 frames from 0, while its count goes on to 32, after 16.
    if (NoticeAlpha[k] < 22) NoticeAlpha[k] = (BYTE)std::min(22, NoticeAlpha[k] + 2);
    if (NotifyIconAlpha[k] < 32) NotifyIconAlpha[k] = (BYTE)std::min(32, NotifyIconAlpha[k] + 2);
    return false;
  });
}

void DrawClock(int c) {
  int y = TopBarHeight + S(7);
  const int g = S(3);
  if (ClockType == ClockDigital || ClockType == ClockDigitalBg) {
    bool bg = ClockType == ClockDigitalBg;
    if (bg) {
      DrawImage(GlyphSlots[11], Display, ClockBgX, y, RopColorKey, c);
      // Centres the digits on the background's height, measured by the glyph in slot 0.
      y += (GlyphSlots[11].height - GlyphSlots[0].height) / 2;
    }
    int x = ClockX;
    for (int i = 0; i < GlyphCount && i < (int)std::size(GlyphSlots); i++) {
      const Surface& glyph = GlyphSlots[i];
      // An empty slot leaves a gap on a plain clock and takes no room on a background clock.
      if (glyph.width > 0) {
        DrawImage(glyph, Display, x, y, RopColorKey, c);
        x += glyph.width + g;
      } else if (!bg) {
        x += g;
      }
    }
    if (bg && ClockAmPm)
      DrawImage(GlyphSlots[12], Display, ClockX, y + GlyphSlots[0].height - GlyphSlots[12].height, RopColorKey, c);
  } else {
    DrawImage(GlyphSlots[0], Display, ClockX, y, RopColorKey, c);
    // Placed one image height above the lower edge of the face: with a face of 200 and an image of
    // 20, it covers 160 to 180.
    DrawImage(GlyphSlots[1], Display, AmPmHandX, y + ClockHeight - 2 * GlyphSlots[1].height, RopColorKey, c);
    // The order matches slots 2, 3 and 4 as RebuildAnalogClock fills them, and it puts the second
    // hand on top.
    const int handX[3] = {HourHandX, MinuteHandX, SecondHandX};
    for (int i = 0; i < 3; i++) {
      const Surface& hand = GlyphSlots[2 + i];
      // The hand images are centred on the face, so each must have its pivot in its middle.
      DrawImage(hand, Display, handX[i], y + (ClockHeight - hand.height) / 2, RopColorKey, c);
    }
  }
}

static void DrawAlarmLine(int a) {
  if (!ShowAlarm) return;
  const int g = S(3);
  if (AlarmImg.height > 0)
    DrawImage(SystemImg, Display, AlarmX - 2 * g, AlarmY, AlarmIconW, 0, AlarmIconX, 0, RopColorKey, MinAlpha(a, 29));
  DrawImage(AlarmImg, Display, AlarmX + 2 * g, AlarmY, RopColorKey, a);
}

void RenderLockScreen(int a) {
  if (!NoSoftKey) DrawSliderRow(a);
  DrawWeather(a);
  DrawUnreadRow(a);
  DrawBand(TopCurtainImg, Display, 0, TopBarHeight, sysWidth, 0, RopBlend, CurtainAlpha);
  DrawAppointments(a);
  if (LastCallShown) DrawLastCall(a);
  DrawClock(MinAlpha(a, ClockAlpha));
  // Four frames take the clock from invisible to opaque.
  if (ClockAlpha < 32) ClockAlpha = (BYTE)std::min(32, ClockAlpha + 8);
  DrawAlarmLine(a);
  if (!Slider.SliderDone) AnimateTick();
  if (ShowOwnerInfo) {
    // Keeps the owner's text clear of the banner. With the banner 300 wide at -100 and a margin of
    // 10, the text cannot start left of 210; as the banner leaves, the limit falls until OwnerX
    // applies again.
    int bannerRight = (int)std::min(BannerPos, 0.0) + BannerImg.width + S(10);
    DrawImage(OwnerImg, Display, std::max(OwnerX, bannerRight), OwnerY, RopColorKey, MinAlpha(a, 28));
  }
  ScrollBanner();
  DrawImage(DateImg, Display, DateX, InfoTopY, RopColorKey, a);
  if (MusicMode) DrawMusicPanel(a);
}

void DrawAppointments(int a) {
  if (!ShowAppointment) return;
  int c = MinAlpha(a, ApptAlpha);
  int y = ApptTopY;
  // The count is limited to the number of images there are, so the loops below stay inside the
  // arrays.
  int shown = std::min<int>(ApptShownCount, (int)std::size(ApptSubjectImg));
  uint16_t grey = MakeColor(Display, 200, 200, 200);
  auto separator = [&](int yy) { DrawLine(Display, S(6), yy, sysWidth - S(6), yy, Display.orientation, grey, c); };
  bool any = false;
  // The line above the list is drawn only if at least one row has an image, so an empty list shows
  // no lone line.
  for (int i = 0; i < shown; i++) any = any || ApptSubjectImg[i].height > 0;
  // With a shadow or glow the next row moves up by ScaleUnit after a separator, since those images
  // carry a margin of their own; plain text moves down instead.
  const int afterSeparator = TextShadow ? -(int)ScaleUnit : S(2);
  const int plainGap = TextShadow ? 0 : S(3);
  if (AppointmentLine && any) separator(y - ScaleUnit);
  for (int i = 0; i < shown; i++) {
    const Surface& subject = ApptSubjectImg[i];
    // A row without an image takes no height, so the next one moves up into its place.
    if (subject.height <= 0) continue;
    DrawImage(subject, Display, (sysWidth - subject.width) / 2, y, RopColorKey, c);
    y += subject.height;
    const Surface& time = ApptTimeImg[i];
    DrawImage(time, Display, (sysWidth - time.width) / 2, y, RopColorKey, c);
    if (AppointmentLine) {
      y += time.height + ScaleUnit;
      separator(y);
      y += afterSeparator;
    } else {
      y += time.height + plainGap;
    }
  }
  // One row is shown but a second appointment has an image: the triangle tells that there is more.
  if (shown == 1 && ApptSubjectImg[1].height > 0)
    DrawImage(TriangleImg, Display, (sysWidth - TriangleImg.width) / 2, y - afterSeparator, RopBlend, c);
  if (ApptAlpha < 32) ApptAlpha = (BYTE)std::min(32, ApptAlpha + 4);
}

// Every fade has reached where it goes, or nothing steps it any more: the appointments
// with ShowAppointment 0, the music panel outside music mode, the charging view while it
// is not drawn, the icons of unread kinds without a count. A fade that can never move
// must not keep the frame timer going on a phone whose screen shows nothing new.
static bool FadesSettled() {
  if (ShowAppointment && ApptAlpha < 32) return false;
  if (MusicMode && MusicPanelAlpha != (MusicPanelShown ? 32 : 0)) return false;
  if (IsChargingView() && BatteryViewAlpha != (ChargingView || ShowBattery == 2 ? 32 : 0)) return false;
  if (ShowWeather && WeatherIcon && WeatherAlpha < 32) return false;
  // The limits must be those at which DrawUnreadRow stops. A higher one here would never be
  // reached, and the timer would never stop.
  for (int k = 0; k < UnreadKindCount; k++)
    if (UnreadCount[k] && (NoticeAlpha[k] < 22 || NotifyIconAlpha[k] < 32)) return false;
  return true;
}

// Decides whether the frame timer goes on. It stops only at rest, which is all of:
//   the caption's six sweeps done (SweepCount >= 6);
//   the pulses still: no external power, no sync, SyncPulse back at 29;
//   no GIF wallpaper playing, no last-call line, no music panel, no popup, the banner
//   scrolled out, the screen in its normal state;
//   the clock opaque and every other fade settled (FadesSettled);
//   the knob at its start, neither held, sliding by key, flung nor springing back.
// HighlightPos is a step of the sweep (0 .. kHighlightLast) or kHighlightOff (hidden).
void AnimateTick() {
  assert(HighlightPos == kHighlightOff || (HighlightPos >= 0 && HighlightPos <= kHighlightLast));
  bool stop = true;
  bool knobAtStart = Slider.KnobX == Slider.SliderStartX;
  if (SweepCount < 6) {
    // A hidden highlight (a slide-out or an end action running) stays hidden.
    if (!Slider.SliderGrabbed && knobAtStart && HighlightPos != kHighlightOff) {
      // Moves only while the knob rests at its start, so a sweep interrupted by a drag goes on
      // later and is still counted once.
      HighlightPos += kHighlightStep;
      if (HighlightPos > kHighlightLast) {
        SweepCount++;
        HighlightPos = 0;
      }
    }
    // The timer stays on while sweeps remain, also when the highlight is waiting for the knob.
    stop = false;
  }
  if (SweepCount >= 6) ScreenTimerOn = 0;
  StepPulseCounters();
  // A GIF that is not endless is finished once GifPos has reached the number of frames.
  const bool gifPlaying = GifFrames >= 2 && (GifEndless || GifPos < GifFrames);
  if (LastCallShown || ACOnline || SyncActive == 1 || SyncPulse != 29 || gifPlaying || ClockAlpha != kAlphaFull ||
      MusicPanelShown || !FadesSettled() || !knobAtStart || BannerPos > -(double)BannerImg.width ||
      ScreenState != ScreenNormal || PopupAlpha != 0)
    stop = false;
  // The knob's own motion (drag, key slide, fling, spring-back) is stepped by the frame
  // timer: it must not stop under a moving knob.
  const SliderState& k = Slider;
  if (k.SliderGrabbed || k.SliderAuto || k.FlingDx != 0.0 || k.FlingMs != 0 ||
      (!k.SliderDone && k.KnobX != k.SliderStartX && k.KnobX != k.SliderCentreX))
    stop = false;
  if (stop) {
    ScreenTimerOn = 0;
    KillScreenTimer();
  } else {
    WakeScreenTimer(0);
  }
}

void StepPulseCounters() {
  // The counter starts from wherever it stands, then repeats 3 to 45. Without external power it
  // keeps its value.
  if (ACOnline == 1 && ++ChargePulse > 45) ChargePulse = 3;
  if (SyncActive == 1) {
    if (++SyncPulse > 45) SyncPulse = 3;
  } else if (SyncPulse < 29) {
    SyncPulse++;
  } else if (SyncPulse > 29) {
    SyncPulse--;
  }
}

// Moves the highlight without raising SweepCount, unlike AnimateTick.
void StepHighlight() {
  HighlightPos += kHighlightStep;
  if (HighlightPos > kHighlightLast) HighlightPos = 0;
}

void UpdateSliderTextAlpha() {
  if (Slider.KnobX == Slider.SliderStartX) {
    SliderTextAlpha = 32;
    return;
  }
  // The distance is counted in ScaleUnit, with 1 in place of 0 to avoid a division by zero. With a
  // unit of 2, a knob 20 pixels away gives d = 10 and alpha 12; from 34 pixels on the caption is
  // gone.
  int d = (Slider.KnobX - Slider.SliderStartX) / (ScaleUnit ? ScaleUnit : 1);
  if (2 * d <= 32) {
    // Left of the rest position (the two-way track) the caption stays fully shown.
    SliderTextAlpha = (BYTE)std::min(32, 32 - 2 * d);
  } else {
    SliderTextAlpha = 0;
    // The next sweep starts from its first step once the knob is back.
    HighlightPos = 0;
  }
}

void ScrollBanner() {
  if (!SurfaceHasPixels(BannerImg) || BannerPos <= -(double)BannerImg.width) return;
  DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFB to 5 is 10
  // milliseconds.
  DWORD elapsed = now - BannerTick;
  // A positive BannerPos works as a delay: the banner stands at the left edge until the value has
  // run down to 0.
  int x = BannerPos > 0 ? 0 : (int)BannerPos;
  DrawImage(BannerImg, Display, x, BannerY, RopColorKey, 25);
  // The speed is ScaleUnit pixels per 60 ms, whatever the frame rate: with a unit of 2, 30 ms
  // moves 1 pixel. A longer pause counts as one full unit, so the banner does not jump after the
  // timer was off.
  if (elapsed < 61)
    BannerPos -= ScaleUnit * (double)elapsed / 60.0;
  else
    BannerPos -= ScaleUnit;
  BannerTick = now;
}

// Shows the banner's right end only: with a width of 300 and a tail of 80 it is drawn at -220.
void DrawBanner() { DrawImage(BannerImg, Display, BannerTailWidth - BannerImg.width, BannerY, RopColorKey, 28); }

void RedrawWithHaptic() {
  DrawScreen(32, 32);
  if (HapticFeedback) PostToVigil(WM_Vibrate, 35, 0);
}

// ---- shadowed and glowing text ----------------------------------------------------------

namespace {

// How one text is rendered in a given colour: by font height and weight, or with a font.
struct TextSource {
  int fontHeight;
  int fontWeight;
  // When set, this font is used and fontHeight and fontWeight are ignored.
  HFONT font;
  const WCHAR* text;
  UINT dtFormat;
  int width, height, extraWidth;
  COLORREF bgColour;

  bool Render(Surface& out, COLORREF colour) const {
    if (font)
      return RenderTextWithFont(
          out, Display, font, colour, text,
          {.format = dtFormat, .width = width, .height = height, .extraWidth = extraWidth, .background = bgColour});
    return RenderText(
        out, Display, fontHeight, fontWeight, colour, text,
        {.format = dtFormat, .width = width, .height = height, .extraWidth = extraWidth, .background = bgColour});
  }
};

// The passes shared by the shadow and the glow: two dark renders at the given offsets on a
// grown canvas, an alpha plane from the colour key, a blur, the text itself on top, and the
// part of the result the caller keeps.
bool ShadowPasses(Surface& target, const TextSource& src, COLORREF colour, COLORREF darkColour, int grow,
                  const int (*greyAt)[2], int greyCount, int darkAt, int alphaValue, int blur, int cropX, int cropW,
                  int cropH) {
  // The two scratch surfaces change roles between the passes. The target is not written before the
  // last step, so a failure on the way leaves it as it was.
  Surface a, b;
  if (!src.Render(a, RGB(0x63, 0x63, 0x63))) return false;
  if (!CreateBlank(b, Display, a.width + grow, a.height + grow, (int)(src.bgColour & 0xFF), 0, 0)) return false;
  for (int i = 0; i < greyCount; i++)
    DrawOnSurface(b, Display, a, greyAt[i][0], greyAt[i][1], 0, 0, 0, 0, RopColorKey, 32);
  if (!src.Render(a, darkColour)) return false;
  DrawOnSurface(b, Display, a, darkAt, darkAt, 0, 0, 0, 0, RopColorKey, 32);
  AlphaFromColorKey(b, alphaValue);
  // The blurred result lands in a, which frees b to take the text in its real colour.
  if (!BoxBlur(a, Display, b, blur)) return false;
  if (!src.Render(b, colour)) return false;
  // The same offset as the dark render, so the text lies exactly over its own shadow.
  DrawOnSurface(a, Display, b, darkAt, darkAt, 0, 0, 0, 0, RopColorKey, 32);
  if (cropW <= 0 || cropH <= 0) return false;
  return CopyRegion(target, a, cropW, cropH, cropX, cropX, 0) != 0;
}

bool ShadowOrGlow(Surface& target, const TextSource& src, COLORREF colour, int shadowD, int glowD,
                  COLORREF darkColour) {
  // Rendered only to learn the size of the text, from which the canvas and the crop follow.
  Surface probe;
  if (!src.Render(probe, colour)) return false;
  const int w = probe.width, h = probe.height;
  if (TextShadow == 1) {
    // With d = 4 and a text of 100 by 30, the canvas is 108 by 38 with the text at 4, 4. The crop
    // starts at 2 and keeps 106 by 34, so less margin remains on the left than on the right.
    int d = shadowD, half = d / 2;
    const int grey[1][2] = {{d - 1, d}};
    int aw = w + 2 * d, ah = h + 2 * d;
    return ShadowPasses(target, src, colour, darkColour, 2 * d, grey, 1, d, 14, d, half, aw - half, ah - d);
  }
  // With d = 2 and a text of 100 by 30, the canvas is 116 by 46 with the text at 8, 8. The crop
  // starts at 4 and keeps 108 by 38, which leaves a margin of 4 on each side.
  int d = glowD;
  const int grey[3][2] = {{2 * d, 2 * d}, {2 * d, 4 * d}, {4 * d, 2 * d}};
  int aw = w + 8 * d, ah = h + 8 * d;
  return ShadowPasses(target, src, colour, darkColour, 8 * d, grey, 3, 4 * d, 16, 2 * d, 2 * d, aw - 4 * d,
                      ah - 4 * d);
}

}  // namespace

bool DrawShadowText(Surface& target, int fontHeight, int fontWeight, COLORREF colour, const WCHAR* text,
                    UINT dtFormat, int width, int height, int extraWidth, COLORREF bgColour) {
  TextSource src = {fontHeight, fontWeight, nullptr, text, dtFormat, width, height, extraWidth, bgColour};
  // A font height may be negative in GDI, so the offsets come from its magnitude: 24 gives 4 for
  // the shadow and 2 for the glow.
  int fh = fontHeight < 0 ? -fontHeight : fontHeight;
  return ShadowOrGlow(target, src, colour, fh / 6, fh / 12, RGB(0x0A, 0x0A, 0x0A));
}

bool DrawShadowTextFont(Surface& target, HFONT font, COLORREF colour, const WCHAR* text, UINT dtFormat, int width,
                        int height, int extraWidth, COLORREF bgColour) {
  TextSource src = {0, 0, font, text, dtFormat, width, height, extraWidth, bgColour};
  // No height is known for a ready font, so the offsets depend on the display scale alone.
  return ShadowOrGlow(target, src, colour, S(2), ScaleUnit, RGB(0x08, 0x08, 0x08));
}

bool RenderLockText(Surface& target, int fontHeight, int fontWeight, COLORREF colour, const WCHAR* text,
                    UINT dtFormat) {
  // With a shadow or glow the image is larger than the bare text, so callers must place it by the
  // target's own width, as RenderDate does.
  if (TextShadow) return DrawShadowText(target, fontHeight, fontWeight, colour, text, dtFormat, 0, 0, 0, ShadowColour);
  return RenderText(target, Display, fontHeight, fontWeight, colour, text,
                    {.format = dtFormat, .background = ShadowColour});
}

// ---- caption sweep frames ----------------------------------------------------------------

void BuildSweepFrames(SweepFrames& frames, bool reverse) {
  // Slot 0 must already hold the finished caption: the other frames are copies of it with the fade
  // at different places.
  const int w = frames[0].width;
  const int band = std::min(S(48), w);
  for (int i = 1; i < (int)std::size(frames); i++) {
    int k = i - 1;
    // With w = 180 and a band of 48, the forward sweep starts at -48, just outside the left edge,
    // and moves 10 pixels per frame; the reverse one starts at 180 and moves left.
    int x = reverse ? w - k * w / 18 : k * w / 18 - band;
    if (w > 0 && x < w && CopyRegion(frames[i], frames[0], 0, 0, 0, 0, 0)) {
      HorizontalFade(frames[i], x, band);
    } else {
      // A band wholly to the right of the caption would show nothing, so that frame is left empty,
      // as it is when the copy fails.
      UnloadSurface(frames[i], 1);
    }
  }
}
