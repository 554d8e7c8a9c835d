// Entries of the screens built on top of the shell. Each logs once that it is not built;
// the few that own a piece of state the shell relies on (the popup closers leave the popup
// state, the layout places the slider) keep that state sound in the meantime.
#include "later_screens.h"

#include "lock_globals.h"
#include "slider.h"

#define NOT_BUILT(name)                       \
  do {                                        \
    static bool said = false;                 \
    if (!said) {                              \
      said = true;                            \
      LogPrint(u"%s not built", u"" name);    \
    }                                         \
  } while (0)

void KeyDown(UINT, LPARAM) { NOT_BUILT("KeyDown"); }
void KeyUp(UINT) { NOT_BUILT("KeyUp"); }
bool TouchMusicPanel() {
  NOT_BUILT("TouchMusicPanel");
  return false;
}
bool TouchUnreadIcons() {
  NOT_BUILT("TouchUnreadIcons");
  return false;
}
bool TouchPressBand() {
  NOT_BUILT("TouchPressBand");
  return false;
}
bool TouchPopupBox() {
  NOT_BUILT("TouchPopupBox");
  return false;
}
void TouchCallButtons() { NOT_BUILT("TouchCallButtons"); }
bool TouchShutDownCancel() {
  NOT_BUILT("TouchShutDownCancel");
  return false;
}
void TouchScreenControls() { NOT_BUILT("TouchScreenControls"); }
void TapLockScreen() { NOT_BUILT("TapLockScreen"); }
void ButtonReleased() { NOT_BUILT("ButtonReleased"); }
void ShutDownReleased() { NOT_BUILT("ShutDownReleased"); }

// Until the whole layout is built, the orientation and the slider band are placed here so
// that the knob has its track.
void LayoutScreen() {
  NOT_BUILT("LayoutScreen");
  bool wasLandscape = PrevAngle == 1 || PrevAngle == 4;
  bool isLandscape = CurAngle == 1 || CurAngle == 4;
  if (PrevAngle != CurAngle && wasLandscape != isLandscape) {
    int w = sysWidth;
    sysWidth = sysHeight;
    sysHeight = w;
  }
  PrevAngle = (BYTE)CurAngle;
  ScreenCentreX = sysWidth / 2;
  LayoutSliderBand();
}
void LayoutInfoArea() { NOT_BUILT("LayoutInfoArea"); }
void ResolveWallpaperSources() { NOT_BUILT("ResolveWallpaperSources"); }
void ReloadWallpaperSetting() { NOT_BUILT("ReloadWallpaperSetting"); }
void LoadWallpaper() { NOT_BUILT("LoadWallpaper"); }
void NextWallpaper() { NOT_BUILT("NextWallpaper"); }
void AnimateUnlock(bool, bool) { NOT_BUILT("AnimateUnlock"); }
void AnimateFadeIn(bool) { NOT_BUILT("AnimateFadeIn"); }
void AnimateToPassword(bool) { NOT_BUILT("AnimateToPassword"); }
void AnimateFromPassword(bool) { NOT_BUILT("AnimateFromPassword"); }
bool IsChargingView() {
  NOT_BUILT("IsChargingView");
  return false;
}
void LoadLangTexts() { NOT_BUILT("LoadLangTexts"); }
void LoadOwnerInfo() { NOT_BUILT("LoadOwnerInfo"); }
// The built-in English texts until the language file is read.
const WCHAR* GlydText() { return u"slide to unlock"; }
const WCHAR* ConnectedText() { return u"connected"; }
const WCHAR* CallingText() { return u"calling"; }
const WCHAR* BusyText() { return u"busy"; }
void SetSliderText(const WCHAR*) { NOT_BUILT("SetSliderText"); }
void SetUnlockSlider() {
  NOT_BUILT("SetUnlockSlider");
  UnlockTarget = TargetNone;
  SweepCount = 1;
}
void SetViewSlider(BYTE target) {
  NOT_BUILT("SetViewSlider");
  UnlockTarget = target;
  SweepCount = 1;
}

void PlayLockSound() { NOT_BUILT("PlayLockSound"); }
void PlayUnlockSound() { NOT_BUILT("PlayUnlockSound"); }
void OpenCallLog() { NOT_BUILT("OpenCallLog"); }
void OpenPhone() { NOT_BUILT("OpenPhone"); }
void OpenMessaging(int) { NOT_BUILT("OpenMessaging"); }
void OpenFlexMail() { NOT_BUILT("OpenFlexMail"); }
void OpenWindowsLive() { NOT_BUILT("OpenWindowsLive"); }
void OpenTasks() { NOT_BUILT("OpenTasks"); }
void RefreshNotification() { NOT_BUILT("RefreshNotification"); }

