// The phone's notification options while locked: saved at a lock, one flag of each of
// five notification classes cleared, and put back at the unlock (only with LockNotification).
#pragma once

#include "agent_globals.h"

void SaveReminderOption();
void DisableReminderOption();
void RestoreReminderOption();
