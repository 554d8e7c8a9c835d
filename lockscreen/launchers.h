// The programs an unlock opens for its target: each tries its launcher slot first.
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
// The phone application's call log (when the phone application runs).
void OpenCallLog();
// The phone program, for the voicemail.
void OpenPhone();
void OpenTasks();
void OpenFlexMail();
void OpenWindowsLive();

// The lock sound (WM_PlayLockSound) and the unlock sound: the file named by LockSound or
// UnlockSound, a short vibration instead while the ringer is on vibrate, nothing in
// music mode. The lock sound never cuts a sound that is playing; the unlock sound does.
void PlayLockSound();
void PlayUnlockSound();
