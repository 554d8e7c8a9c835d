// Entries of the screens built on top of the shell. Each logs once that it is not built;
// the few that own a piece of state the shell relies on (the prompt's closer leaves its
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
bool TouchPressBand() {
  NOT_BUILT("TouchPressBand");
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
// Taps on the unread icons are built; the clock, the music panel and the appointments
// are not.
void TapLockScreen() {
  if (TapUnreadIcons()) return;
  NOT_BUILT("TapLockScreen");
}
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
void OpenFlexMail() { NOT_BUILT("OpenFlexMail"); }
void OpenWindowsLive() { NOT_BUILT("OpenWindowsLive"); }
void OpenTasks() { NOT_BUILT("OpenTasks"); }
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
// The prompt cannot open before its loader exists; its closer still leaves its state.
void Pt2Normal() {
  NOT_BUILT("Pt2Normal");
  if (ScreenState == ScreenPt || ScreenState == ScreenPtOverApp) {
    PopupAlpha = 0;
    ScreenState = ScreenNormal;
  }
}
void DrawPtButtons(int) { NOT_BUILT("DrawPtButtons"); }

// The frame's layers of the screens not built yet: their frames stay the lock screen's
// layers or an unchanged back buffer.
void DrawVolumeControl() { NOT_BUILT("DrawVolumeControl"); }
void DrawInCallVolume() { NOT_BUILT("DrawInCallVolume"); }
void DrawShutDown(int) { NOT_BUILT("DrawShutDown"); }
void DrawMusicPanel(int) { NOT_BUILT("DrawMusicPanel"); }
