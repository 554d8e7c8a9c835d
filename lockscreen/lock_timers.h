// The window timers of the lock window: the frame timer, the clock, the two screen-off
// timers, and the one-shot timers that run an action on a later pass of the message loop.
#pragma once

#include "lock_common.h"

void SetOffLCD(BYTE batterySec, BYTE acSec);
void KillScreenTimer();
void KillAllTimer(BYTE suspend);
void WakeScreenTimer(BYTE screenOff);
void SetAllTimer();
// After user activity: the screen-off countdown again and the frame timer running.
void ResetAnimLCD();
// WM_TIMER of the lock window; unknown ids are ignored.
void OnLockTimer(UINT_PTR id);

// The screen-off timers act only when the configured time has passed since arming.
bool OffLCDTimeReached(DWORD now, DWORD armTick, BYTE seconds);
// Popup timers: the tick after which each kills itself.
bool NotifyTimerEnds(BYTE ticks);
bool MsgTimerEnds(BYTE ticks);
