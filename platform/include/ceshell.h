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

// ---- notifications ---------------------------------------------------------------------
// The shell's notifications (the bubbles of new messages and reminders) are kept by the
// shell: each has a class id and a number, and shows as the key
// HKLM "System\State\Shell\Notifications\{class id}\<number>" while it is up.

#define SHNF_STRAIGHTTOTRAY 0x00000001
#define SHNF_CRITICAL 0x00000002
#define SHNF_FORCEMESSAGE 0x00000008
#define SHNF_DISPLAYON 0x00000010
#define SHNF_SILENT 0x00000020
#define SHNUM_PRIORITY 0x0001
#define SHNUM_DURATION 0x0002
#define SHNUM_ICON 0x0004
#define SHNUM_HTML 0x0008
#define SHNUM_TITLE 0x0010
#define SHNUM_SOFTKEYS 0x0020
#define SHNUM_TODAYKEY 0x0040
#define SHNUM_TODAYEXEC 0x0080
#define SHNUM_SOFTKEYCMDS 0x0100
#define SHNUM_FLAGS 0x0200

struct SHNOTIFICATIONDATA {
  DWORD cbStruct;
  DWORD dwID;
  int npPriority;
  DWORD csDuration;
  HANDLE hicon;
  DWORD grfFlags;
  CLSID clsid;
  HWND hwndSink;
  LPCWSTR pszHTML;
  LPCWSTR pszTitle;
  LPARAM lParam;
  LPCWSTR pszTodaySK;
  LPCWSTR pszTodayExec;
};
// The structure's size on the device (what its programs pass in cbStruct).
#define SHNOTIFICATIONDATA_DEVICE_SIZE 88

// Takes the notification of that class and number away (its key goes). E_INVALIDARG for
// a null class id, E_FAIL when there is no such notification.
HRESULT SHNotificationRemove(const CLSID* clsid, DWORD id);
// Changes the parts of a notification that the mask names; only SHNUM_FLAGS is kept here
// (with SHNF_DISPLAYON the shell shows its bubble again). E_FAIL when there is none.
HRESULT SHNotificationUpdate(DWORD updateMask, SHNOTIFICATIONDATA* data);
// Parses "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (hex digits of either case);
// CO_E_CLASSSTRING for anything else.
#ifndef CO_E_CLASSSTRING
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#endif
HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid);
// The braced form of a guid, upper-case hex, into out (39 characters with the
// terminator); returns the characters written with the terminator, 0 when cch is short.
int StringFromGUID2(REFGUID guid, LPWSTR out, int cch);

// ---- emergency numbers ----
// The numbers the phone dials without unlocking, as the shell's export by ordinal 128
// gives them: buffer (cch characters) is filled with the numbers one after another, each
// ended by a NUL, the list ended by an empty entry. Returns 0, or ERROR_INSUFFICIENT_BUFFER
// when the list does not fit (the buffer then holds an empty list), ERROR_INVALID_PARAMETER
// without a buffer. phonesim keeps the list ("112", "911" and "08" unless
// `phonesim ctl emergency set` changed it).
#define SHELL_EMERGENCY_LIST_ORDINAL 128
DWORD SHGetEmergencyNumbers(LPWSTR buffer, DWORD cch);
