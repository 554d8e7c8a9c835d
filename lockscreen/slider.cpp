// The stylus on the lock screen (slider.h). Window thread; changes Slider, the track's
// geometry, UnreadPressed and MuzoVolume.
#include "slider.h"

#include <cstdlib>

#include "later_screens.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_timers.h"
#include "unlock_flow.h"
#include "vigil_link.h"

// Turns pen events and timer steps into knob movement and screen actions, using the arithmetic in
// slider_physics.cpp. TouchDown offers the pen to the controls of the current screen and may grab
// the knob, DragMove moves what was grabbed, and PenUp settles the fling and releases it. Drags
// and flings both go through MoveSlider, while SliderStep handles the key slide and the
// spring-back. All of them share Slider, whose SliderDone flag stops movement once set.
// LayoutSliderBand gives the track its positions and has to run before the knob can be hit or
// moved.
static bool IsPopupState(BYTE s) {
  return s == ScreenNotify || s == ScreenMsg || s == ScreenMissedCall || s == ScreenTask;
}

static bool TwoWayTrack() { return IsSlideToAnswer() && Slide2End; }

// The target is twice as wide as KnobWidth, with half a width spare on either side: a knob at 60
// with width 40 is hit from 40 to 119. Without callTop half the image height is added above it
// too.
bool KnobHit(int x, int y, bool callTop) {
  int h = ArrowsImg.height;
  int left = Slider.KnobX - KnobWidth / 2;
  int right = Slider.KnobX + KnobWidth / 2 + KnobWidth;
  int top = callTop ? KnobY : KnobY - h / 2;
  int bottom = KnobY + h;
  return x >= left && x < right && y >= top && y < bottom;
}

// A miss clears the grab, so that a flag left from an earlier stroke can't let this one drag the
// knob.
static void TryGrabKnob(bool callTop) {
  if (KnobHit(PenX, PenY, callTop))
    GrabKnob(Slider, PenX, GetTickCount());
  else
    Slider.SliderGrabbed = 0;
}

void TouchDown() {
  bool matched = false;
  if (ScreenState == ScreenNormal)
    matched = TouchMusicPanel() || TouchUnreadIcons() || TouchPressBand();
  else if (IsPopupState(ScreenState))
    matched = TouchPopupBox() || TouchUnreadIcons();
  if (!matched) {
    switch (ScreenState) {
      case ScreenNormal:
      case ScreenNotify:
      case ScreenMsg:
      case ScreenMissedCall:
      case ScreenTask:
        if (!NoSoftKey) TryGrabKnob(false);
        break;
      case ScreenCaller:
        if (!NoSoftKey) {
          if (IsSlideToAnswer())
            TryGrabKnob(true);
          else
            TouchCallButtons();
        }
        break;
      case ScreenShutDown:
        // Cancel comes before the knob, whose enlarged target must not take a pen meant for the
        // button.
        if (!TouchShutDownCancel() && !NoSoftKey) TryGrabKnob(false);
        break;
      default:
        TouchScreenControls();
        break;
    }
  }
  if (!IsSlideToAnswer() && Slider.SliderGrabbed) ResetAnimLCD();
}

// Layout positions of the music panel's volume bar (placed with the panel).
int BarX = 0;
int MusicBarButtonY = 0;

void DragMove() {
  if (PenY >= sysHeight) DebugLog(u"Exceeded %d", PenY);
  if (ScreenState == ScreenVolumeControl) {
    DragVolumeControl(PenX, PenY);
    return;
  }
  if (ScreenState == ScreenInCallVolume) {
    DragInCallVolume(PenX, PenY);
    return;
  }
  if (ScreenState == ScreenPassword || ScreenState == ScreenEmergency) return;
  if (MusicBarGrabbed) {
    // Ignores a pen more than one bar height above the bar, and a bar without width, which would
    // divide by zero below.
    if (PenY < MusicBarButtonY - PBarOnImg.height || PBarOnImg.width <= 0) return;
    int pos = PenX - BarX;
    if (pos < 0) pos = 0;
    if (pos > PBarOnImg.width) pos = PBarOnImg.width;
    // The clamped offset becomes a percentage: on a bar 150 wide, offset 75 gives 50, and a pen
    // beyond the right end gives 100.
    MuzoVolume = pos * 100 / PBarOnImg.width;
    PostToMuzo(WM_COMMAND, kMuzoSetVolume, MuzoVolume);
    return;
  }
  if (!Slider.SliderGrabbed) return;
  // A pen too far above the track leaves the knob where it is but keeps the grab. DragKnob isn't
  // called, so the next accepted move is measured from the last accepted one, in distance and in
  // time.
  if (PenY < SliderY - ArrowsImg.height) return;
  if (!IsSlideToAnswer()) ResetAnimLCD();
  int x = DragKnob(Slider, PenX, GetTickCount(), KnobWidth);
  MoveSlider(x);
  DrawScreen(32, 32);
}

static void ReleaseKnob() {
  ResetAnimLCD();
  Slider.SliderGrabbed = 0;
}

