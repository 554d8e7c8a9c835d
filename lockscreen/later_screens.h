// The entries of the screens and services that the lock screen's shell hands work to and
// that are built on top of it: the caller screen, the pads, the popups and overlays, the
// power-off screen, the busy-SMS prompt, the music panel, the weather, the clock and info
// lines, the status bar, the layout, the wallpaper, the transitions, the texts, the
// launchers and sounds, the keys and the touch targets. Until a screen is built its entry
// logs "<name> not built" once and does nothing.
#pragma once

#include "lock_common.h"

// Keys and touch targets.
void KeyDown(UINT vk, LPARAM data);
void KeyUp(UINT vk);
bool TouchMusicPanel();      // the music panel's buttons and volume bar
#include "unread_icons.h"  // the unread icon row
bool TouchPressBand();       // the band above the bottom curtain (taps on the lock screen)
void TouchCallButtons();     // the call screen's buttons without slide to answer
bool TouchShutDownCancel();  // the power-off screen's cancel button
void TouchScreenControls();  // the controls of the pads, overlays and prompts
void TapLockScreen();
void ButtonReleased();
void ShutDownReleased();

// Layout, wallpaper, transitions, texts.
void LayoutScreen();
void LayoutInfoArea();
void ResolveWallpaperSources();
void ReloadWallpaperSetting();
void LoadWallpaper();
void NextWallpaper();
void AnimateUnlock(bool fadeWallpaper, bool fast);
void AnimateFadeIn(bool fromBlack);
void AnimateToPassword(bool fadeWallpaper);
void AnimateFromPassword(bool fadeWallpaper);
bool IsChargingView();
void LoadLangTexts();
void LoadOwnerInfo();
const WCHAR* GlydText();  // "slide to unlock" or its translation
const WCHAR* ConnectedText();
const WCHAR* CallingText();
const WCHAR* BusyText();
void SetSliderText(const WCHAR* text);
void SetUnlockSlider();
void SetViewSlider(BYTE target);

// Sounds and launchers.
void PlayLockSound();
void PlayUnlockSound();
void OpenCallLog();
void OpenPhone();
void OpenFlexMail();
void OpenWindowsLive();
void OpenTasks();
// The message kinds' and the reminder's launchers: launchers.h.
#include "launchers.h"

// Clock, info lines, status bar, weather, music.
void LoadClock();
void UpdateTime(bool force);
void UpdateSmallTime();
void LoadNextAlarm();
void UpdateAlarmText();
void LoadAppointments();
void UpdateOperator();
void UpdateSignal(BYTE rawStrength);
BYTE GetSignalStrength();
void MakeBottomCurtain(int height);
void UpdateBattery(BYTE percent, BYTE acOnline);
void LoadBatteryGfx();
void DrawUnreadCount(int kind);
void UpdateWeather();
void UpdateMusicTitle();
void UpdateMusicAlbum();

// Caller screen.
void LoadCaller();
void LoadDialing(HWND phoneWindow);
void EndCaller(bool animate);
void UpdateCallerNumber();
void UpdateCallerProperty();
void SendPhoneKey(UINT vk);
int GetLastElapsed(HWND phoneWindow);

// Pads.
void LoadPasswordGfx();
void LoadPasswordKeysGfx();
void UnloadPasswordGfx();
void LeavePad(bool fade, bool fast);
void UnloadECGfx();
void HangUpEC();
void LoadECEndButton();   // "buttonR.png" with its caption
void LoadECDialButton();  // "buttonB.png"
void DrawPadStatus(const WCHAR* text);
void UnloadPadStatus();
void FormatDuration(DWORD seconds, WCHAR* buffer, int size);

// Popups: popup.h.
#include "popup.h"

// Overlays, power-off screen, busy-SMS prompt.
void StartVolumeControl();
void VolumeControl2Normal();
void DragVolumeControl(int x, int y);
void DragInCallVolume(int x, int y);
void StartShutDown();
void ShutDown2Normal(bool noAnimation);
bool LoadPtGfx(BYTE state);
void UnloadPtGfx(bool restoreWallpaper);
void Pt2Normal();
void DrawPtButtons(int alpha);  // the prompt's buttons on the popup layer

// Drawing entries of those screens, called by the frame (frame_render.h).
void DrawCallScreen(int alpha);
void DrawVolumeControl();
void DrawInCallVolume();
void DrawPadScreen(int padX, int widgetAlpha, int wallpaperAlpha);
void DrawPasswordPad(int padX, int y, int alpha, int keyAlpha);
void DrawShutDown(int alpha);
void DrawMusicPanel(int alpha);
void DrawLastCall(int alpha);
void RenderCallCaptions(const WCHAR* slideText, const WCHAR* answerText, const WCHAR* ignoreText);
