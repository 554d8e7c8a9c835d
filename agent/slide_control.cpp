// Showing, hiding and waking the lock screen, lock and unlock (slide_control.h). Window
// thread and the power thread's decisions; changes Locked, SlideWnd, the launch and call flags.
#include "slide_control.h"

#include "agent_log.h"
#include "later_services.h"
#include "power_control.h"
#include "process_checks.h"
#include "slide_link.h"
#include "slide_watch.h"

namespace {

// Starts tovi.exe; forced starts it hidden for a later lock. False when it cannot start.
bool LaunchSlide(int forced) {
  LaunchPending = 1;
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = ToviExePath;
  if (forced) {
    AGENT_DEBUG(u"Start & Hide Tovi");
    info.lpParameters = u"-hide";
    info.nShow = SW_HIDE;
    Locked = 0;
  } else {
    info.lpParameters = nullptr;
    info.nShow = SW_SHOWNORMAL;
  }
  if (!ShellExecuteExW(&info)) {
    // Nothing is starting, so nothing is pending: the next call may try again.
    LogPrint(u"Cannot start %s (%d)", ToviExePath, GetLastError());
    LaunchPending = 0;
    return false;
  }
  WatchLaunch(info.hProcess);
  SetTimer(AgentWnd, AgentTimer::WM_SlideLaunched, 1000, nullptr);
  return true;
}

// How long a lock screen that started this agent is given to close.
constexpr DWORD kClosingSlideWaitMs = 5000;

// A lock screen that ends again and again (it cannot start on this device) is not started
// over in a loop: at most kRestartsInWindow restarts in kRestartWindowMs.
constexpr int kRestartsInWindow = 3;
constexpr DWORD kRestartWindowMs = 10000;
DWORD g_restartTicks[kRestartsInWindow] = {};
int g_restartCount = 0;

bool RestartAllowed() {
  DWORD now = GetTickCount();
  DWORD& oldest = g_restartTicks[g_restartCount % kRestartsInWindow];
  if (g_restartCount >= kRestartsInWindow && now - oldest < kRestartWindowMs) return false;
  oldest = now;
  g_restartCount++;
  return true;
}

}  // namespace

void ForgetClosingSlide() {
  HWND wnd = FindWindowW(kToviClass, kToviTitle);
  if (!wnd) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  // A lock screen starts the agent only when it found none, and then ends: its window
  // is going away and is not the lock screen to show.
  if (!pid || pid != ParentProcessId()) return;
  LogPrint(u"Tovi %0X started Vigil2 and is closing", (unsigned)(uintptr_t)wnd);
  DWORD start = GetTickCount();
  if (HANDLE process = OpenProcess(0, FALSE, pid)) {
    WaitForSingleObject(process, kClosingSlideWaitMs);
    CloseHandle(process);
  }
  while (IsWindow(wnd) && GetTickCount() - start < kClosingSlideWaitMs) Sleep(50);
  if (IsWindow(wnd)) LogPrint(u"Tovi %0X did not close", (unsigned)(uintptr_t)wnd);
  if (SlideWnd == wnd) SlideWnd = nullptr;
}

void AwakeSlide(int cl, int forced) {
  AGENT_DEBUG(u"Awaking Tovi cl:%d lk:%d", cl, Locked);
  if (!forced && IsPhoneBusy()) return;
  // A lock screen that died while locked leaves the agent locked with nothing to show;
  // the lock is then started over instead of being brought to the front.
  if (cl && Locked && !FindSlideWnd()) {
    LogPrint(u"Tovi is gone while locked");
    Locked = 0;
  }
  if (cl && Locked) {
    HWND fg = GetForegroundWindow();
    if (fg && fg == SlideWnd) return;
    AGENT_DEBUG(u"GW %0X", (unsigned)(uintptr_t)fg);
    SetSlideForeground();
    return;
  }
  AGENT_DEBUG(u"Awaking Tovi");
  AGENT_DEBUG(u"Incoming=%d Talking=%d OnHold=%d Dialing=%d", Incoming, Talking, IsOnHold(), Dialing);
  if (FindSlideWnd()) {
    ShowWindow(SlideWnd, SW_SHOW);
    SetForegroundWindow((HWND)((uintptr_t)SlideWnd | 1));
    if (GetForegroundWindow() != SlideWnd) {
      ShowWindow(SlideWnd, SW_SHOW);
      SetForegroundWindow((HWND)((uintptr_t)SlideWnd | 1));
    }
  } else if (!LaunchPending) {
    LaunchSlide(forced);
  }
  AGENT_DEBUG(u"Finish Awaking Tovi");
}

