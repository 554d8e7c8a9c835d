// The programs an unlock opens for the message kinds and the reminder.
#pragma once

#include "lock_common.h"

// Starts the program of a launcher slot (0..8) when the user set one; true when it did
// (whether or not the start succeeded).
bool LaunchCustom(int slot);
// type 2 SMS, 3 MMS, 4 e-mail: the slot's program, else with LockNotification the agent
// opens the newest unread message, else the messaging program's inbox.
void OpenMessaging(int type);
void OpenSmsInbox();
void OpenMailInbox(int type);
// The shell's reminder bubble shown again.
void RefreshNotification();
