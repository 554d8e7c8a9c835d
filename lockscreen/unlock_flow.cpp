// Locking and unlocking (unlock_flow.h). Window thread; changes ScreenState, LockShown,
// PasswordVerified, Slider, the fades and DrawSuspended.
#include "unlock_flow.h"

#include "later_screens.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_settings.h"
#include "lock_time.h"
#include "lock_timers.h"
#include "password_setting.h"
#include "vigil_link.h"

static void HideFullScreenBars() {
  SHFullScreen(LockWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
}

void FadeInStart(bool fade) {
  DebugLog(u"FadeInStart %d", fade ? 1 : 0);
  HWND front = GetForegroundWindow();
  if (front != LockWnd) {
    DebugLog(u"FG is 0%X", (unsigned)(uintptr_t)front);
    SetForegroundWindow(LockWnd);
  }
  HideFullScreenBars();
  ResumeDisplay(Display);
  if (!DrawSuspended && LoadLastLockTime() == 0) SaveLastLockTime(GetCurrentSec());
  DrawSuspended = 0;
  GifPos = 1.0;
  if (fade) AnimateFadeIn(true);
  SetAllTimer();
  PostToVigil(WM_Locked, 0, 0);
  LockShown = 1;
}

static void PutKnobAtEnd() {
  Slider.KnobX = Slider.SliderEndX;
  Slider.SliderGrabbed = 0;
  Slider.SliderDone = 1;
  HighlightPos = kHighlightOff;
}

static void ResetSliderToRest() {
  HighlightPos = 0;
  ResetKnob(Slider);
  SliderTextAlpha = 0;
  Slider.SliderDone = 0;
}

void UnlockRequest(bool fromAgent) {
  PutKnobAtEnd();
  KillTimer(LockWnd, LockTimer::NOTIFY_TIMER);
  KillTimer(LockWnd, LockTimer::MSG_TIMER);
  UpdateSmallTime();
  RedrawWithHaptic();
  switch (ScreenState) {
    case ScreenNotify:
      KillTimer(LockWnd, LockTimer::NOTIFY_OFF_LCD_TIMER);
      PopupAlpha = 0;
      ScreenState = ScreenNormal;
      UnloadNtGfx();
      break;
    case ScreenMsg:
      PopupAlpha = 0;
      ScreenState = ScreenNormal;
      UnloadMsgGfx();
      break;
    case ScreenTask:
      PopupAlpha = 0;
      ScreenState = ScreenNormal;
      UnloadTaskGfx();
      break;
    case ScreenMissedCall:
      PopupAlpha = 0;
      ScreenState = ScreenNormal;
      UnloadMissedCallGfx();
      break;
    default:
      break;
  }
  UpdateNotifyFlags();
  SetSliderText(GlydText());
  LoadPasswordSetting();
  int64_t last = LoadLastLockTime();
  int64_t now = GetCurrentSec();
  DebugLog(u"Last Sec %0X", (unsigned)(uint32_t)last);
  DebugLog(u"PasswordTime %d", (int)PasswordTime);
  DebugLog(u"Elapsed %d", (int)(now - last));
  bool due = PasswordDue(PasswordLock != 0, now, last, PasswordTime);
  if (due && !PasswordVerified) {
    ResumeDisplay(Display);
    ResetAnimLCD();
    PlayUnlockSound();
    LoadPasswordGfx();
    AnimateToPassword(false);
    ScreenState = ScreenPassword;
    LoadPasswordKeysGfx();
    return;
  }
  if (due) {
    ResumeDisplay(Display);
    ResetAnimLCD();
    AnimateUnlock({.fadeWallpaper = !(MusicMode && !NoMuzo)});
    UnloadPasswordGfx();
    Unlock({.animate = false, .fromAgent = fromAgent});
    PasswordVerified = 0;
    return;
  }
  Unlock({.animate = true, .fromAgent = fromAgent});
}

static void OpenUnlockTarget() {
  switch (UnlockTarget) {
    case TargetReminder:
      if (MusicMode) {
        HWND player = FindWindowW(kMuzoClass, kMuzoTitle);
        if (player) ShowWindow(player, SW_MINIMIZE);
      }
      RefreshNotification();
      break;
    case TargetMessage: {
      BYTE kind = MsgType == MsgMms ? UnreadMms : MsgType == MsgEmail ? UnreadEmail : UnreadSms;
      if (UnreadCount[kind] > 0) {
        OpenMessaging(MsgType == MsgMms ? 3 : MsgType == MsgEmail ? 4 : 2);
        RemoveNotification();
      }
      break;
    }
    case TargetMissedCalls:
      OpenCallLog();
      break;
    case TargetVoicemail:
      OpenPhone();
      break;
    case TargetFlexMail:
      OpenFlexMail();
      break;
    case TargetWindowsLive:
      OpenWindowsLive();
      break;
    case TargetTasks:
      OpenTasks();
      break;
    default:
      break;
  }
}

bool Unlock(UnlockWay how) {
  const bool animate = how.animate;
  DebugLog(u"UNLOCK");
  SendToVigil(WM_Unlocked, 0, 0);
  LockShown = 0;
  // A PIN entered for this lock never carries over to the next one, whichever way the
  // unlock went.
  PasswordVerified = 0;
  KillAllTimer(0);
  if (animate) PlayUnlockSound();
  SaveLastLockTime(0);
  SuspendDisplay(Display);
  if (LastCallShown) {
    LastCallShown = 0;
    LayoutInfoArea();
  }
  if (!how.fromAgent && UnlockTarget != TargetNone) {
    if (animate) AnimateUnlock({.fadeWallpaper = true});
    OpenUnlockTarget();
    SetUnlockSlider();
  } else if (MusicMode && !NoMuzo) {
    if (animate) AnimateUnlock({.fadeWallpaper = IsChargingView(), .fast = true});
    SendToMuzo(WM_SETFOCUS, 1, 0);
  } else if (!RunUnlockEXE()) {
    if (animate) AnimateUnlock({.fadeWallpaper = true});
    if (Unlock2Home) SetForegroundWindow(GetDesktopWindow());
  }
  UpdateNotifyFlags();
  ResetSliderToRest();
  ShowWindow(LockWnd, SW_HIDE);
  return true;
}

bool RunUnlockEXE() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  WCHAR program[MAX_PATH] = {0};
  bool read = ReadTextValue(key, RegValue::UnlockRunEXE, program, MAX_PATH);
  RegCloseKey(key);
  if (!read || !program[0] || !PathExists(program)) return false;
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = program;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  if (info.hProcess) CloseHandle(info.hProcess);
  return true;
}