void OnSlideGone() {
  if (LaunchEnded) {  // the lock screen being started is gone: nothing is pending now
    LaunchEnded = 0;
    LaunchPending = 0;
  }
  // The window of a process that just ended may still be listed for a moment.
  HWND wnd = FindWindowW(kToviClass, kToviTitle);
  if (wnd && SlideProcessAlive(wnd)) {
    FindSlideWnd();  // another lock screen runs (a second start, a restart): it is watched
    return;
  }
  SlideWnd = nullptr;
  if (!Locked || LaunchPending) return;  // unlocked, or a lock screen is starting already
  if (!RestartAllowed()) {
    LogPrint(u"Tovi keeps ending while locked: not started again now");
    return;
  }
  LogPrint(u"Tovi ended while locked: starting it again");
  LaunchSlide(0);
}

bool StartSlideForCall() {
  if (FindSlideWnd() || LaunchPending) return true;
  LogPrint(u"Starting Tovi for the call");
  return LaunchSlide(0);
}

void SetSlideForeground() {
  AGENT_DEBUG(u"SetSlideForeground");
  ShowWindow(SlideWnd, SW_SHOW);
  PostMessageW(SlideWnd, WM_SETFOCUS, 1, 0);
  SCManila();
  SCDesktop();
}

void ShowSlideOnTop() {
  HideTaskBar();
  HideMenuWork();
  ShowWindow(SlideWnd, SW_SHOW);
  SetForegroundWindow(SlideWnd);
}

void HideSlide() {
  UnHideTaskBar();
  UnSCManila();
  UnSCDesktop();
  if (FindSlideWnd()) {
    AGENT_DEBUG(u"Hiding Tovi");
    ShowWindow(SlideWnd, SW_HIDE);
  }
}

void ForceLock() {
  if (IsAlreadyLocked() || ExceptionIsRunning()) return;
  AwakeSlide(1, 0);
  Sleep(500);
  PostToSlide(WM_PlayLockSound, 0);
}

void BGAutoStart() {
  AGENT_DEBUG(u"BGAutoStart");
  if (IsAlreadyLocked()) {
    SendToSlide(WM_ResetLockScreen, 0);
    Sleep(1000);
    SendToSlide(WM_StopAllTimer, 0);
    Sleep(200);
  } else if (agent::AutoStart && !ExceptionIsRunning()) {
    AwakeSlide(1, 0);
    Sleep(1000);
    PostToSlide(WM_StopAllTimer, 0);
    Sleep(200);
  }
  if (LCDOff) {
    NotificationTick = 0;
    StopUnattendedMode();
  }
}

void DelayWakeup() {
  DWORD now = GetTickCount();
  AGENT_DEBUG(u"NT: (%d - %d; %d)", now, UnlockTick, NotificationTick);
  if (NotificationTick != 0) {
    NotificationTick = 0;
    return;
  }
  if (IsPhoneBusy()) return;
  if (IsAlreadyLocked()) {
    PostMessageW(SlideWnd, WM_SETFOCUS, 2, 0);
  } else if (!ExceptionIsRunning()) {
    AwakeSlide(1, 0);
  }
  AGENT_DEBUG(u"Delay Wakeup");
  CatchUpWallpaper();
}

void DelayUnlock() {
  if (Locked) {
    DelayUnlocking = 1;
    KillTimer(AgentWnd, AgentTimer::WM_WakeUpDelay);
    SetTimer(AgentWnd, AgentTimer::WM_DelayUnlocked, agent::WakeUpDelayMS + 1000, nullptr);
  } else {
    ACJustPlugged = 0;
  }
  AGENT_DEBUG(u"Delay Unlock L=%d DU=%d PC=%d", Locked, DelayUnlocking, ACJustPlugged);
}

void PostAndRepeatLock(UINT msg, WPARAM count) {
  PostToSlide(msg, count);
  if (agent::LockNotification) {
    AGENT_DEBUG(u"Post & Repeat Lock %d", (int)count);
    if (count != 0) PostToSlide(WM_RepeatLock, 0);
  }
}

void OnLocked() {
  Locked = 1;
  SCManila();
  SCDesktop();
  SaveReminderOption();
  DisableReminderOption();
  NotificationTick = 0;
  StopUnattendedMode();
  AGENT_DEBUG(u"Locked %d", LCDOff);
  PostToSlide(WM_LockStateChanged, 1);
}

void OnUnlocked() {
  Locked = 0;
  KillTimer(AgentWnd, AgentTimer::WM_WakeUpDelay);
  UnSCManila();
  UnSCDesktop();
  RestoreReminderOption();
  StartUnattendedMode();
  CurrentLineClose();
  AGENT_DEBUG(u"Unlocked");
  UnlockTick = GetTickCount();
  PostToSlide(WM_LockStateChanged, 0);
}

void RestoreLockChanges() {
  if (!Locked) return;
  LogPrint(u"Closing while locked: restoring");
  UnSCManila();
  UnSCDesktop();
  RestoreReminderOption();
  Locked = 0;
}
