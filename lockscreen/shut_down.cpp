// The power-off screen of the lock window: over a grey picture of the display, the slider
// at the top ("slide to power off") and a cancel button; the knob at the end hands over to
// the agent, which runs the configured power-off program. Lock window's thread; changes
// ScreenState, SavedScreenState, WallpaperImg, ArrowsImg, KnobWidth, the slider's positions,
// ActionButtonImg, ActionTextImg, BoxPressed and PrevForegroundWnd.
#include "shut_down.h"

#include <algorithm>

#include "animations.h"
#include "caller_globals.h"
#include "frame_render.h"
#include "lang_file.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_main.h"
#include "lock_media.h"
#include "lock_settings.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "overlay_common.h"
#include "slider.h"
#include "status_bar.h"
#include "text_render.h"
#include "transforms.h"
#include "vigil_link.h"

using namespace LockTimer;

// Lays a slider and a cancel button over a dimmed picture of the display, and later puts the
// screen that was there before back in place. StartShutDown saves the old state, loads the images,
// lays out the band and slides the controls in; ShutDown2Normal runs the reverse. Between them
// slider.cpp passes pen-down to TouchShutDownCancel and pen-up to ShutDownReleased, which talk to
// each other through BoxPressed. One timer, SHUTDOWN_TIMER, serves both the idle limit and the
// cancel button. ScreenState must change before each layout, because LayoutSliderBand reads it to
// choose top or bottom.
static int S(int n) { return ScaleForDisplay(n); }
constexpr UINT kShutDownIdleMs = 20000;

bool ShutDownProgramExists() {
  WCHAR path[MAX_PATH] = {0};
  // A missing value, an empty one and a path without a file all give the same answer, and
  // StartShutDown then leaves the screen untouched.
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::ShutDownEXE, path, MAX_PATH))) return false;
  return path[0] && FileExistsNoLog(path);
}

// Needs SliderY and the current images. It runs again after the caption or knob image changes,
// since their heights decide the offsets: a 40 high track at y 29 with a 20 high caption puts the
// caption at 39.
static void CentreSliderCaption() {
  SliderTextY = SliderY + (SliderTrackImg.height - SliderTextImg.height) / 2;
  KnobY = SliderY + (SliderTrackImg.height - ArrowsImg.height) / 2;
}

void StartShutDown() {
  if (!ShutDownProgramExists()) return;
  PostToVigil(WM_ShutDownScreen, 0, 0);
  SavedScreenState = ScreenState;
  ScreenState = ScreenShutDown;
  // Read before SetFocus below, which may change which window is in front.
  PrevForegroundWnd = GetForegroundWindow();
  CaptureDimmedScreen(10, true);
  UpdateSmallTime();
  DebugLog(u"Start Load Shut Down");
  ResumeDisplay(Display);
  WakeScreenTimer(0);
  SetFocus(LockWnd);
  LoadGfxOrEmpty(ArrowsImg, u"arrowR.png");
  // KnobWidth is a byte, so a wider image is capped at 255 instead of wrapping. It is set before
  // LayoutSliderBand, which uses it for the centre position.
  KnobWidth = (BYTE)std::min(255, ArrowsImg.width);
  LoadGfxOrEmpty(ActionButtonImg, u"buttonG.png");
  // The image holds two button faces side by side: the left half is the normal one, and
  // DrawShutDown takes the right half while BoxPressed is set.
  PowerButtonW = ActionButtonImg.width / 2;
  RenderText(ActionTextImg, Display, ButtonFontHeight, 700, ShadowColour, Texts.s_Cancel,
             {.background = RGB(200, 200, 200)});
  LayoutSliderBand();  // the slider at the top while this screen is up
  PowerButtonY = sysHeight - S(47);
  DebugLog(u"ShutDown cancel %d,%d %dx%d", SliderTrackX, PowerButtonY, PowerButtonW, ActionButtonImg.height);
  Slider.KnobX = Slider.SliderStartX;
  SetSliderText(Texts.s_OffaText[0] ? Texts.s_OffaText : u"slide to power off");
  CentreSliderCaption();
  SetTimer(LockWnd, SHUTDOWN_TIMER, kShutDownIdleMs, nullptr);
  SweepCount = 1;
  BoxPressed = 0;
  AnimateShutDown(true, 1);
  SetTimer(LockWnd, WM_StartRepeatCallerLock, 200, nullptr);
  RepeatLockCount = 0;
}

