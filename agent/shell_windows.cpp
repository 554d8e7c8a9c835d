// The shell's windows while locked: moving the task bar and the soft-key bar away and back
// (main thread and power thread), and subclassing the desktop, the home screen and the
// notification window, whose procedures the platform runs on the agent's callback thread
// without locks, reading the state bytes. Changes TaskBarWnd/Rect, MenuWorkerWnd/Rect and
// the three subclassed windows with their previous procedures.
#include "shell_windows.h"

#include "agent_log.h"
#include "slide_control.h"
#include "slide_link.h"

namespace {

// Moves a window off the screen, keeping where it was; nothing when it is already away.
void MoveAway(const WCHAR* cls, HWND& wnd, RECT& kept) {
  wnd = FindWindowW(cls, nullptr);
  if (!wnd) return;
  RECT r = {};
  GetWindowRect(wnd, &r);
  if (r.left == -1 || r.top == -1) {
    wnd = nullptr;
    return;
  }
  kept = r;
  MoveWindow(wnd, -1, -1, 0, 0, FALSE);
}

void MoveBack(HWND& wnd, RECT& kept, BOOL repaint) {
  MoveWindow(wnd, kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top, repaint);
  wnd = nullptr;
  kept = RECT{};
}

// Puts `proc` in front of a window's own procedure; the previous one is kept.
void Subclass(HWND wnd, WNDPROC proc, HWND& kept, WNDPROC& prev, const WCHAR* name) {
  LONG_PTR old = SetWindowLongW(wnd, GWL_WNDPROC, (LONG_PTR)proc);
  if (old) {
    kept = wnd;
    prev = reinterpret_cast<WNDPROC>(old);
    AGENT_DEBUG(u"%s OK", name);
  } else {
    AGENT_DEBUG(u"%s fail:%d", name, (int)GetLastError());
  }
}

// The previous procedure goes back only to the window subclassed; a window that is not
// that one any more (it went away) has nothing to put back, and is forgotten all the same,
// so the next lock subclasses the one that is there now.
void Unsubclass(HWND now, HWND& kept, WNDPROC& prev) {
  if (!prev) return;
  if (now == kept) SetWindowLongW(kept, GWL_WNDPROC, (LONG_PTR)prev);
  kept = nullptr;
  prev = nullptr;
}

HWND FindManila() { return FindWindowW(u"Manila", nullptr); }
HWND FindNotify() { return FindWindowW(u"WinCENotify", u"WinCENotify"); }

ShellFacts CurrentFacts(ShellWindow window, UINT msg) {
  ShellFacts f;
  f.locked = Locked;
  f.incoming = Incoming;
  f.callerID = agent::CallerID;
  f.lockNotification = agent::LockNotification;
  f.backlightOff = BacklightOff;
  // Asked only where it matters: it costs a look at the foreground window.
  if (window == ShellWindow::Notify && msg == WM_NOTIFY && Locked)
    f.slideInFront = FindSlideWnd() && GetForegroundWindow() == SlideWnd;
  return f;
}

LRESULT Run(ShellWindow window, WNDPROC prev, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ShellStep s = DecideShellMessage(window, msg, CurrentFacts(window, msg));
  if (s.log) AGENT_DEBUG(s.log, NotificationTick, BacklightOff);
  if (s.notificationTick) NotificationTick = GetTickCount();
  if (s.timer) SetTimer(AgentWnd, s.timer, s.timerMs, nullptr);
  if (s.bringSlideBack) ShowSlideOnTop();
  if (s.swallow) return 0;
  return CallWindowProcW(prev, hwnd, msg, wParam, lParam);
}

}  // namespace

