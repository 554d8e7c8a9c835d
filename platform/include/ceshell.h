// The shell's full-screen control of the CE-shaped API: which of the task bar, the SIP
// button and the start icon a window shows while it is in front. The shell keeps the
// state per window and records every change in events.log.
#pragma once

#include "cetypes.h"

#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

// FALSE (ERROR_INVALID_WINDOW_HANDLE) for a window that does not exist, and for a show
// and hide of the same item at once (ERROR_INVALID_PARAMETER).
BOOL SHFullScreen(HWND hwnd, DWORD state);
