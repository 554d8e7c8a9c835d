// Entries of the screens built on top of the shell. Each logs once that it is not built;
// the few that own a piece of state the shell relies on (the popup closers leave the popup
// state, the layout places the slider) keep that state sound in the meantime.
#include "later_screens.h"

#include "caller_screen.h"
#include "lock_globals.h"
#include "password_pad.h"
#include "slider.h"
#include "transforms.h"

#define NOT_BUILT(name)                       \
  do {                                        \
    static bool said = false;                 \
    if (!said) {                              \
      said = true;                            \
      LogPrint(u"%s not built", u"" name);    \
    }                                         \
  } while (0)

// The password pad's keys work before the rest of the key handling is built.
void KeyDown(UINT vk, LPARAM) {
  if (ScreenState == ScreenPassword) return PasswordPadKeyDown(vk);
  if (ScreenState == ScreenCaller || ScreenState == ScreenDialing) return CallerKeyDown(vk);
  NOT_BUILT("KeyDown");
}
void KeyUp(UINT vk) {
  if (ScreenState == ScreenPassword) return PasswordPadKeyUp(vk);
  if (ScreenState == ScreenCaller || ScreenState == ScreenDialing) return CallerKeyUp(vk);
  NOT_BUILT("KeyUp");
}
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
bool TouchShutDownCancel() {
  NOT_BUILT("TouchShutDownCancel");
  return false;
}
void TouchScreenControls() {
  if (ScreenState == ScreenPassword) return PasswordPadPenDown();
  if (ScreenState == ScreenDialing) return TouchDialingButton();
  NOT_BUILT("TouchScreenControls");
}
void TapLockScreen() { NOT_BUILT("TapLockScreen"); }
void ButtonReleased() {
  if (ScreenState == ScreenPassword) return PasswordPadPenUp();
  if (ScreenState == ScreenCaller || ScreenState == ScreenDialing) return CallButtonsReleased();
  NOT_BUILT("ButtonReleased");
}
void ShutDownReleased() { NOT_BUILT("ShutDownReleased"); }

void PlayLockSound() { NOT_BUILT("PlayLockSound"); }
void PlayUnlockSound() { NOT_BUILT("PlayUnlockSound"); }
void OpenCallLog() { NOT_BUILT("OpenCallLog"); }
void OpenPhone() { NOT_BUILT("OpenPhone"); }
void OpenMessaging(int) { NOT_BUILT("OpenMessaging"); }
void OpenFlexMail() { NOT_BUILT("OpenFlexMail"); }
void OpenWindowsLive() { NOT_BUILT("OpenWindowsLive"); }
void OpenTasks() { NOT_BUILT("OpenTasks"); }
void RefreshNotification() { NOT_BUILT("RefreshNotification"); }
void LoadNextAlarm() { NOT_BUILT("LoadNextAlarm"); }
void UpdateAlarmText() { NOT_BUILT("UpdateAlarmText"); }
void LoadAppointments() { NOT_BUILT("LoadAppointments"); }
void UpdateWeather() { NOT_BUILT("UpdateWeather"); }
void UpdateMusicTitle() { NOT_BUILT("UpdateMusicTitle"); }
void UpdateMusicAlbum() { NOT_BUILT("UpdateMusicAlbum"); }


void UnloadECGfx() { NOT_BUILT("UnloadECGfx"); }
void HangUpEC() { NOT_BUILT("HangUpEC"); }
void LoadECEndButton() { NOT_BUILT("LoadECEndButton"); }
void LoadECDialButton() { NOT_BUILT("LoadECDialButton"); }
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

// The frame's layers of the screens not built yet: their frames stay the lock screen's
// layers or an unchanged back buffer.
void DrawPopup(int) {}
void DrawVolumeControl() { NOT_BUILT("DrawVolumeControl"); }
void DrawInCallVolume() { NOT_BUILT("DrawInCallVolume"); }
void DrawShutDown(int) { NOT_BUILT("DrawShutDown"); }
void DrawMusicPanel(int) { NOT_BUILT("DrawMusicPanel"); }
