// The sleep timer: the moment the settings program stored in SleepTimer armed as a timed
// user notification that sets the named event the timer-event listener waits on.
#pragma once

#include "agent_globals.h"

// Arms the notification for SleepTimer; 0, or E_FAIL when there is no timer to arm (a
// moment less than 5 s ahead, or past, is deleted).
HRESULT AddTimer(const WCHAR* eventName);
// Clears every notification whose target names the event; 1, or 0 when the device's list
// cannot be had or a clear fails.
int ClearTimerNotification(const WCHAR* eventName, int flags);
// The listener's check when the event comes: a sleep timer is set and its moment has come.
bool SleepTimerDue();

// The sleep time (a local FILETIME) is at least 5 s after `now`.
bool SleepTimeArmable(uint64_t sleepTime, uint64_t now);