ShellStep DecideShellMessage(ShellWindow window, UINT msg, const ShellFacts& f) {
  ShellStep s;
  bool lockedOrCall = f.locked || (f.callerID && f.incoming);
  if (window != ShellWindow::Notify && (msg == WM_PAINT || msg == WM_KEYDOWN || msg == WM_KEYUP)) {
    s.swallow = lockedOrCall;
    return s;
  }
  if (window != ShellWindow::Notify && (msg == WM_ACTIVATE || msg == WM_NCACTIVATE)) {
    // The desktop gives way to a call; the home screen stays behind the caller screen too.
    bool back = window == ShellWindow::Desktop ? f.locked && !f.incoming : lockedOrCall;
    if (back) {
      s.swallow = s.bringSlideBack = true;
      s.log = window == ShellWindow::Desktop ? u"Set Tovi Foreground (DT)" : u"Set Tovi Foreground (Man)";
    }
    return s;
  }
  if (window == ShellWindow::Manila && msg == WM_DESTROY) {
    if (f.locked) {
      s.timer = AgentTimer::WM_ManilaClosed;
      s.timerMs = 6000;
    }
    s.log = u"Manila closing";
    return s;
  }
  if (window == ShellWindow::Notify && msg == WM_NOTIFY && f.locked && f.slideInFront) {
    s.log = u"Notify Msg %d BL=%d";
    if (!f.lockNotification) {
      s.notificationTick = true;
    } else if (!f.backlightOff) {
      s.timer = AgentTimer::WM_CheckReminder;
      s.timerMs = 1000;
    }
    return s;
  }
  if (window == ShellWindow::Notify && msg == WM_COMMAND) {
    s.log = u"Notify Command";
    s.timer = AgentTimer::WM_CheckReminder;
    s.timerMs = 1000;
  }
  return s;
}

void HideTaskBar() {
  if (agent::DontHideTaskBar || TaskBarWnd) return;
  AGENT_DEBUG(u"Hide TaskBar");
  MoveAway(u"HHTaskBar", TaskBarWnd, TaskBarRect);
}

void UnHideTaskBar() {
  if (!TaskBarWnd) return;
  AGENT_DEBUG(u"UnHide TaskBar");
  HWND bar = TaskBarWnd;
  MoveBack(TaskBarWnd, TaskBarRect, FALSE);
  UpdateWindow(bar);
}

void HideMenuWork() {
  if (agent::DontHideTaskBar || MenuWorkerWnd) return;
  AGENT_DEBUG(u"Hide MenuWork");
  MoveAway(u"menu_worker", MenuWorkerWnd, MenuWorkerRect);
}

void UnHideMenuWork() {
  if (!MenuWorkerWnd) return;
  AGENT_DEBUG(u"UnHide MenuWork");
  MoveBack(MenuWorkerWnd, MenuWorkerRect, TRUE);
}

void SCDesktop() {
  if (DesktopPrevProc) return;
  Subclass(GetDesktopWindow(), SCDesktopProc, DesktopWnd, DesktopPrevProc, u"SCDesktop");
}

void UnSCDesktop() {
  UnHideMenuWork();
  UnHideTaskBar();
  Unsubclass(GetDesktopWindow(), DesktopWnd, DesktopPrevProc);
}

void SCManila() {
  if (agent::NoManilaLock || ManilaPrevProc) return;
  Subclass(FindManila(), SCManilaProc, ManilaWnd, ManilaPrevProc, u"SCManila");
}

void UnSCManila() { Unsubclass(FindManila(), ManilaWnd, ManilaPrevProc); }

void SCNotify() {
  if (NotifyPrevProc) return;
  Subclass(FindNotify(), SCNotifyProc, NotifyWnd, NotifyPrevProc, u"SCNotify");
}

void UnSCNotify() { Unsubclass(FindNotify(), NotifyWnd, NotifyPrevProc); }

void OnManilaClosedTimer() {
  // The window it was went with the old home screen, and its subclass with it.
  ManilaWnd = nullptr;
  ManilaPrevProc = nullptr;
  SetSlideForeground();
}

LRESULT CALLBACK SCDesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Run(ShellWindow::Desktop, DesktopPrevProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK SCManilaProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Run(ShellWindow::Manila, ManilaPrevProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK SCNotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Run(ShellWindow::Notify, NotifyPrevProc, hwnd, msg, wParam, lParam);
}
