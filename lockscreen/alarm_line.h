// The next-alarm line under the date: the alarm's time of day and a countdown such as
// "7:00a (in 9 hours 12 minutes)", from the state store's next alarm.
#pragma once

#include <cstdint>

#include "lock_common.h"

// Reads the next alarm and renders its line; the line goes when there is no alarm.
void LoadNextAlarm();
// Renders the line again with a fresh countdown (once a minute).
void UpdateAlarmText();
// The countdown for an alarm d (100-ns units, negative when past) ahead, in the language
// texts: " (in 1 day 1 hour)", " (in 2 hours 5 minutes)", " (in 5 minutes)"; empty when
// the alarm is less than a minute ahead or past.
void AlarmCountdown(int64_t d, WCHAR* out, int size);
