// The probe's messages: what a test can ask of a probe window. Tests include this file.
#pragma once

#include "ce.h"

enum ProbeMsg : UINT {
  PROBE_ECHO = WM_USER + 1,       // returns wParam + lParam
  PROBE_SENDBACK = WM_USER + 2,   // sends PROBE_ECHO(wParam, 1) to (HWND)lParam; returns its result + 1
  PROBE_SETTIMER = WM_USER + 3,   // SetTimer(id wParam, lParam ms); returns SetTimer's result
  PROBE_KILLTIMER = WM_USER + 4,  // KillTimer(id wParam)
  PROBE_POSTN = WM_USER + 5,      // posts PROBE_SEQ(i, 0) for i in 0..wParam-1 to (HWND)lParam
  PROBE_SEQ = WM_USER + 6,        // logged only
  PROBE_EVENT = WM_USER + 7,      // EventModify(the -event event, wParam)
  PROBE_WAITEVENT = WM_USER + 8,  // WaitForSingleObject(the -event event, wParam ms); returns its result
  PROBE_PING = WM_USER + 9,       // sends PROBE_ECHO(i, 1) wParam times to (HWND)lParam, or the -ping
                                  // window when 0; logs "ping ok|bad", returns the failures
  PROBE_MSGBOX = WM_USER + 10,    // MessageBoxW(this, "probe box", the -boxtitle, wParam); logs the answer
  PROBE_HANG = WM_USER + 11,      // never returns (a hung program)
  PROBE_QUIT = WM_USER + 12,      // PostQuitMessage(wParam)
};
