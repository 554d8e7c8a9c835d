// The entries of the screens and services that the lock screen's shell hands work to and
// that are built on top of it: the caller screen, the pads, the popups and overlays, the
// power-off screen, the busy-SMS prompt, the music panel, the weather, the clock and info
// lines, the status bar, the layout, the wallpaper, the transitions, the texts, the
// launchers and sounds, the keys and the touch targets. Until a screen is built its entry
// logs "<name> not built" once and does nothing.
#pragma once

#include "lock_common.h"

// Keys and touch targets: lock_input.h.
#include "lock_input.h"
bool TouchMusicPanel();      // the music panel's buttons and volume bar
#include "unread_icons.h"  // the unread icon row
void TouchCallButtons();     // the call screen's buttons without slide to answer
bool TouchShutDownCancel();  // the power-off screen's cancel button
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

// Launchers and sounds: launchers.h.
#include "launchers.h"

// Clock, info lines, status bar, weather, music.
void LoadClock();
void UpdateTime(bool force);
void UpdateSmallTime();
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
void MuzoButtonCommand(int id);  // a music panel button's command to the player
void ScrollInfoArea(int dy);     // the info area slid by dy in three frames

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
void Emergency2Password();       // back from the emergency-call pad to the password pad
void DialEC();                   // dials the typed number when it is an emergency number
void ECAppendKey(int keyValue);  // 0..9, 10 star, 11 pound, or VK_TSTAR / VK_TPOUND
void ECBackspace(bool clearAll);
void LoadECEndButton();   // "buttonR.png" with its caption
void LoadECDialButton();  // "buttonB.png"
void DrawPadStatus(const WCHAR* text);
void UnloadPadStatus();
void FormatDuration(DWORD seconds, WCHAR* buffer, int size);

// Popups: popup.h.
#include "popup.h"

// Overlays, power-off screen, busy-SMS prompt.
// The volume overlays' level and ringer changes that their keys and controls call.
void SystemVolumeUp(DWORD current, DWORD step);
void SystemVolumeDown(DWORD current, DWORD step);
void InCallVolumeUp(DWORD current, DWORD step);
void InCallVolumeDown(DWORD current, DWORD step);
void SetSystemVolume(DWORD value);
void SetRingVolume(DWORD level);
void SetInCallVolume(DWORD value);
DWORD GetInCallVolume();
void ToggleVibrate();
void ToggleSilent();
void PlayRingSample();
void SendBusySms();  // the prompt's Send button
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
