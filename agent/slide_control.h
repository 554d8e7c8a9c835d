// Showing, hiding and waking the lock screen, and the agent's side of lock and unlock.
#pragma once

#include "agent_globals.h"

void AwakeSlide(int cl, int forced);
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