void LoadClock() { NOT_BUILT("LoadClock"); }
void UpdateTime(bool) { NOT_BUILT("UpdateTime"); }
void UpdateSmallTime() { NOT_BUILT("UpdateSmallTime"); }
void LoadNextAlarm() { NOT_BUILT("LoadNextAlarm"); }
void UpdateAlarmText() { NOT_BUILT("UpdateAlarmText"); }
void LoadAppointments() { NOT_BUILT("LoadAppointments"); }
void UpdateOperator() { NOT_BUILT("UpdateOperator"); }
void UpdateSignal(BYTE) { NOT_BUILT("UpdateSignal"); }
BYTE GetSignalStrength() {
  NOT_BUILT("GetSignalStrength");
  return 0;
}
void MakeBottomCurtain(int) { NOT_BUILT("MakeBottomCurtain"); }
void UpdateBattery(BYTE, BYTE acOnline) {
  NOT_BUILT("UpdateBattery");
  ACOnline = acOnline;
}
void LoadBatteryGfx() { NOT_BUILT("LoadBatteryGfx"); }
void DrawUnreadCount(int) { NOT_BUILT("DrawUnreadCount"); }
void UpdateWeather() { NOT_BUILT("UpdateWeather"); }
void UpdateMusicTitle() { NOT_BUILT("UpdateMusicTitle"); }
void UpdateMusicAlbum() { NOT_BUILT("UpdateMusicAlbum"); }

void LoadCaller() { NOT_BUILT("LoadCaller"); }
void LoadDialing(HWND) { NOT_BUILT("LoadDialing"); }
void EndCaller(bool) {
  NOT_BUILT("EndCaller");
  ScreenState = ScreenNormal;
}
void UpdateCallerNumber() { NOT_BUILT("UpdateCallerNumber"); }
void UpdateCallerProperty() { NOT_BUILT("UpdateCallerProperty"); }
void SendPhoneKey(UINT) { NOT_BUILT("SendPhoneKey"); }
int GetLastElapsed(HWND) {
  NOT_BUILT("GetLastElapsed");
  return 0;
}
void StartLastCallFade() { NOT_BUILT("StartLastCallFade"); }

void LoadPasswordGfx() { NOT_BUILT("LoadPasswordGfx"); }
void LoadPasswordKeysGfx() { NOT_BUILT("LoadPasswordKeysGfx"); }
void UnloadPasswordGfx() {
  NOT_BUILT("UnloadPasswordGfx");
  ScreenState = ScreenNormal;
}
void LeavePad(bool, bool) {
  NOT_BUILT("LeavePad");
  ScreenState = ScreenNormal;
}
void UnloadECGfx() { NOT_BUILT("UnloadECGfx"); }
void HangUpEC() { NOT_BUILT("HangUpEC"); }
void LoadECEndButton() { NOT_BUILT("LoadECEndButton"); }
void LoadECDialButton() { NOT_BUILT("LoadECDialButton"); }
void DrawPadStatus(const WCHAR*) { NOT_BUILT("DrawPadStatus"); }
void UnloadPadStatus() { NOT_BUILT("UnloadPadStatus"); }
void FormatDuration(DWORD seconds, WCHAR* buffer, int size) {
  NOT_BUILT("FormatDuration");
  swprintf(buffer, size, u"%d:%02d", (int)(seconds / 60), (int)(seconds % 60));
}

// The popups cannot open before their loaders exist; the closers still leave the popup
// state so that a late message never strands the window in a popup state.
static void LeavePopupState(BYTE state) {
  if (ScreenState == state) ScreenState = ScreenNormal;
  PopupAlpha = 0;
}
void Notify2Normal() {
  NOT_BUILT("Notify2Normal");
  LeavePopupState(ScreenNotify);
}
void Msg2Normal() {
  NOT_BUILT("Msg2Normal");
  LeavePopupState(ScreenMsg);
}
void Task2Normal() {
  NOT_BUILT("Task2Normal");
  LeavePopupState(ScreenTask);
}
void MissedCall2Normal() {
  NOT_BUILT("MissedCall2Normal");
  LeavePopupState(ScreenMissedCall);
}
void AllToNormal() {
  NOT_BUILT("AllToNormal");
  Notify2Normal();
  Msg2Normal();
  Task2Normal();
  MissedCall2Normal();
}
void UnloadNtGfx() { NOT_BUILT("UnloadNtGfx"); }
void UnloadMsgGfx() { NOT_BUILT("UnloadMsgGfx"); }
void UnloadTaskGfx() { NOT_BUILT("UnloadTaskGfx"); }
void UnloadMissedCallGfx() { NOT_BUILT("UnloadMissedCallGfx"); }
bool LoadNtGfx() {
  NOT_BUILT("LoadNtGfx");
  return false;
}
bool LoadMsgGfx(const WCHAR*) {
  NOT_BUILT("LoadMsgGfx");
  return false;
}
void DismissNotify() { NOT_BUILT("DismissNotify"); }
bool RemoveNotification() {
  NOT_BUILT("RemoveNotification");
  return false;
}

void StartVolumeControl() { NOT_BUILT("StartVolumeControl"); }
void VolumeControl2Normal() { NOT_BUILT("VolumeControl2Normal"); }
void DragVolumeControl(int, int) { NOT_BUILT("DragVolumeControl"); }
void DragInCallVolume(int, int) { NOT_BUILT("DragInCallVolume"); }
void StartShutDown() { NOT_BUILT("StartShutDown"); }
void ShutDown2Normal(bool) {
  NOT_BUILT("ShutDown2Normal");
  if (ScreenState == ScreenShutDown) ScreenState = SavedScreenState;
}
bool LoadPtGfx(BYTE) {
  NOT_BUILT("LoadPtGfx");
  return false;
}
void UnloadPtGfx(bool) { NOT_BUILT("UnloadPtGfx"); }
