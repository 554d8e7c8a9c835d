#include "lock_draw.h"

#include "lock_globals.h"
#include "vigil_link.h"

static bool SomethingMoves() {
  const SliderState& s = Slider;
  bool atRest = s.KnobX == s.SliderStartX || s.KnobX == s.SliderCentreX;
  return s.SliderGrabbed || s.SliderAuto || s.FlingDx != 0.0 || s.FlingMs != 0 || (!atRest && !s.SliderDone);
}

void DrawScreen(int widgetAlpha, int wallpaperAlpha) {
  if (DrawSuspended) return;
  if (!BeginDraw(Display)) return;
  if (SurfaceHasPixels(WallpaperImg))
    DrawFullScreen(WallpaperImg, Display, wallpaperAlpha);
  else
    ClearScreen(Display, 0);
  if (!NoSoftKey && (ScreenState == ScreenNormal || ScreenState == ScreenNotify || ScreenState == ScreenMsg ||
                     ScreenState == ScreenMissedCall || ScreenState == ScreenTask || ScreenState == ScreenShutDown)) {
    DrawImage(SliderTrackImg, Display, SliderTrackX, SliderY, 0, 0, 0, 0, RopPixelAlpha, widgetAlpha);
    int frame = Slider.SliderGrabbed ? KnobWidth : 0;
    DWORD rop = SurfaceHasAlpha(ArrowsImg) ? RopPixelAlpha : RopBlend;
    DrawImage(ArrowsImg, Display, Slider.KnobX, KnobY, KnobWidth, ArrowsImg.height, frame, 0, rop, widgetAlpha);
  }
  EndDraw(Display);
  Flip(Display);
  // The frame timer runs only while something changes.
  if (!SomethingMoves() && ScreenTimerOn) {
    KillTimer(LockWnd, LockTimer::SCREEN_TIMER);
    ScreenTimerOn = 0;
  }
}

void RedrawWithHaptic() {
  DrawScreen(32, 32);
  if (HapticFeedback) PostToVigil(WM_Vibrate, 35, 0);
}

void CopySurface(Surface& dst, const Surface& src) {
  if (!SurfaceHasPixels(src)) {
    UnloadSurface(dst, 0);
    return;
  }
  CopyRegion(dst, src, 0, 0, 0, 0, 0);
}
