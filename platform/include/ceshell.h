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

// ---- file-change notifications ----
// A window registers to be told when entries appear in, vanish from or are renamed in a
// folder (and, when recursive, below it), whoever changed them: a program of the device
// or a person copying files into the device's fs/ folder on the host. Each change posts
// WM_FILECHANGEINFO (0x8101) to the window with the SHCNE_ event in wParam; lParam is 0
// (the device passes a FILECHANGENOTIFY there, which no process but its own could read
// here), and SHChangeNotifyFree accepts it. A new file is reported once it has been
// written and closed.
#define SHCNE_RENAMEITEM 0x00000001
#define SHCNE_CREATE 0x00000002
#define SHCNE_DELETE 0x00000004
#define SHCNE_MKDIR 0x00000008
#define SHCNE_RMDIR 0x00000010
#define SHCNE_UPDATEITEM 0x00002000
#define SHCNE_RENAMEFOLDER 0x00020000
#define SHCNE_ALLEVENTS 0x7FFFFFFF

typedef struct {
  DWORD dwEventMask;
  LPWSTR pszWatchDir;
  BOOL fRecursive;
} SHCHANGENOTIFYENTRY;

typedef struct _FILECHANGENOTIFY FILECHANGENOTIFY;

// FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist,
// ERROR_PATH_NOT_FOUND for a folder that does not exist, ERROR_INVALID_PARAMETER without
// an entry, a folder or an event.
BOOL SHChangeNotifyRegister(HWND hwnd, SHCHANGENOTIFYENTRY* entry);
// Drops every watch of the window; FALSE when it had none.
BOOL SHChangeNotifyDeregister(HWND hwnd);
void SHChangeNotifyFree(FILECHANGENOTIFY* notify);
