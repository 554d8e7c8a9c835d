// The music player's control, on the main thread (the headset rule, the WM_WaitMuzo timer)
// and on the timer-event listener's thread (StopMuzo for the sleep timer). Changes
// WaitMuzoSince.
#include "muzo_control.h"

#include "agent_log.h"
#include "process_checks.h"
#include "radio_switch.h"
#include "slide_control.h"
#include "slide_link.h"

namespace {

constexpr UINT kFirstWaitMs = 8000, kNextWaitMs = 1000;
constexpr DWORD kBluetooth = 3;

void LogCallState() {
  AGENT_DEBUG(u"Incoming=%d Talking=%d OnHold=%d Dialing=%d", Incoming, Talking, IsOnHold(), Dialing);
}

}  // namespace

void PostToMuzo(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (HWND muzo = FindWindowW(kMuzoClass, kMuzoTitle)) PostMessageW(muzo, msg, wParam, lParam);
}

WaitMuzoStep DecideWaitMuzo(bool locked, HWND front, HWND slide, HWND muzo, DWORD waitedMs) {
  if (!locked || (front && front == slide)) return WaitMuzoStep::Stop;
  if (muzo && front == muzo) return WaitMuzoStep::SlideBack;
  // A player that never comes must not leave a locked phone without its lock screen.
  if (waitedMs >= kWaitMuzoLimitMs) return WaitMuzoStep::GiveUp;
  return WaitMuzoStep::Keep;
}

void AwakeMuzo() {
  if (IsPhoneBusy()) return;
  AGENT_DEBUG(u"Awaking Muzo");
  LogCallState();
  if (Locked && IsAlreadyLocked()) {
    HideSlide();
    WaitMuzoSince = GetTickCount();
    SetTimer(AgentWnd, AgentTimer::WM_WaitMuzo, kFirstWaitMs, nullptr);
  }
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = MuzoExePath;
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) {
    if (info.hProcess) CloseHandle(info.hProcess);
  } else {
    LogPrint(u"Cannot start %s (%d)", MuzoExePath, (int)GetLastError());
  }
  AGENT_DEBUG(u"Finish Awaking Muzo");
}

void OnWaitMuzoTimer() {
  HWND muzo = FindWindowW(kMuzoClass, kMuzoTitle);
  switch (DecideWaitMuzo(Locked, GetForegroundWindow(), FindSlideWnd(), muzo, GetTickCount() - WaitMuzoSince)) {
    case WaitMuzoStep::Keep:
      SetTimer(AgentWnd, AgentTimer::WM_WaitMuzo, kNextWaitMs, nullptr);
      return;
    case WaitMuzoStep::GiveUp:
      LogPrint(u"Muzo did not come to the front");
      [[fallthrough]];
    case WaitMuzoStep::SlideBack:
      SetSlideForeground();
      [[fallthrough]];
    case WaitMuzoStep::Stop:
      KillTimer(AgentWnd, AgentTimer::WM_WaitMuzo);
      return;
  }
}

void CloseMuzo() {
  if (IsPhoneBusy()) return;
  AGENT_DEBUG(u"Closing Muzo");
  LogCallState();
  PostToMuzo(WM_CLOSE, 0, 0);
  AGENT_DEBUG(u"Finish Closing Muzo");
  if (agent::HPcloseMuzo == 2) {
    Sleep(1000);
    SetRadioState(kBluetooth, 0);
  }
}

void StopMuzo() {
  WCHAR title[MAX_PATH] = {0};
  DWORD status = 1;
  if (SUCCEEDED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentTitle, title, MAX_PATH)) &&
      title[0] && SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MuzoStatus, &status)) &&
      status == 0)
    PostToMuzo(WM_COMMAND, kMuzoPlayPause, 0);
  Sleep(200);
  PostToMuzo(WM_CLOSE, 0, 0);
}
