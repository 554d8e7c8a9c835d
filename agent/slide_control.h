// Showing, hiding and waking the lock screen, and the agent's side of lock and unlock.
#pragma once

#include "agent_globals.h"

void AwakeSlide(int cl, int forced);
// Start-up: when the lock screen that started this agent is still closing, waits for it
// to end, so that the boot rule starts a new one instead of showing the dying window.
void ForgetClosingSlide();
// An incoming call needs a lock screen to answer on, busy phone or not: true when one
// runs or is starting, else starts it shown; false when it cannot be started.
bool StartSlideForCall();
// The watch saw a lock screen's process end (timer WM_SlideGone). While locked, unless
// another lock screen runs or is starting, a new one is started shown: it locks at once,
// and its PIN is due as it was (LastLockTime stays stored).
void OnSlideGone();
void SetSlideForeground();
void ShowSlideOnTop();
void HideSlide();
void ForceLock();
void BGAutoStart();
void DelayWakeup();
void DelayUnlock();
void PostAndRepeatLock(UINT msg, WPARAM count);
void OnLocked();
void OnUnlocked();
// Tear-down: undoes what a lock changed on the phone when the agent closes while locked.
void RestoreLockChanges();