void ScreenOff(bool blank) {
  if (ScreenState == ScreenPassword || ScreenState == ScreenEmergency) {
    AnimateFromPassword(false);
    ClockAlpha = 32;
  }
  AllToNormal();
  ResumeDisplay(Display);
  DrawScreen(32, 32);
  KillAllTimer(0);
  PostToVigil(blank ? WM_OffDisplay : WM_RequestPowerOff, 0, 0);
}

void ShutDownNow() {
  RedrawWithHaptic();
  PutKnobAtEnd();
  DrawScreen(32, 32);
  FadeOut(Display, 4);
  KillAllTimer(1);
  SendToVigil(WM_ShutDown, 0, 0);
  Sleep(1000);
}

void PowerOff() {
  KillAllTimer(0);
  DebugLog(u"Powering OFF");
  Sleep(60);
  keybd_event(VK_OFF, 0, KEYEVENTF_SILENT, 0);
  keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  Sleep(60);
}

void AnswerCall() {
  KillAllTimer(0);
  SetTimer(LockWnd, LockTimer::ANSWER_TIMER, 0, nullptr);
}

static void CallSliderDone(int knobX) {
  Slider.KnobX = knobX;
  Slider.SliderGrabbed = 0;
  Slider.SliderDone = 1;
  ButtonPressed1 = 1;
  HighlightPos = kHighlightOff;
}

void AnswerAtEnd() {
  CallSliderDone(Slider.SliderEndX);
  AnswerCall();
}

void AnswerAtStart() {
  CallSliderDone(Slider.SliderStartX);
  AnswerCall();
}

void IgnoreAtEnd() {
  CallSliderDone(Slider.SliderEndX);
  SetTimer(LockWnd, LockTimer::IGNORE_TIMER, 0, nullptr);
}

void SetSlideForeground() {
  DebugLog(u"SetSlideForeground");
  HWND front = GetForegroundWindow();
  if (front != LockWnd) {
    DebugLog(u"FG is 0%X", (unsigned)(uintptr_t)front);
    SetForegroundWindow(LockWnd);
  }
  HideFullScreenBars();
  ResumeDisplay(Display);
}

bool IsIncomingCall() {
  DWORD status = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::PhoneStatus, &status)))
    status = 0;
  return (status & 0x10000) != 0;
}

bool SlideToAnswerFor(BYTE slide2Answer, BYTE callerState) {
  if (slide2Answer == 2 && (callerState == CallerLocked || callerState == CallerUnlocked)) return true;
  return slide2Answer != 0 && callerState == CallerLocked;
}

bool IsSlideToAnswer() { return SlideToAnswerFor(Slide2Answer, CallerState); }
bool IsTalking() { return TalkingFlag != 0; }
bool IsDialing() { return DialingFlag != 0; }

void MuteRing() {
  DebugLog(u"MuteRing");
  if (CallerState == CallerWaiting) return;
  HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
  if (!taskBar) return;
  SendMessageW(taskBar, WM_HOTKEY, 2, 0x750000);
  SendMessageW(taskBar, WM_HOTKEY, 2, 0x751000);
}

void CloseVolumeOverlay() {
  bool wasOpen = ScreenState == ScreenVolumeControl || ScreenState == ScreenInCallVolume;
  VolumeControl2Normal();
  bool stillOpen = ScreenState == ScreenVolumeControl || ScreenState == ScreenInCallVolume;
  if (LockShown && (wasOpen || stillOpen || !IsWindowVisible(LockWnd))) {
    // The phone is locked: whatever the overlay does on closing (over another program it
    // hides the lock window), the lock screen stays shown and in front, with its slider
    // and PIN still ahead.
    if (stillOpen) ScreenState = ScreenNormal;
    ShowWindow(LockWnd, SW_SHOW);
    if (GetForegroundWindow() != LockWnd) SetForegroundWindow(LockWnd);
    HideFullScreenBars();
    ResumeDisplay(Display);
    SetAllTimer();
  }
}
