// Events and the waits on every kind of kernel object. Unnamed events live in the
// process; named ones in phonesim, so they are shared by name across programs.
#include <atomic>
#include <map>
#include <vector>

#include "cekernel.h"
#include "cestring.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "kernel/kobject.h"

namespace ce {
namespace {

// One thread waiting on a local event; a pulse releases exactly the waiters registered
// at that moment.
struct WaitRec {
  bool pulsed = false;
};

struct EventObj : KObject {
  bool manual = false;
  bool state = false;
  uint64_t remoteId = 0;  // a named event: the daemon's id
  std::vector<WaitRec*> waiters;
  bool Waitable() const override { return true; }
  bool Signaled() override { return state; }
  void Acquire() override {
    if (!manual) state = false;
  }
  uint32_t RemoteKind() const override { return remoteId ? (uint32_t)wire::RemoteEvent : 0u; }
  uint64_t RemoteId() const override { return remoteId; }
};

// Remote waits registered with the daemon: waitId -> fired reason (0 while waiting).
std::map<uint32_t, uint8_t>& RemoteFired() {
  static auto* m = new std::map<uint32_t, uint8_t>;
  return *m;
}
std::atomic<uint32_t> g_nextWaitId{1};
std::once_flag g_pushOnce;

// Without its device a wait on a device object can never end well: it fails.
void OnLost() {
  std::lock_guard<std::mutex> lk(WaitLock());
  for (auto& [id, reason] : RemoteFired())
    if (!reason) reason = wire::FireLost;
  WakeAll();
}

void OnWaitFired(uint16_t, uint32_t, wire::Reader& r) {
  uint32_t waitId = r.u32();
  uint8_t reason = r.u8();
  std::lock_guard<std::mutex> lk(WaitLock());
  auto it = RemoteFired().find(waitId);
  if (it != RemoteFired().end()) it->second = reason;
  WakeAll();
}

bool ModifyRemote(uint64_t id, DWORD func) {
  wire::Writer w;
  w.u64(id).u32(func);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpEventModify, w, reply)) return false;
  wire::Reader r(reply);
  return r.u8() != 0;
}

