// The hardware keys of the lock window by screen: the right key's slide (DpadOn), the
// music player's keys, the call keys, the volume overlays' keys and the pads' keys.
// The lock window's thread; changes the slider's key slide, MusicBarGrabbed, MuzoVolume
// and the pressed flags of the call screens.
#include "caller_globals.h"
#include "caller_screen.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_input.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "password_pad.h"
#include "slider.h"
#include "vigil_link.h"

namespace {

// A volume key step of the overlays: three of the bar's fifteen segments.
constexpr DWORD kVolumeKeyStep = 13107;

bool IsPopupState(BYTE s) { return s == ScreenNotify || s == ScreenMsg || s == ScreenMissedCall || s == ScreenTask; }

// The music player's keys work while its panel is shown and the d-pad drives the screen.
bool MusicKeysActive() { return MusicMode && MusicPanelShown && !NoSoftKey; }

// The system volume: the two channels' values of the wave output combined.
DWORD CurrentSystemVolume() {
  DWORD v = 0;
  waveOutGetVolume(nullptr, &v);
  return (v & 0xFFFF) | (v >> 16);
}

void OverlayVolumeKey(UINT vk, bool inCall) {
  DWORD current = inCall ? GetInCallVolume() : CurrentSystemVolume();
  DebugLog(u"Current VC:%d", (int)current);
  switch (vk) {
    case VK_PRIOR:
    case VK_UP:
    case VK_F6:
      if (inCall)
        InCallVolumeUp(current, kVolumeKeyStep);
      else
        SystemVolumeUp(current, kVolumeKeyStep);
      MessageBeep(1);
      break;
    case VK_NEXT:
    case VK_DOWN:
    case VK_F7:
      if (inCall)
        InCallVolumeDown(current, kVolumeKeyStep);
      else
        SystemVolumeDown(current, kVolumeKeyStep);
      MessageBeep(1);
      break;
    case VK_LWIN:
      SetTimer(LockWnd, LockTimer::VOLUME_CONTROL_TIMER, 0, nullptr);  // the overlay closes
      break;
    default:
      break;
  }
}

// A key let go on the emergency pad: digits, star and pound type, the back keys delete.
void EmergencyKeyUp(UINT vk) {
  DebugLog(u"PW Released Key %0X", vk);
  if (vk == VK_CANCEL || vk == VK_BACK || vk == VK_CLEAR) {
    ECBackspace(false);
    return;
  }
  int value = PadReleasedKeyValue(vk);
  if (value >= 0) ECAppendKey(value);
}

}  // namespace

int MuzoVolumeAfterKey(int volume, UINT vk) {
  int v;
  if (vk == VK_UP || vk == VK_F6)
    v = volume + 6;
  else if (vk == VK_DOWN || vk == VK_F7)
    v = volume - 4;
  else
    return -1;
  return v < 0 ? 0 : v > 100 ? 100 : v;
}

void MuzoVolumeKey(UINT vk) {
  int v = MuzoVolumeAfterKey(MuzoVolume, vk);
  if (v < 0) return;
  MuzoVolume = v;
  PostToMuzo(WM_COMMAND, kMuzoSetVolume, MuzoVolume);
  MusicBarGrabbed = 1;  // the key up ends the change
}

void MuzoTransportKey(UINT vk) {
  if (vk == VK_RETURN)
    PostToMuzo(WM_COMMAND, kMuzoPlayPause, 0);
  else if (vk == VK_RIGHT)
    PostToMuzo(WM_COMMAND, kMuzoNext, 0);
  else if (vk == VK_LEFT)
    PostToMuzo(WM_COMMAND, kMuzoPrevious, 0);
}

void PadHardKey(UINT vk) {
  if (ScreenState == ScreenPassword) {
    PasswordPadKeyDown(vk);
    return;
  }
  if (ScreenState != ScreenEmergency) return;
  if (EmergencyCallState == ECIdle) {
    if (vk == VK_TEND)
      Emergency2Password();
    else if (vk == VK_TTALK)
      DialEC();
  } else if (vk == VK_TEND) {
    HangUpEC();
  }
}

void KeyDown(UINT vk, LPARAM) {
  switch (ScreenState) {
    case ScreenNormal:
      if (!DpadOn || Slider.SliderDone) return;
      if (MusicKeysActive())
        MuzoVolumeKey(vk);
      else if (vk == VK_RIGHT)
        StartKeySlide();
      return;
    case ScreenCaller:
    case ScreenDialing:
      CallerKeyDown(vk);
      return;
    case ScreenVolumeControl:
      OverlayVolumeKey(vk, false);
      return;
    case ScreenInCallVolume:
      OverlayVolumeKey(vk, true);
      return;
    case ScreenPassword:
    case ScreenEmergency:
      PadHardKey(vk);
      return;
    default:
      if (IsPopupState(ScreenState) && DpadOn && !Slider.SliderDone && vk == VK_RIGHT) StartKeySlide();
      return;
  }
}

void KeyUp(UINT vk) {
  // Letting go ends a key slide; the knob springs back unless it reached the end.
  Slider.SliderGrabbed = 0;
  Slider.SliderAuto = 0;
  if (ScreenState != ScreenNormal) {
    CheckReleasedButton(vk);
    return;
  }
  ResetAnimLCD();
  if (MusicBarGrabbed) {
    MusicBarGrabbed = 0;
    PostToMuzo(WM_COMMAND, kMuzoVolumeDone, 0);
  } else if (DpadOn && !Slider.SliderDone && MusicKeysActive()) {
    MuzoTransportKey(vk);
  }
}

void CheckReleasedButton(UINT vk) {
  // The password pad's keys never reach the log.
  if (ScreenState != ScreenPassword) DebugLog(u"CheckReleasedButton S=%d K=%d", ScreenState, (int)vk);
  switch (ScreenState) {
    case ScreenCaller:
    case ScreenDialing:
      CallerKeyUp(vk);
      break;
    case ScreenPassword:
      PasswordPadKeyUp(vk);
      break;
    case ScreenEmergency:
      EmergencyKeyUp(vk);
      break;
    default:
      break;
  }
}
