// The shell's windows while the lock screen is up: the task bar and the soft-key bar moved
// off the screen, and the desktop, the home screen "Manila" and the notification window
// "WinCENotify" subclassed so that they cannot come in front of the lock screen.
#pragma once

#include "agent_globals.h"

void HideTaskBar();
void UnHideTaskBar();
void HideMenuWork();
void UnHideMenuWork();
void SCDesktop();
void UnSCDesktop();
void SCManila();
void UnSCManila();
void SCNotify();
void UnSCNotify();
// Timer WM_ManilaClosed: the home screen that closed while locked is forgotten and the new
// one subclassed with the lock screen brought forward.
void OnManilaClosedTimer();

LRESULT CALLBACK SCDesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SCManilaProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SCNotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// What the subclass procedures decide, as a pure function of the message and the state.
enum class ShellWindow { Desktop, Manila, Notify };
struct ShellFacts {
  bool locked = false, incoming = false, callerID = false;
  bool lockNotification = false, backlightOff = false;
  bool slideInFront = false;  // the lock screen is the foreground window
};
struct ShellStep {
  bool swallow = false;             // answered 0, the window's own procedure never sees it
  bool bringSlideBack = false;      // ShowSlideOnTop
  UINT_PTR timer = 0;               // a timer of the agent window to arm (0: none)
  UINT timerMs = 0;
  bool notificationTick = false;    // NotificationTick := now (the next wake is skipped once)
  const WCHAR* log = nullptr;       // the line logged (DebugOn), formatted by the caller
};
ShellStep DecideShellMessage(ShellWindow window, UINT msg, const ShellFacts& facts);
