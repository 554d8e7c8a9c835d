// The stylus on the controls of the screens other than the plain lock screen: the volume
// overlays' buttons and bars, the emergency pad's buttons and both pads' key grid, the
// busy-SMS prompt's buttons; the press band of the lock screen. Pen down sets the pressed
// flag of the control hit, pen up runs its action when the pen is still over it. The lock
// window's thread; changes the pressed flags, PadKeyDown and the press.
#include <cstring>

#include "caller_globals.h"
#include "caller_screen.h"
#include "later_screens.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_input.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "pad_globals.h"
#include "password_pad.h"
#include "slider.h"

using namespace LockTimer;

namespace {

int S(int n) { return ScaleForDisplay(n); }

bool PenIn(int x, int y, int w, int h) { return PenX >= x && PenX < x + w && PenY >= y && PenY < y + h; }

void Press() {
  PressTick = GetTickCount();
  PressX = PenX;
  PressY = PenY;
}

// ---- volume overlays ------------------------------------------------------------------------
// The bar image holds four rows of one segment's height; the button image two frames.
int VcSegmentH() { return VcBarImg.height / 4; }
int VcButtonW() { return VcButtonImg.width / 2; }

bool OverVibrate() { return PenIn(VcPanelX, VcButtonY, VcButtonW(), VcButtonImg.height); }
bool OverSilent() { return PenIn(VcPanelX, VcButtonBottomY, VcButtonW(), VcButtonImg.height); }
// A bar takes the pen from four segments above its top to four below its fifteen.
bool OverBar(int x) {
  const int h = VcSegmentH();
  return h > 0 && PenIn(x, VcTopY - 4 * h, VcBarImg.width, 23 * h);
}
constexpr DWORD kLevelStep = 4369;  // 0xFFFF / 15

void RearmVolumeClose() { SetTimer(LockWnd, VOLUME_CONTROL_TIMER, 3000, nullptr); }
void CloseVolumeNow() { SetTimer(LockWnd, VOLUME_CONTROL_TIMER, 0, nullptr); }

void TouchVolumeControl() {
  VibratePressed = SilentPressed = VolumeChanged = RingVolumeChanged = 0;
  if (OverVibrate()) {
    VibratePressed = 1;
  } else if (OverSilent()) {
    SilentPressed = 1;
  } else if (OverBar(VcBarLeftX)) {
    RearmVolumeClose();
    SetSystemVolume((15 - VolumeBarLevel(PenY, VcTopY, VcSegmentH())) * kLevelStep);
    VolumeChanged = 1;
  } else if (OverBar(VcBarRightX)) {
    RearmVolumeClose();
    int level = VolumeBarLevel(PenY, VcTopY, VcSegmentH()) / 3;
    SetRingVolume(5 - (level > 5 ? 5 : level));
    RingVolumeChanged = 1;
  }
}

void TouchInCallVolume() {
  VolumeChanged = 0;
  if (!OverBar(VcBarX)) return;
  RearmVolumeClose();
  SetInCallVolume((15 - VolumeBarLevel(PenY, VcTopY, VcSegmentH())) * kLevelStep);
  VolumeChanged = 1;
}

void VolumeControlReleased() {
  if (VibratePressed) {
    VibratePressed = 0;
    RearmVolumeClose();
    if (OverVibrate()) {
      ToggleVibrate();
      MessageBeep(1);
    }
  } else if (SilentPressed) {
    SilentPressed = 0;
    RearmVolumeClose();
    if (OverSilent()) {
      ToggleSilent();
      MessageBeep(1);
    }
  } else if (VolumeChanged) {
    VolumeChanged = 0;
    MessageBeep(1);
  } else if (RingVolumeChanged) {
    RingVolumeChanged = 0;
    PlayRingSample();
  } else {
    CloseVolumeNow();  // a tap beside every control
  }
}

void InCallVolumeReleased() {
  if (VolumeChanged) {
    VolumeChanged = 0;
    MessageBeep(1);
  } else {
    CloseVolumeNow();
  }
}

// ---- the pads -------------------------------------------------------------------------------
// The emergency pad's soft buttons stand on the slider's row: call left, cancel right while
// idle; the hang-up box left while a call runs.
bool OverDialButton() { return PenIn(SliderTrackX, SliderY, ButtonFrameW, ButtonImg.height); }
bool OverCancelButton() { return PenIn(sysWidth - SliderTrackX - BoxFrameW, SliderY, BoxFrameW, BoxImg.height); }
bool OverHangUpBox() { return PenIn(SliderTrackX, SliderY, BoxFrameW, BoxImg.height); }
// The number line's back button (glyph slot 13) at the right edge, three of its heights
// reaching up from the bottom of the number line.
bool OverBackspace() {
  const Surface& back = GlyphSlots[13];
  if (back.width <= 0 || back.height <= 0) return false;
  const int top = TopBarHeight + 2 * PadTitleImg.height + 3 * PadGap - 3 * back.height;
  return PenIn(sysWidth - back.width, top, back.width, 3 * back.height);
}

// The emergency pad's own controls; true when the pen down ends here.
bool TouchEmergencyButtons() {
  if (ECStatusTemporary) {
    KillTimer(LockWnd, EC_STATUS_TIMER);
    UnloadPadStatus();
    ECStatusTemporary = 0;
  }
  ButtonPressed1 = ButtonPressed2 = BackwardPressed = BoxPressed = 0;
  if (!NoSoftKey) {
    if (EmergencyCallState == ECIdle) {
      if (!ECDialRequested && OverDialButton())
        ButtonPressed1 = 1;
      else if (OverCancelButton())
        ButtonPressed2 = 1;
    } else if (!ECHangUpSent && OverHangUpBox()) {
      BoxPressed = 1;
    }
    if (ButtonPressed1 || ButtonPressed2 || BoxPressed) RedrawWithHaptic();
  }
  if (EmergencyCallState != ECCalling && OverBackspace()) {
    BackwardPressed = 1;
    RedrawWithHaptic();
    Press();
    return true;
  }
  return false;
}

// Pen up on the emergency pad's buttons; false when the hang-up ended the release.
bool EmergencyButtonsReleased() {
  if (ButtonPressed1 && OverDialButton()) {
    DialEC();
  } else if (ButtonPressed2 && OverCancelButton()) {
    Emergency2Password();
  } else if (BackwardPressed && OverBackspace()) {
    ECBackspace(IsLongPress());
  } else if (BoxPressed) {
    BoxPressed = 0;
    if (OverHangUpBox()) {
      HangUpEC();
      return false;
    }
  }
  ButtonPressed1 = ButtonPressed2 = BackwardPressed = 0;
  return true;
}

void EmergencyKeysReleased() {
  int index = PadKeyUnderPen();
  if (index >= 0 && PadKeyDown[index]) {
    DebugLog(u"PW Released %d(%d, %d)", index, PenX, PenY);
    memset(PadKeyDown, 0, sizeof PadKeyDown);
    ECAppendKey(PadKeyValues[index]);
  }
  memset(PadKeyDown, 0, sizeof PadKeyDown);
  WakeScreenTimer(0);
  SetOffLCD(OffLCD, ACOffLCD);
}

// ---- the busy-SMS prompt ----------------------------------------------------------------------
// Two buttons in a row at the box's bottom, a third of the box's spare width left of,
// between and right of them.
int PtButtonY() { return PopupY + BoxImg.height - ButtonImg.height - S(6); }
int PtSendX() { return PopupX + (BoxImg.width - ButtonImg.width) / 3; }
int PtCancelX() { return PtSendX() + ButtonFrameW + (BoxImg.width - ButtonImg.width) / 3; }
bool OverSend() { return PenIn(PtSendX(), PtButtonY(), ButtonFrameW, ButtonImg.height); }
bool OverPtCancel() { return PenIn(PtCancelX(), PtButtonY(), ButtonFrameW, ButtonImg.height); }

void TouchPtButtons() {
  ButtonPressed1 = ButtonPressed2 = 0;
  if (OverSend())
    ButtonPressed1 = 1;
  else if (OverPtCancel())
    ButtonPressed2 = 1;
  if (ButtonPressed1 || ButtonPressed2)
    RedrawWithHaptic();
  else
    WakeScreenTimer(0);
}

// Over the application the prompt closes at once and gives the front back; over the lock
// screen its box fades out.
void ClosePt() {
  if (ScreenState == ScreenPtOverApp)
    SetTimer(LockWnd, PT_TIMEOUT_TIMER, 0, nullptr);
  else
    ScreenState = ScreenNormal;
}

void PtReleased() {
  SetTimer(LockWnd, PT_TIMEOUT_TIMER, 12000, nullptr);
  if (ButtonPressed1 && OverSend()) {
    ButtonPressed1 = 0;
    ClosePt();
    SendBusySms();
  } else if (ButtonPressed2 && OverPtCancel()) {
    ButtonPressed2 = 0;
    ClosePt();
  } else {
    ButtonPressed1 = ButtonPressed2 = 0;
    WakeScreenTimer(0);
  }
}

}  // namespace