// Each coordinate moves by a sixth of its way per frame, and the drawing code reads the same
// globals, so they hold false positions until the loop ends. Sleeping pads each frame to 60 ms, so
// the call blocks its thread for about 360 ms or longer.
void AnimateShutDown(bool fade, int direction) {
  DebugLog(u"AnimateShutDown");
  const bool wasSuspended = IsDisplaySuspended(Display);
  if (wasSuspended) ResumeDisplay(Display);
  SweepCount = 1;
  // With the highlight off DrawShutDown leaves the caption out, so it appears only in the last
  // full drawing.
  HighlightPos = kHighlightOff;
  SetOffLCD(0, 0);
  DrawSuspended = 0;
  // Keeps MoveSlider and SliderStep from acting and DrawShutDown from calling AnimateTick while
  // the positions are in motion.
  Slider.SliderDone = 1;
  const int c = S(60);
  int* top[4] = {&TopBarHeight, &SliderY, &SliderTextY, &KnobY};
  int* bottom[2] = {&BottomCurtainY, &PowerButtonY};
  int savedTop[4], savedBottom[2], topStep[4], bottomStep[2];
  for (int i = 0; i < 4; i++) {
    savedTop[i] = *top[i];
    // The division drops the remainder. With c = 60 and a saved 16 the step is 12, so six steps
    // from -60 end at 12, not 16; the saved values are therefore written back after the loop.
    topStep[i] = (c + savedTop[i]) / 6;
    if (direction > 0) *top[i] = -c;
  }
  for (int i = 0; i < 2; i++) {
    savedBottom[i] = *bottom[i];
    // The way down to the lower edge: at height 320 a saved 273 gives a step of 7, which brings
    // the control from 320 to 278 before the write-back.
    bottomStep[i] = (sysHeight - savedBottom[i]) / 6;
    if (direction > 0) *bottom[i] = sysHeight;
  }
  for (int f = 1; f <= 6; f++) {
    DWORD t0 = GetTickCount();
    for (int i = 0; i < 4; i++) *top[i] += direction * topStep[i];
    for (int i = 0; i < 2; i++) *bottom[i] -= direction * bottomStep[i];
    // Rises from one sixth to full on the way in and falls to 0 on the way out.
    const int widget = direction > 0 ? f * (kAlphaFull / 6) : (6 - f) * (kAlphaFull / 6);
    DrawScreen(widget, fade ? widget : kAlphaFull);
    DWORD spent = GetTickCount() - t0;
    if (spent < 60) Sleep(60 - spent);
  }
  HighlightPos = 0;
  // Done after sliding out as well, so the globals don't stay off screen for the layout that
  // follows.
  for (int i = 0; i < 4; i++) *top[i] = savedTop[i];
  for (int i = 0; i < 2; i++) *bottom[i] = savedBottom[i];
  // Overrides the value just restored: the top bar ends at this height whatever it was on entry.
  TopBarHeight = S(16);
  if (direction > 0) DrawScreen(kAlphaFull, kAlphaFull);
  Slider.SliderDone = 0;
  if (wasSuspended) SuspendDisplay(Display);
}

