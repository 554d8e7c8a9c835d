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

bool TouchMusicPanel() {
  NOT_BUILT("TouchMusicPanel");
  return false;
}
bool TouchShutDownCancel() {
  NOT_BUILT("TouchShutDownCancel");
  return false;
}
void ShutDownReleased() { NOT_BUILT("ShutDownReleased"); }

void UpdateWeather() { NOT_BUILT("UpdateWeather"); }
void UpdateMusicTitle() { NOT_BUILT("UpdateMusicTitle"); }
void UpdateMusicAlbum() { NOT_BUILT("UpdateMusicAlbum"); }
void MuzoButtonCommand(int) { NOT_BUILT("MuzoButtonCommand"); }
void ScrollInfoArea(int) { NOT_BUILT("ScrollInfoArea"); }


void UnloadECGfx() { NOT_BUILT("UnloadECGfx"); }
void HangUpEC() { NOT_BUILT("HangUpEC"); }
void Emergency2Password() { NOT_BUILT("Emergency2Password"); }
void DialEC() { NOT_BUILT("DialEC"); }
void ECAppendKey(int) { NOT_BUILT("ECAppendKey"); }
void ECBackspace(bool) { NOT_BUILT("ECBackspace"); }
void LoadECEndButton() { NOT_BUILT("LoadECEndButton"); }
void LoadECDialButton() { NOT_BUILT("LoadECDialButton"); }
void UnloadPadStatus() { NOT_BUILT("UnloadPadStatus"); }
void FormatDuration(DWORD seconds, WCHAR* buffer, int size) {
  NOT_BUILT("FormatDuration");
  swprintf(buffer, size, u"%d:%02d", (int)(seconds / 60), (int)(seconds % 60));
}

void SystemVolumeUp(DWORD, DWORD) { NOT_BUILT("SystemVolumeUp"); }
void SystemVolumeDown(DWORD, DWORD) { NOT_BUILT("SystemVolumeDown"); }
void InCallVolumeUp(DWORD, DWORD) { NOT_BUILT("InCallVolumeUp"); }
void InCallVolumeDown(DWORD, DWORD) { NOT_BUILT("InCallVolumeDown"); }
void SetSystemVolume(DWORD) { NOT_BUILT("SetSystemVolume"); }
void SetRingVolume(DWORD) { NOT_BUILT("SetRingVolume"); }
void SetInCallVolume(DWORD) { NOT_BUILT("SetInCallVolume"); }
DWORD GetInCallVolume() {
  NOT_BUILT("GetInCallVolume");
  return 0;
}
void ToggleVibrate() { NOT_BUILT("ToggleVibrate"); }
void ToggleSilent() { NOT_BUILT("ToggleSilent"); }
void PlayRingSample() { NOT_BUILT("PlayRingSample"); }
void SendBusySms() { NOT_BUILT("SendBusySms"); }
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