int VolumeBarLevel(int y, int top, int rowH) {
  if (rowH <= 0) return -1;
  int level = (y - top) / rowH;
  return level < 0 ? 0 : level > 15 ? 15 : level;
}

bool TouchPressBand() {
  if (PenY < S(16) || PenY >= BottomCurtainY) return false;
  Press();
  return true;
}

void TouchScreenControls() {
  switch (ScreenState) {
    case ScreenDialing:
      TouchDialingButton();
      break;
    case ScreenVolumeControl:
      TouchVolumeControl();
      break;
    case ScreenInCallVolume:
      TouchInCallVolume();
      break;
    case ScreenEmergency:
      if (TouchEmergencyButtons()) break;
      PasswordPadPenDown();  // the key grid is the same on both pads
      break;
    case ScreenPassword:
      PasswordPadPenDown();
      break;
    case ScreenPt:
    case ScreenPtOverApp:
      TouchPtButtons();
      break;
    default:
      break;
  }
}

void ButtonReleased() {
  switch (ScreenState) {
    case ScreenCaller:
    case ScreenDialing:
      CallButtonsReleased();
      break;
    case ScreenVolumeControl:
      VolumeControlReleased();
      break;
    case ScreenInCallVolume:
      InCallVolumeReleased();
      break;
    case ScreenPassword:
      PasswordPadPenUp();
      break;
    case ScreenEmergency:
      if (EmergencyButtonsReleased()) EmergencyKeysReleased();
      break;
    case ScreenPt:
    case ScreenPtOverApp:
      PtReleased();
      break;
    default:
      break;
  }
}
