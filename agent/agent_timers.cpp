// The agent window's timers. Each is killed when it fires unless its rule keeps it.
#include "agent_log.h"
#include "agent_main.h"
#include "agent_wndproc.h"
#include "later_services.h"
#include "power_control.h"
#include "process_checks.h"
#include "slide_control.h"
#include "slide_link.h"

// A timer made with SetTimer repeats, so the place of KillTimer in each branch decides whether the
// work runs once or again at the next tick. The branches that retry test their condition before
// the kill. An id without a branch is killed by the default case, or it would go on firing.
void HandleAgentTimer(HWND hwnd, UINT_PTR id) {
  using namespace AgentTimer;
  switch (id) {
    case WM_SlideLaunched:
      KillTimer(hwnd, id);
      FindSlideWnd();
      LaunchPending = 0;
      break;
    case WM_RestartSlide:
      KillTimer(hwnd, id);
      // A refresh while locked restarts the lock screen shown, still locked.
      AwakeSlide(0, Locked ? 0 : 1);
      break;
    case WM_SlideGone:
      KillTimer(hwnd, id);
      OnSlideGone();
      break;
    case WM_UnknownCaller:
      KillTimer(hwnd, id);
      OnUnknownCallerTimer();
      break;
    case TAPI_ReInitialize:
      KillTimer(hwnd, id);
      ReInitializeLine();
      break;
    case WM_ChangeWallpaper:
      KillTimer(hwnd, id);
      ChangeWallpaper();
      break;
    case WM_ClosingMessage: {
      KillTimer(hwnd, id);
      // MessageBoxW in ShowClosingBox runs its own message loop, so this can fire while the box is
      // still up. The close posted to the agent carries wParam 0, which AgentWndProc answers with
      // DestroyWindow instead of a second box. It is posted even when the user has already
      // dismissed the box.
      HWND box = FindWindowW(u"Dialog", u"Vigil2 Message");
      if (box) PostMessageW(box, WM_CLOSE, 0, 0);
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      break;
    }
    case WM_WakeUpDelay:
      KillTimer(hwnd, id);
      AGENT_DEBUG(u"WM_WakeUpDelay %d", DelayUnlocking);
      if (DelayUnlocking) {
        if (FindSlideWnd()) PostMessageW(SlideWnd, WM_ACTIVATE, 0, 0);
      } else {
        DelayWakeup();
      }
      break;
    case WM_RefreshApt:
      // A busy export is told to stop and the timer stays alive, so the next tick looks again.
      // Once the export has ended, the timer is killed and a fresh export is requested.
      if (IsAptExportBusy()) {
        AGENT_DEBUG(u"stop refreshing apt");
        AbortAptExport();
        break;
      }
      KillTimer(hwnd, id);
      SetAptTrigger();
      AGENT_DEBUG(u"Pulsed");
      break;
    case WM_DelayUnlocked:
      KillTimer(hwnd, id);
      AGENT_DEBUG(u"WM_DelayUnlocked");
      // ACJustPlugged travels as the message's parameter, so it is cleared only afterwards.
      if (Locked) PostToSlide(WM_Unlocked, ACJustPlugged);
      DelayUnlocking = 0;
      ACJustPlugged = 0;
      break;
    case WM_TurnOnHookLater:
      KillTimer(hwnd, id);
      SetKeyHook(1);
      break;
    case WM_WaitMuzo:
      OnWaitMuzoTimer();
      break;
    case WM_ManilaClosed:
      KillTimer(hwnd, id);
      OnManilaClosedTimer();
      break;
    case WM_CheckReminder:
      KillTimer(hwnd, id);
      PostMessageW(hwnd, WM_CHANGE_REMINDER, 0, 0);
      break;
    case WM_PasswordAfterBoot:
      // The timer repeats until PostToSlide reports success; WM_DelayBootUp starts it with a
      // one-second period.
      if (PostToSlide(WM_LOCK_PASSWORD, 0)) KillTimer(hwnd, id);
      break;
    case WM_EmailPreview:
      // Leaving before KillTimer makes the next tick try again, so nothing is exported during a
      // sync.
      if (IsSyncing()) break;
      KillTimer(hwnd, id);
      if (EmailUnread != 0) {
        ExportLastEmail();
        if (agent::ShowEmailPreview && Locked && !IsPhoneBusy()) {
          SetSystemPowerState(nullptr, POWER_STATE_ON, 0);
          PostToSlide(WM_ShowMessage, 2);
        }
      }
      break;
    case WM_BGAutoStart:
      KillTimer(hwnd, id);
      BGAutoStart();
      break;
    case WM_DelayBootUp:
      KillTimer(hwnd, id);
      AwakeSlide(0, 0);
      PostMessageW(hwnd, WM_Locked, 0, 0);
      SetTimer(hwnd, WM_PasswordAfterBoot, 1000, nullptr);
      break;
    case WM_SleepTimerFired:
      KillTimer(hwnd, id);
      if (agent::AutoStart && !IsAlreadyLocked() && !ExceptionIsRunning()) {
        AwakeSlide(0, 0);
        Sleep(800);
      }
      if (TimerThread) StopTimerEventListener(TimerEvents, &TimerThread);
      if (LCDOff) StopUnattendedMode();
      else PostToSlide(WM_PowerOff, 0);
      break;
    default:
      KillTimer(hwnd, id);
      break;
  }
}
