// The sleep-timer page: the hour and minute wheels, Start, and the sleep-timer row's text.
// SleepTimer is a local FILETIME (100 ns since 1601) in 8 bytes; 8 zero bytes: no timer.
#pragma once

#include <cstdint>

#include "settings_common.h"
#include "settings_globals.h"

void LoadTimerGfx();
void UnloadTimerGfx();
void DrawSleepTimerPage();
void DrawWheel(int x, int y, int first, int count);
// The wheel on the side of x (right half: minutes) follows a finger or a glide step.
void DragWheel(int x, int dy);
// The wheel on the side of x moved by n pixels, kept within half a pitch of its ends.
void MoveWheel(int x, int n);
void SnapHourWheel();
void SnapMinuteWheel();
// The end of a timer of the wheels' hours and minutes from now; false when both are 0.
bool ComputeSleepTimer(BYTE out[SLEEP_TIMER_SIZE]);
// 0 when the value was stored (or is gone), else the store's error.
LONG WriteSleepTimer(const BYTE value[SLEEP_TIMER_SIZE]);
LONG DeleteSleepTimer();
// The Start button: the timer stored, the agent told, the program ended; else back to
// the page.
void StartSleepTimer();
// The sleep-timer row tapped while a timer runs.
void CancelSleepTimer();
void TimerPageDown(int x, int y);
void TimerPageTap(int x, int y);
void RefreshSleepTimerRow();
// The row's text for a timer `remaining` 100 ns ahead ("in 2 hours 5 mins", "in 42 s");
// empty when it has passed. Its length.
int FormatSleepTimerText(int64_t remaining, WCHAR* text, int cap);
int64_t LocalNowTicks();
int64_t SleepTimerTicks();
