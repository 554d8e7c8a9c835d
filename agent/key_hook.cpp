// The low-level keyboard hook, set and removed on the main thread through coredll.dll's
// entries; its procedure runs on the agent's callback thread for every key event, reads
// the state bytes without locks and may send WM_VolumeControl to the lock screen. Changes
// KeyHook, LastKey, KeySwallowPending and, when the hook cannot be set, NoKeyBoardHook.
#include "key_hook.h"

#include "agent_log.h"
#include "slide_link.h"

namespace {

constexpr DWORD kVolumeUp = 0x75, kVolumeDown = 0x76;

typedef HHOOK (*SetHookFn)(int, HOOKPROC, HINSTANCE, DWORD);
typedef BOOL (*UnhookFn)(HHOOK);
typedef LRESULT (*NextHookFn)(HHOOK, int, WPARAM, LPARAM);
NextHookFn g_nextHook = nullptr;  // kept for the hook procedure

LRESULT PassOn(int code, WPARAM wParam, LPARAM lParam) {
  return g_nextHook ? g_nextHook(KeyHook, code, wParam, lParam) : 0;
}

}  // namespace

KeyStep DecideKey(DWORD vk, const KeyFacts& f) {
  KeyStep s;
  s.lastKey = f.lastKey;
  s.swallowPending = f.swallowPending;
  if ((vk >= 0x26 && vk <= 0x28) || vk == 0xDF) return s;
  if (vk == kVolumeUp || vk == kVolumeDown) {
    if (!f.volumeControl || f.cameraRunning || (vk == kVolumeUp && f.lastKey == 0x5C)) return s;
    // The lock screen handles its own keys, and an open volume control takes them.
    if (f.volumeControlShown || f.slideInFront) return s;
    s.openVolumeControl = true;
    s.swallowPending = true;
    s.swallow = true;
    return s;
  }
  if (vk == 0xC8) {
    s.swallowPending = true;
    s.swallow = true;
    return s;
  }
  s.lastKey = vk;
  if (f.swallowPending) {
    s.swallowPending = false;
    s.swallow = true;
  }
  return s;
}

bool CameraIsRunning() {
  for (const WCHAR* cls : {u"camera", u"arcsoft_camera", u"fmradiomain", u"MITSCAMERA"})
    if (FindWindowW(cls, nullptr)) return true;
  return false;
}

LRESULT CALLBACK KeyHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0 || code != HC_ACTION || LCDOff || Incoming) return PassOn(code, wParam, lParam);
  DWORD vk = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam)->vkCode;
  AGENT_DEBUG(u"Key: 0x%0X", vk);
  KeyFacts f;
  f.volumeControl = agent::VolumeControl;
  f.volumeControlShown = VolumeControlShown;
  f.lastKey = LastKey;
  f.swallowPending = KeySwallowPending;
  if ((vk == kVolumeUp || vk == kVolumeDown) && f.volumeControl) {
    f.cameraRunning = CameraIsRunning();
    f.slideInFront = FindSlideWnd() && GetForegroundWindow() == SlideWnd;
  }
  KeyStep s = DecideKey(vk, f);
  LastKey = s.lastKey;
  KeySwallowPending = s.swallowPending;
  if (s.openVolumeControl) SendToSlide(WM_VolumeControl, 1);
  return s.swallow ? 1 : PassOn(code, wParam, lParam);
}

void SetKeyHook(int on) {
  if (agent::NoKeyBoardHook) return;
  HMODULE core = LoadLibraryW(u"coredll.dll");
  if (!core) return;
  auto set = reinterpret_cast<SetHookFn>(GetProcAddressW(core, u"SetWindowsHookExW"));
  auto unhook = reinterpret_cast<UnhookFn>(GetProcAddressW(core, u"UnhookWindowsHookEx"));
  g_nextHook = reinterpret_cast<NextHookFn>(GetProcAddressW(core, u"CallNextHookEx"));
  if (on) {
    if (KeyHook) AGENT_DEBUG(u"Already Key Hooked");
    else if (set) KeyHook = set(WH_KEYBOARD_LL, KeyHookProc, InstanceHandle, 0);
    if (!KeyHook) {
      LogPrint(u"Turn on Key Hook failed");
      MessageBoxW(nullptr, u"Cannot hook the keyboard. Some of the functions will be disabled.", u"Vigil2 Message",
                  MB_ICONINFORMATION);
      agent::NoKeyBoardHook = 1;  // in memory: no further attempts
    } else {
      AGENT_DEBUG(u"Turn on Key Hook");
    }
  } else if (KeyHook) {
    if (unhook && unhook(KeyHook)) {
      KeyHook = nullptr;
      AGENT_DEBUG(u"Turn off Key Hook");
    } else {
      LogPrint(u"Turn off Key Hook failed");
    }
  }
  FreeLibrary(core);
}
