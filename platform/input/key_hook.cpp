// The low-level keyboard hook: SetWindowsHookExW(WH_KEYBOARD_LL) registers the hook with
// the device, which then asks it about every key event before any window sees it; the
// procedure runs on the program's callback thread and its answer goes back to the device.
// Any thread; the hook table is guarded by ce::WaitLock.
#include <mutex>

#include "display/hw_ops.h"
#include "ipc/client.h"
#include "user/user_internal.h"

namespace {

struct Hook {
  bool used = false;
  uint32_t id = 0;  // the device's name for it, unique in the program
  HOOKPROC proc = nullptr;
};
constexpr int kHooks = 8;
Hook g_hooks[kHooks];
uint32_t g_nextHook = 1;

// The handle is the hook's slot.
Hook* HookOf(HHOOK h) {
  for (Hook& k : g_hooks)
    if (h == reinterpret_cast<HHOOK>(&k) && k.used) return &k;
  return nullptr;
}

struct HookCall : user::DeviceCall {
  uint32_t callId = 0, hookId = 0;
  WPARAM wp = 0;
  KBDLLHOOKSTRUCT key{};
  LRESULT Run() override {
    HOOKPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lk(ce::WaitLock());
      for (Hook& k : g_hooks)
        if (k.used && k.id == hookId) proc = k.proc;
    }
    return proc ? proc(HC_ACTION, wp, (LPARAM)&key) : 0;
  }
  void Done(LRESULT result) override {
    wire::Writer w;
    w.u32(callId).i64(result);
    wire::Send(wire::OpInputHookDone, w);
  }
};

void OnPushKeyHook(uint16_t, uint32_t, wire::Reader& r) {
  auto call = std::make_shared<HookCall>();
  call->callId = r.u32();
  call->hookId = r.u32();
  call->key.vkCode = r.u32();
  call->key.scanCode = r.u32();
  call->key.flags = r.u32();
  call->key.time = r.u32();
  if (r.failed()) return;
  call->wp = (call->key.flags & LLKHF_UP) ? WM_KEYUP : WM_KEYDOWN;
  DWORD tid = user::CallbackThread();
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  user::QueueCall(tid, call);
}

bool SetOnDevice(bool on, uint32_t id) {
  wire::Writer w;
  w.u8(on).u32(id);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpInputHookSet, w, reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return false;
  }
  DWORD err = wire::Reader(reply).u32();
  if (err) SetLastError(err);
  return err == 0;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (idHook != WH_KEYBOARD_LL || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  static std::once_flag pushes;
  std::call_once(pushes, [] { wire::SetPushHandler(wire::OpPushKeyHook, OnPushKeyHook); });
  user::CallbackThread();
  Hook* slot = nullptr;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    for (Hook& k : g_hooks) {
      if (!k.used) {
        slot = &k;
        break;
      }
    }
    if (!slot) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    *slot = Hook{true, g_nextHook++, proc};
  }
  if (!SetOnDevice(true, slot->id)) {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    slot->used = false;
    return nullptr;
  }
  return reinterpret_cast<HHOOK>(slot);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  uint32_t id;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    Hook* k = HookOf(hook);
    if (!k) {
      SetLastError(ERROR_INVALID_HOOK_HANDLE);
      return FALSE;
    }
    id = k->id;
    k->used = false;
  }
  return SetOnDevice(false, id) ? TRUE : FALSE;
}

// The device goes on to the next hook by itself once this one returns 0.
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }
