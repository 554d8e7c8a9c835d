// Subclassing a window of another program. The subclassing side: SetWindowLongW with
// GWL_WNDPROC puts this program's procedure in front of the window's own (the device keeps
// the chain); its messages then come here, to the callback thread, and CallWindowProcW
// with the old procedure passes them on down the chain. The owning side: a window that
// another program subclassed sends each message there before its own procedure runs.
// Any thread; the slots are guarded by ce::WaitLock.
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "user/user_internal.h"

namespace user {
namespace {

// One subclass this program put on a window of another program. The "old procedure"
// that SetWindowLongW hands back is the address of its slot: CallWindowProcW with it
// passes a message on below this subclass, SetWindowLongW with it takes the subclass off.
struct Slot {
  bool used = false;
  HWND hwnd = nullptr;
  uint32_t entry = 0;  // the device's name for this subclass: unique in the program
  WNDPROC proc = nullptr;
};
constexpr int kSlots = 64;
Slot g_slots[kSlots];
uint32_t g_nextEntry = 1;

Slot* SlotOfToken(WNDPROC proc) {
  uintptr_t at = reinterpret_cast<uintptr_t>(proc), base = reinterpret_cast<uintptr_t>(&g_slots[0]);
  if (at < base || at >= base + sizeof g_slots || (at - base) % sizeof(Slot)) return nullptr;
  return &g_slots[(at - base) / sizeof(Slot)];
}

WNDPROC TokenOf(Slot* s) { return reinterpret_cast<WNDPROC>(reinterpret_cast<uintptr_t>(s)); }

void Answer(uint32_t callId, bool handled, LRESULT result) {
  wire::Writer w;
  w.u32(callId).u8(handled).i64(result);
  wire::Send(wire::OpWinSubclassDone, w);
}

// The device asks for one of this program's subclass procedures (entry set) or for the
// window's own procedure below every subclass (entry 0).
struct SubclassCall : DeviceCall {
  uint32_t callId = 0, entry = 0;
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  bool handled = true;
  LRESULT Run() override {
    if (!entry) return CallOwnProc(hwnd, msg, wp, lp);
    WNDPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lk(ce::WaitLock());
      for (Slot& s : g_slots)
        if (s.used && s.entry == entry) proc = s.proc;
    }
    // Taken off while the message travelled: the device passes it on below.
    if (!proc) {
      handled = false;
      return 0;
    }
    return proc(hwnd, msg, wp, lp);
  }
  void Done(LRESULT result) override { Answer(callId, handled, result); }
};

bool ReadHandled(const std::vector<uint8_t>& reply, LRESULT* result) {
  wire::Reader r(reply);
  bool handled = r.u8() != 0;
  *result = (LRESULT)r.i64();
  return handled && !r.failed();
}

}  // namespace

void OnPushSubclassCall(uint16_t, uint32_t, wire::Reader& r) {
  auto call = std::make_shared<SubclassCall>();
  call->callId = r.u32();
  call->hwnd = (HWND)(uintptr_t)r.u64();
  call->msg = r.u32();
  call->wp = (WPARAM)r.u64();
  call->lp = (LPARAM)r.i64();
  call->entry = r.u32();
  if (r.failed()) return;
  if (call->entry) {
    DWORD tid = CallbackThread();
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    QueueCall(tid, call);
    return;
  }
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  if (LocalWindow* w = FindLocal(call->hwnd)) {
    QueueCall(w->tid, call);
    return;
  }
  Answer(call->callId, false, 0);  // the window is gone here
}

void OnPushSubclassed(uint16_t, uint32_t, wire::Reader& r) {
  HWND hwnd = (HWND)(uintptr_t)r.u64();
  bool on = r.u8() != 0;
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  if (LocalWindow* w = FindLocal(hwnd)) w->subclassedElsewhere = on;
}

bool ForwardToSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  wire::Writer w;
  w.u64((uintptr_t)hwnd).u32(msg).u64(wp).i64(lp);
  uint32_t id = wire::Begin(wire::OpWinSubclassCall, w);
  std::vector<uint8_t> reply;
  if (!id || !AwaitReply(id, reply)) return false;
  return ReadHandled(reply, result);
}

LONG_PTR SetForeignWndProc(HWND hwnd, WNDPROC proc) {
  EnsureInit();
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Slot* slot = nullptr;
  uint32_t action = 1;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    Slot* own = SlotOfToken(proc);
    if (own && own->used && own->hwnd == hwnd) {
      slot = own;
      action = 2;
    } else {
      for (Slot& s : g_slots) {
        if (!s.used) {
          slot = &s;
          break;
        }
      }
      if (!slot) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
      }
      // Taken now, so the device's first call for it finds the procedure.
      *slot = Slot{true, hwnd, g_nextEntry++, proc};
    }
  }
  if (action == 1) CallbackThread();
  wire::Writer w;
  w.u64((uintptr_t)hwnd).u32(action).u32(slot->entry);
  std::vector<uint8_t> reply;
  DWORD err = wire::Call(wire::OpWinSubclass, w, reply) ? wire::Reader(reply).u32() : ERROR_DEVICE_NOT_CONNECTED;
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  if (action == 2) {
    // Off on the device or not, this program forgets the subclass and returns its procedure.
    slot->used = false;
    SetLastError(err);
    return (LONG_PTR)slot->proc;
  }
  if (err) {
    slot->used = false;
    SetLastError(err);
    return 0;
  }
  SetLastError(0);
  return (LONG_PTR)TokenOf(slot);
}

}  // namespace user

using namespace user;

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  uint32_t entry = 0;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (Slot* s = SlotOfToken(proc)) entry = s->entry;
  }
  if (!entry) return proc ? proc(hwnd, msg, wParam, lParam) : 0;
  // The procedure below one of this program's subclasses of another program's window.
  wire::Writer w;
  w.u64((uintptr_t)hwnd).u32(entry).u32(msg).u64(wParam).i64(lParam);
  uint32_t id = wire::Begin(wire::OpWinSubclassBelow, w);
  std::vector<uint8_t> reply;
  LRESULT result = 0;
  if (!id || !AwaitReply(id, reply)) return 0;
  ReadHandled(reply, &result);
  return result;
}