static void ClearUnreadPressed() {
  // UnreadIconCount itself is included, and the second bound keeps the index within the kinds.
  for (int kind = 0; kind <= UnreadIconCount && kind < UnreadKindCount; kind++) UnreadPressed[kind] = 0;
}

void PenUp() {
  // Runs before the grab is cleared: once the knob is free, the next timer step would act on
  // whatever fling is left.
  ApplyReleaseRule(Slider, GetTickCount());
  if (ScreenState == ScreenNormal) {
    if (Slider.SliderGrabbed) {
      ReleaseKnob();
    } else {
      // The pressed marks are cleared only afterwards, so they are still set while the tap is
      // handled.
      TapLockScreen();
      ClearUnreadPressed();
    }
  } else if (ScreenState == ScreenShutDown) {
    Slider.SliderGrabbed = 0;
    ShutDownReleased();
  } else if (IsPopupState(ScreenState)) {
    if (Slider.SliderGrabbed) {
      ReleaseKnob();
    } else {
      DismissNotify();
      ClearUnreadPressed();
    }
  } else if (IsSlideToAnswer()) {
    Slider.SliderGrabbed = 0;
  } else {
    ButtonReleased();
  }
}

// The end of a one-way track: answer, power off or unlock, by screen.
static void RunEndAction() {
  if (IsSlideToAnswer())
    AnswerAtEnd();
  else if (ScreenState == ScreenShutDown)
    ShutDownNow();
  else
    UnlockRequest(false);
}

// Shared by drag and fling, so a fling that carries the knob to the end runs the same action as a
// drag. On a two-way track the end means ignore and the start means answer; on a one-way track the
// start is just a stop.
void MoveSlider(int x) {
  if (Slider.SliderDone) return;
  bool twoWay = TwoWayTrack();
  switch (PlaceKnob(Slider, x, twoWay)) {
    case SliderReachedEnd:
      if (twoWay)
        IgnoreAtEnd();
      else
        RunEndAction();
      break;
    case SliderReachedStart:
      AnswerAtStart();
      break;
    default:
      break;
  }
}

void SliderStep() {
  if (Slider.SliderDone) return;
  // Only the key slide can report the end here; the spring-back reports SliderMoved.
  if (SliderStepMotion(Slider, KnobStep, {.twoWay = TwoWayTrack(), .answerHeld = ButtonPressed1 != 0}) != SliderReachedEnd) return;
  if (IsSlideToAnswer() && !Slide2End)
    AnswerAtEnd();
  else if (ScreenState == ScreenShutDown)
    ShutDownNow();
  else
    UnlockRequest(false);
}

void FlingStep() {
  int x = 0;
  if (FlingNext(Slider, SliderInertia, &x)) MoveSlider(x);
}

// Unsigned subtraction keeps the difference right when the tick count wraps: pressed at 0xFFFFFFF0
// and read at 0x50 gives 96 ms, which is firm but not long.
bool IsLongPress() { return (DWORD)(GetTickCount() - PressTick) > 200; }
bool IsFirmPress() { return (DWORD)(GetTickCount() - PressTick) > 50; }
bool IsTap() {
  const int near = ScaleForDisplay(20);
  return IsFirmPress() && std::abs(PressX - PenX) < near && std::abs(PressY - PenY) < near;
}

void StartKeySlide() {
  ResetAnimLCD();
  // Marking the knob as grabbed holds back any fling. SliderStepMotion tests SliderAuto first, so
  // the key slide still advances.
  Slider.SliderGrabbed = 1;
  Slider.SliderAuto = 1;
}

// Call it again after ScreenState, NoSoftKey, TopBarHeight, KnobWidth or the track and knob images
// change, as all of them enter the result. It also puts the knob back at rest, so a drag in
// progress loses its place.
void LayoutSliderBand() {
  int band = ScaleForDisplay(60);
  BottomCurtainY = NoSoftKey ? sysHeight - ScaleForDisplay(11) : sysHeight - band;
  if (ScreenState == ScreenShutDown)
    SliderY = TopBarHeight + ScaleForDisplay(13);
  else
    SliderY = BottomCurtainY + (band - SliderTrackImg.height) / 2;
  SliderTrackX = (sysWidth - SliderTrackImg.width) / 2;
  // Travel is 152 scaled pixels from the start: with the centre at 120 and no scaling, the knob
  // runs from 20 to 172.
  Slider.SliderStartX = ScreenCentreX - ScaleForDisplay(100);
  Slider.SliderEndX = Slider.SliderStartX + ScaleForDisplay(152);
  SliderMidX = SliderTrackX + ScaleForDisplay(70);
  SliderHitY = SliderY + ScaleForDisplay(10);
  Slider.SliderCentreX = ScreenCentreX - KnobWidth / 2;
  Slider.KnobX = TwoWayTrack() ? Slider.SliderCentreX : Slider.SliderStartX;
  KnobY = SliderY + (SliderTrackImg.height - ArrowsImg.height) / 2;
  DebugLog(u"Slider %d..%d knob %d,%d %dx%d", Slider.SliderStartX, Slider.SliderEndX, Slider.KnobX, KnobY, KnobWidth,
           ArrowsImg.height);
}
