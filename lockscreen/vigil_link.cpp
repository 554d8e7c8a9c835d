// Messages to the agent and the programs the lock screen nudges (vigil_link.h). Window
// thread; changes NoticeAlpha, NotifyIconAlpha, PhoneAppWnd.
#include "vigil_link.h"

#include "lock_globals.h"

BOOL PostToVigil(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND agent = FindWindowW(kVigil2Class, kVigil2Title);
  if (!agent) return FALSE;
  return PostMessageW(agent, msg, wParam, lParam);
}

LRESULT SendToVigil(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND agent = FindWindowW(kVigil2Class, kVigil2Title);
  if (!agent) return 0;
  return SendMessageW(agent, msg, wParam, lParam);
}

void RequestAgentState() { PostToVigil(WM_RequestStates, (WPARAM)sysWidth, (LPARAM)sysHeight); }

void UpdateNotifyFlags() {
  for (int kind = 0; kind < UnreadKindCount; kind++) {
    bool shown = UnreadCount[kind] != 0;
    NoticeAlpha[kind] = shown ? 22 : 0;
    NotifyIconAlpha[kind] = shown ? 32 : 0;
  }
}

bool SendDialKey(UINT vk) {
  if (EmergencyCallState == ECConnected) {
    WCHAR ch = vk == 0x77 ? u'*' : vk == 0x78 ? u'#' : (WCHAR)vk;
    if (!PhoneAppWnd || !IsWindow(PhoneAppWnd)) PhoneAppWnd = FindWindowW(kPhoneAppClass, nullptr);
    if (!PhoneAppWnd) return false;
    PostMessageW(PhoneAppWnd, WM_CPROG_DIALKEY, (WPARAM)ch, 0);
    return true;
  }
  PostToVigil(WM_DTMFTone, (WPARAM)vk, 0);
  return true;
}

BOOL PostToMuzo(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND player = FindWindowW(kMuzoClass, kMuzoTitle);
  if (!player) return FALSE;
  return PostMessageW(player, msg, wParam, lParam);
}

LRESULT SendToMuzo(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND player = FindWindowW(kMuzoClass, kMuzoTitle);
  if (!player) return 0;
  return SendMessageW(player, msg, wParam, lParam);
}
