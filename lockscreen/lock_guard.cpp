// Who may close the lock window while locked, and when it takes the front back.
// Window thread; reads the lock and call state, changes nothing.
#include "lock_guard.h"

#include "lock_globals.h"
#include "status_icons.h"
#include "unlock_flow.h"

namespace {

DWORD AgentProcess() {
  HWND agent = FindWindowW(kVigil2Class, kVigil2Title);
  DWORD pid = 0;
  if (agent) GetWindowThreadProcessId(agent, &pid);
  return pid;
}

bool CallUnderWay() {
  return IsIncomingCall() || IsTalking() || IsDialing() || ReadActiveCallCount() != 0 ||
         (ScreenState == ScreenEmergency && EmergencyCallState != ECIdle);
}

}  // namespace

bool CloseAllowed(UINT msg) {
  if (!LockShown) return true;
  DWORD from = GetMessageSenderProcessId();
  if (from == GetCurrentProcessId()) return true;
  DWORD agent = AgentProcess();
  if (agent && from == agent) return true;
  LogPrint(u"Locked: message 0x%X from pid %d ignored", msg, (int)from);
  return false;
}

bool TakesTheFrontBack() {
  if (!LockShown || !IsWindowVisible(LockWnd) || CallUnderWay()) return false;
  HWND front = GetForegroundWindow();
  DWORD pid = 0;
  if (front) GetWindowThreadProcessId(front, &pid);
  if (front && pid == GetCurrentProcessId()) return false;
  LogPrint(u"Locked: 0x%X took the front, taken back", (unsigned)(uintptr_t)front);
  return true;
}