// Draws from back to front, so the order decides what covers what. The argument fades only the
// knob and the cancel button; the background and the top bar are drawn at full strength.
void DrawShutDown(int a) {
  DrawFullScreen(WallpaperImg, Display, kAlphaFull);
  DrawTopBar(kAlphaFull);
  DrawStatusIcons();
  DrawBanner();
  DrawImage(SmallTimeImg, Display, (sysWidth - SmallTimeImg.width) / 2, 1, RopColorKey, kAlphaFull);
  if (TopCurtain) DrawBand(BottomCurtainImg, Display, 0, TopBarHeight, sysWidth, S(60), RopBlend, CurtainAlpha);
  DrawImage(SliderTrackImg, Display, SliderTrackX, SliderY, RopColorKey, 15);
  if (HighlightPos != kHighlightOff) {
    // The caption is first drawn faintly, at 20 or less, and the moving highlight frame goes over
    // it. While the knob is held only the faint caption shows.
    DrawImage(SliderTextImg, Display, SliderTextX, SliderTextY, RopColorKey, std::min<int>(SliderTextAlpha, 20));
    const int frame = HighlightPos / kHighlightStep;
    if (!Slider.SliderGrabbed && frame >= 0 && frame < 30)
      DrawImage(SliderTextFrames[frame], Display, SliderTextX, SliderTextY, RopPixelAlpha, SliderTextAlpha);
  }
  UpdateSliderTextAlpha();
  DrawImage(ArrowsImg, Display, Slider.KnobX, KnobY, RopColorKey, a);
  if (BottomCurtain) DrawBand(BottomCurtainImg, Display, 0, BottomCurtainY, sysWidth, 0, RopBlend, CurtainAlpha);
  const int bh = ActionButtonImg.height;
  DrawImage(ActionButtonImg, Display, SliderTrackX, PowerButtonY, PowerButtonW, 0, 0, 0, RopColorKey, a);
  DrawImage(ActionTextImg, Display, SliderTrackX + (PowerButtonW - ActionTextImg.width) / 2,
            PowerButtonY + (bh - ActionTextImg.height) / 2, RopColorKey, a);
  if (BoxPressed)
    DrawImage(ActionButtonImg, Display, SliderTrackX, PowerButtonY, PowerButtonW, 0, PowerButtonW, 0, RopColorKey, a);
  if (!Slider.SliderDone) AnimateTick();
}

// Works from the resting position, not from PowerButtonY, which AnimateShutDown moves. The right
// and bottom edges are outside.
static bool OnCancelButton() {
  const int y = sysHeight - S(47);
  return PenX >= SliderTrackX && PenX < SliderTrackX + PowerButtonW && PenY >= y && PenY < y + ActionButtonImg.height;
}

bool TouchShutDownCancel() {
  if (!OnCancelButton()) return false;
  BoxPressed = 1;
  RedrawWithHaptic();
  return true;
}

void ShutDownReleased() {
  // Must be read before BoxPressed is cleared. Cancel counts only if the pen both went down and
  // came up on the button.
  const bool cancel = BoxPressed && OnCancelButton();
  BoxPressed = 0;
  // Setting the timer again replaces the running one. Cancel makes it due at once instead of
  // closing the screen from inside the pen handler; any other release starts a new 20 seconds.
  SetTimer(LockWnd, SHUTDOWN_TIMER, cancel ? 0 : kShutDownIdleMs, nullptr);
}

void ShutDown2Normal(bool noAnimation) {
  // Makes a repeated or late call harmless, as only the first one finds the power-off state.
  if (ScreenState != ScreenShutDown) return;
  DebugLog(u"ShutDown2Normal %0X slide=%0X", (unsigned)(uintptr_t)PrevForegroundWnd, (unsigned)(uintptr_t)LockWnd);
  if (!noAnimation) AnimateShutDown(true, -1);
  KillTimer(LockWnd, SHUTDOWN_TIMER);
  KillTimer(LockWnd, WM_StartRepeatCallerLock);
  // Comes after the closing animation and before LayoutSliderBand, which would otherwise place the
  // slider at the top again.
  ScreenState = SavedScreenState;
  ReturnFront();
  UnloadSurface(ActionTextImg, 1);
  UnloadSurface(ActionButtonImg, 1);
  ReloadLockBackground();
  if (!NoSoftKey) {
    // StartShutDown replaced the knob image, so it is loaded again before the layout, which needs
    // its height and KnobWidth.
    LoadKnobImage();
    KnobWidth = (BYTE)(ArrowsImg.width / 2);
  }
  LayoutSliderBand();  // back at the bottom
  BoxPressed = 0;
  SetUnlockSlider();
  CentreSliderCaption();
  PostToVigil(WM_ShutDownScreen, 1, 0);
  DebugLog(u"ShutDown2Normal End");
}
