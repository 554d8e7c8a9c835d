// The entries of the screens and services that the lock screen's shell hands work to and
// that are built on top of it: the caller screen, the pads, the popups and overlays, the
// power-off screen, the busy-SMS prompt, the music panel, the weather, the clock and info
// lines, the status bar, the layout, the wallpaper, the transitions, the texts, the
// launchers and sounds, the keys and the touch targets.
#pragma once

#include "lock_common.h"

// Keys and touch targets: lock_input.h.
#include "lock_input.h"
#include "music_panel.h"  // the music panel's buttons and volume bar
#include "unread_icons.h"  // the unread icon row
void TouchCallButtons();     // the call screen's buttons without slide to answer

// Layout, wallpaper, transitions, texts.
void LayoutScreen();
void LayoutInfoArea();
void ResolveWallpaperSources();
void ReloadWallpaperSetting();
void LoadWallpaper();
void NextWallpaper();
#include "animations.h"  // AnimateUnlock and the other transitions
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
#include "weather.h"  // UpdateWeather and the weather readers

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
void LeavePad(UnlockSlide how);
// The emergency-call pad: emergency_pad.h.
#include "emergency_pad.h"
void DrawPadStatus(const WCHAR* text);

// Popups: popup.h.
#include "popup.h"

// Overlays, power-off screen, busy-SMS prompt: volume_control.h, shut_down.h, busy_sms.h.
#include "busy_sms.h"
#include "shut_down.h"
#include "volume_control.h"

// Drawing entries of those screens, called by the frame (frame_render.h).
void DrawCallScreen(int alpha);
void DrawPadScreen(int padX, int widgetAlpha, int wallpaperAlpha);
void DrawPasswordPad(int padX, int y, int alpha, int keyAlpha);
void DrawLastCall(int alpha);
void RenderCallCaptions(const WCHAR* slideText, const WCHAR* answerText, const WCHAR* ignoreText);