BOOL Modify(HANDLE h, DWORD func) {
  auto e = HandleAs<EventObj>(h);
  if (!e || func < EVENT_PULSE || func > EVENT_SET) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (e->remoteId) {
    if (!ModifyRemote(e->remoteId, func)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    return TRUE;
  }
  std::lock_guard<std::mutex> lk(WaitLock());
  switch (func) {
    case EVENT_SET:
      e->state = true;
      break;
    case EVENT_RESET:
      e->state = false;
      break;
    case EVENT_PULSE:
      if (e->manual) {
        for (WaitRec* w : e->waiters) w->pulsed = true;
      } else if (!e->waiters.empty()) {
        e->waiters.front()->pulsed = true;
      }
      e->state = false;
      break;
  }
  WakeAll();
  return TRUE;
}

struct Slot {
  std::shared_ptr<KObject> obj;
  EventObj* localEvent = nullptr;  // for pulse registration
  WaitRec rec;
  uint32_t waitId = 0;  // remote wait, once registered
  bool remote = false;
};

// Registers the remote waits not yet registered; true when one fired at once.
void RegisterRemote(std::vector<Slot>& slots) {
  std::call_once(g_pushOnce, [] {
    wire::SetPushHandler(wire::OpPushWaitFired, OnWaitFired);
    wire::AddLostHandler(OnLost);
  });
  for (Slot& s : slots) {
    if (!s.remote || s.waitId) continue;
    uint32_t id = g_nextWaitId.fetch_add(1);
    {
      std::lock_guard<std::mutex> lk(WaitLock());
      RemoteFired()[id] = 0;
    }
    s.waitId = id;
    wire::Writer w;
    w.u32(s.obj->RemoteKind()).u64(s.obj->RemoteId()).u32(id);
    std::vector<uint8_t> reply;
    uint8_t fired = wire::FireLost;
    if (wire::Call(wire::OpWaitAdd, w, reply)) {
      wire::Reader r(reply);
      uint8_t now = r.u8();
      uint8_t reason = r.u8();
      fired = now ? reason : 0;
    }
    std::lock_guard<std::mutex> lk(WaitLock());
    if (fired) RemoteFired()[id] = fired;
  }
}

// Withdraws a remote wait; returns the reason it fired meanwhile, or 0.
uint8_t CancelRemote(Slot& s) {
  if (!s.waitId) return 0;
  uint8_t fired = 0;
  {
    std::lock_guard<std::mutex> lk(WaitLock());
    fired = RemoteFired()[s.waitId];
  }
  if (!fired) {
    wire::Writer w;
    w.u32(s.waitId);
    std::vector<uint8_t> reply;
    if (wire::Call(wire::OpWaitCancel, w, reply)) {
      wire::Reader r(reply);
      if (r.u8()) fired = r.u8();
    }
  }
  std::lock_guard<std::mutex> lk(WaitLock());
  if (!fired) fired = RemoteFired()[s.waitId];
  RemoteFired().erase(s.waitId);
  s.waitId = 0;
  return fired;
}

// A signal that was taken from the daemon but not used goes back (an auto-reset event
// that was set stays set for the next waiter).
void Refund(Slot& s, uint8_t reason) {
  if (reason != wire::FireSet || s.obj->RemoteKind() != wire::RemoteEvent) return;
  wire::Writer w;
  w.u32(s.obj->RemoteKind()).u64(s.obj->RemoteId());
  wire::Send(wire::OpWaitRefund, w);
}

DWORD WaitAny(std::vector<Slot>& slots, uint64_t deadline) {
  bool anyRemote = false;
  for (Slot& s : slots) anyRemote |= s.remote;
  std::unique_lock<std::mutex> lk(WaitLock());
  for (Slot& s : slots)
    if (s.localEvent) s.localEvent->waiters.push_back(&s.rec);
  auto unregister = [&] {
    for (Slot& s : slots) {
      if (!s.localEvent) continue;
      auto& w = s.localEvent->waiters;
      for (size_t i = 0; i < w.size(); i++)
        if (w[i] == &s.rec) {
          w.erase(w.begin() + i);
          break;
        }
    }
  };
  if (anyRemote) {
    lk.unlock();
    RegisterRemote(slots);
    lk.lock();
  }
  for (;;) {
    int local = -1;
    for (size_t i = 0; i < slots.size(); i++) {
      Slot& s = slots[i];
      if (s.remote) {
        if (s.waitId && RemoteFired()[s.waitId]) {
          local = -2;
          break;
        }
      } else if (s.rec.pulsed || s.obj->Signaled()) {
        local = (int)i;
        break;
      }
    }
    bool timedOut = false;
    if (local == -1) {
      // An object may become signalled by time alone (a message queue's timer).
      uint64_t wake = deadline;
      for (Slot& s : slots)
        if (!s.remote) wake = std::min(wake, s.obj->NextDue());
      if (WaitStep(lk, wake) || wake < deadline) continue;
      timedOut = true;
    }
    if (!anyRemote) {
      unregister();
      if (timedOut) return WAIT_TIMEOUT;
      Slot& s = slots[local];
      if (!s.rec.pulsed) s.obj->Acquire();
      return WAIT_OBJECT_0 + (DWORD)local;
    }
    // Remote waits are withdrawn first; a remote that fired meanwhile wins, and the local
    // object is then left untouched.
    lk.unlock();
    std::vector<uint8_t> reasons(slots.size(), 0);
    for (size_t i = 0; i < slots.size(); i++)
      if (slots[i].remote) reasons[i] = CancelRemote(slots[i]);
    lk.lock();
    int winner = -1;
    for (size_t i = 0; i < slots.size(); i++) {
      Slot& s = slots[i];
      if (s.remote ? reasons[i] != 0 : (s.rec.pulsed || s.obj->Signaled())) {
        winner = (int)i;
        break;
      }
    }
    bool lost = false;
    for (size_t i = 0; i < slots.size(); i++) lost |= reasons[i] == wire::FireLost;
    if (lost) {
      unregister();
      lk.unlock();
      SetLastError(ERROR_DEVICE_NOT_CONNECTED);
      return WAIT_FAILED;
    }
    if (winner >= 0 || timedOut) {
      unregister();
      if (winner >= 0 && !slots[winner].remote && !slots[winner].rec.pulsed) slots[winner].obj->Acquire();
      lk.unlock();
      for (size_t i = 0; i < slots.size(); i++)
        if (slots[i].remote && reasons[i] && (int)i != winner) Refund(slots[i], reasons[i]);
      return winner >= 0 ? WAIT_OBJECT_0 + (DWORD)winner : WAIT_TIMEOUT;
    }
    // The local object was taken by another thread meanwhile: wait again.
    lk.unlock();
    RegisterRemote(slots);
    lk.lock();
  }
}

}  // namespace
}  // namespace ce

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  auto e = std::make_shared<ce::EventObj>();
  e->manual = manualReset != 0;
  e->state = initialState != 0;
  SetLastError(0);
  if (name && *name) {
    wire::Writer w;
    w.text(name).u8(manualReset ? 1 : 0).u8(initialState ? 1 : 0);
    std::vector<uint8_t> reply;
    if (!wire::Call(wire::OpEventOpen, w, reply)) {
      SetLastError(ERROR_DEVICE_NOT_CONNECTED);
      return nullptr;
    }
    wire::Reader r(reply);
    e->remoteId = r.u64();
    bool existed = r.u8() != 0;
    if (!e->remoteId) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    HANDLE h = ce::NewHandle(e);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
    return h;
  }
  return ce::NewHandle(e);
}

BOOL EventModify(HANDLE h, DWORD func) { return ce::Modify(h, func); }
BOOL SetEvent(HANDLE h) { return ce::Modify(h, EVENT_SET); }
BOOL ResetEvent(HANDLE h) { return ce::Modify(h, EVENT_RESET); }
BOOL PulseEvent(HANDLE h) { return ce::Modify(h, EVENT_PULSE); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<ce::Slot> slots(count);
  for (DWORD i = 0; i < count; i++) {
    slots[i].obj = ce::HandleObject(handles[i]);
    if (!slots[i].obj || !slots[i].obj->Waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    slots[i].remote = slots[i].obj->RemoteKind() != 0;
    if (!slots[i].remote) slots[i].localEvent = dynamic_cast<ce::EventObj*>(slots[i].obj.get());
  }
  uint64_t deadline = ce::DeadlineAfter(ms);
  if (!waitAll || count == 1) return ce::WaitAny(slots, deadline);
  // Wait for all: local objects are taken together once all are signalled; objects that
  // live in phonesim are waited for one after the other before that.
  for (ce::Slot& s : slots) {
    if (!s.remote) continue;
    std::vector<ce::Slot> one(1);
    one[0].obj = s.obj;
    one[0].remote = true;
    DWORD r = ce::WaitAny(one, deadline);
    if (r != WAIT_OBJECT_0) return r;
  }
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  auto all = [&] {
    for (ce::Slot& s : slots)
      if (!s.remote && !s.obj->Signaled()) return false;
    return true;
  };
  if (!ce::WaitUntil(lk, deadline, all)) return WAIT_TIMEOUT;
  for (ce::Slot& s : slots)
    if (!s.remote) s.obj->Acquire();
  return WAIT_OBJECT_0;
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) { return WaitForMultipleObjects(1, &h, FALSE, ms); }
