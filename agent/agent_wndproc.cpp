// The agent window's procedure (agent_wndproc.h). Window thread; starts and stops the power
// thread (PowerThread, PowerQuitEvent) and the appointment events, sets AgentWnd.
#include "agent_wndproc.h"

#include "agent_log.h"
#include "later_services.h"
#include "power_control.h"
#include "slide_control.h"
#include "slide_link.h"
#include "slide_watch.h"

namespace {

// HandleAgentTimer finds the box by this same text, spelled out there a second time, so the two
// must change together.
const WCHAR kClosingTitle[] = u"Vigil2 Message";

void ShowClosingBox(HWND hwnd) {
  // The timer has to be set first, because MessageBoxW does not return until the box is closed.
  SetTimer(hwnd, AgentTimer::WM_ClosingMessage, 2000, nullptr);
  WCHAR text[MAX_PATH];
  swprintf(text, MAX_PATH, u"Vigil2 & %s are closing...", u"Tovi");
  MessageBoxW(nullptr, text, kClosingTitle, MB_ICONINFORMATION | MB_SETFOREGROUND);
}

// Stops one worker: its quit event, a bounded wait, then the last resort.
void StopWorker(HANDLE* quitEvent, HANDLE* thread, DWORD waitMs) {
  // The order matters: signal, wait, close the thread handle, and only then close the event the
  // worker waits on. Both handles are nulled, so a repeated call does nothing.
  if (*quitEvent) EventModify(*quitEvent, EVENT_SET);
  if (*thread) {
    if (WaitForSingleObject(*thread, waitMs) != WAIT_OBJECT_0) TerminateThread(*thread, 0);
    CloseHandle(*thread);
    *thread = nullptr;
  }
  if (*quitEvent) {
    CloseHandle(*quitEvent);
    *quitEvent = nullptr;
  }
}

}  // namespace

void AgentCreate(HWND hwnd) {
  AgentWnd = hwnd;
  AGENT_DEBUG(u"Vigil Wnd %0X", (unsigned)(uintptr_t)hwnd);
  SetChangeWallpaper();
  PowerQuitEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (PowerQuitEvent) PowerThread = CreateThread(nullptr, 0, PowerEventListener, nullptr, 0, nullptr);
  TAPI_Initialize();
  LoadSimPhonebook();
  PoomLogon(hwnd);
  AptQuitEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // GetAptEvent copies AptQuitEvent into its wait list as it starts, so the event must exist
  // before the thread does.
  if (AptQuitEvent) StartAptThread();
  WaveDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetKeyHook(1);
  RegisterSNAPI();
  StartSlideWatch();
}

void AgentDestroy() {
  AGENT_DEBUG(u"WM_DESTROY");
  KillTimer(AgentWnd, AgentTimer::WM_SlideLaunched);
  CloseSNAPI();
  // A lock in force when the agent closes would otherwise leave the phone's reminders
  // disabled, the home screen subclassed and the unattended mode held.
  RestoreLockChanges();
  StopUnattendedMode();
  ReleaseUnattendedMode();
  AGENT_DEBUG(u"WM_DESTROY 2");
  StopWorker(&PowerQuitEvent, &PowerThread, 300);
  AGENT_DEBUG(u"WM_DESTROY 3");
  // The export checks the abort flag between appointments. Raising it before the quit event lets a
  // running export end early, so the thread can return to its wait within the 500 ms.
  if (AptQuitEvent) AbortAptExport();
  StopWorker(&AptQuitEvent, &AptThread, 500);
  StopSlideWatch();
  AGENT_DEBUG(u"WM_DESTROY 3");
  if (WaveDoneEvent) {
    CloseHandle(WaveDoneEvent);
    WaveDoneEvent = nullptr;
  }
  if (agent::CallerID) UnHideTaskBar();
  AGENT_DEBUG(u"WM_DESTROY 4");
  CurrentLineClose();
  TAPI_Shutdown();
  AGENT_DEBUG(u"WM_DESTROY 5");
  SetKeyHook(0);
  AGENT_DEBUG(u"WM_DESTROY 6");
  CloseSim();
  // This comes after the appointment thread is stopped, because ExportAppointments works on the
  // PimApp pointer without taking a reference of its own.
  PoomLogoff();
  AGENT_DEBUG(u"WM_DESTROY end");
  PostQuitMessage(0);
}

LRESULT CALLBACK AgentWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  AGENT_DEBUG(u"Message: 0x%0X 0x%0X 0x%0X", msg, (unsigned)wParam, (unsigned)lParam);
  switch (msg) {
    case WM_CREATE:
      AgentCreate(hwnd);
      return 1;
    case WM_DESTROY:
      AgentDestroy();
      return 1;
    case WM_CLOSE:
      AGENT_DEBUG(u"Close Message %d", (int)wParam);
      // With wParam 1 the box comes first, and the WM_ClosingMessage timer later posts the close
      // with 0 that destroys the window.
      if (wParam == 1) ShowClosingBox(hwnd);
      else DestroyWindow(hwnd);
      return 1;
    case WM_SETTINGCHANGE:
      if (wParam == SETTINGCHANGE_RESET && agent::UnlockOnRotate) DelayUnlock();
      return 1;
    case WM_TIMER:
      HandleAgentTimer(hwnd, wParam);
      return 1;
  }
  if (HandleSuiteMessage(hwnd, msg, wParam, lParam)) return 1;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
