// The settings window's timers (frame, clock, close, start, highlight, task bar, the theme
// workers' two end timers and the keep-awake timer), the shell's task bar that the window
// hides while it is in front, and the frame itself.
#pragma once

#include "settings_common.h"

// WM_TIMER of the settings window; unknown ids are ignored.
void OnSettingsTimer(UINT_PTR id);
// SCREEN_TIMER (66 ms) and CLOCK_TIMER (1000 ms).
void SetAllTimer();
void KillAllTimer();

// The shell's task bar "HHTaskBar": moved off the screen and back.
void HideTaskBar();
void UnHideTaskBar();

// The keep-awake period in milliseconds for the four suspend and backlight timeouts in
// seconds (0 counts as 999): the smallest, less one second, and never under one second.
DWORD KeepAwakePeriod(DWORD battSuspend, DWORD acSuspend, DWORD battBacklight, DWORD acBacklight);
// KEEP_AWAKE_TIMER on the settings window while a theme is saved or loaded (called by the
// workers too).
void StartKeepAwake();
void StopKeepAwake();

// Frames: RequestRedraw makes every later frame tick draw; Redraw draws one at once.
void RequestRedraw();
void Redraw();
void RedrawAll();
void DrawCurrentScreen(int offsetX, int alpha);
// Every back-buffer pixel at 16/32 of its value (under the confirm bar and theme popups).
void DimBackBuffer(DisplayEngine& display);
