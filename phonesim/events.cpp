// Named events shared by the device's programs, and the waits of programs on objects
// that live here (named events, processes). A waiter registers; a set or pulse releases
// the waiters registered at that moment, so a pulse with nobody waiting is lost.
#include <deque>
#include <map>

#include "ce.h"
#include "ipc/ops_core.h"
#include "server_internal.h"

namespace sim {
namespace {

// A waitId is matched only together with its client, so two programs may use the same number.
struct Waiter {
  Client* c;
  uint32_t waitId;
};

struct NamedEvent {
  std::u16string name;
  // A manual event stays set until it is reset or pulsed and releases every waiter; the other kind
  // releases one waiter per set.
  bool manual = false;
  bool state = false;
  // Served from the front, oldest first. OnWaitAdd queues a waiter only while state is false.
  std::deque<Waiter> waiters;
};

std::map<uint64_t, NamedEvent> g_events;
std::map<std::u16string, uint64_t> g_byName;
// Starts at 1 because OnOpen answers id 0 for a refused request.
uint64_t g_nextEvent = 1;
std::map<uint32_t, std::deque<Waiter>> g_procWaiters;

// Callers take the waiter out of its queue first, so one wait is not fired twice.
void Fire(const Waiter& w, uint8_t reason) {
  wire::Writer p;
  p.u32(w.waitId).u8(reason);
  PushToClient(w.c, wire::OpPushWaitFired, p);
}

// For an automatic event, a released waiter uses up the set and state stays false; only a set with
// nobody waiting is stored. With two waiters, the first set frees the older, the second frees the
// other, and a third leaves state true for the next wait.
void Set(NamedEvent& e) {
  if (e.manual) {
    e.state = true;
    std::deque<Waiter> all;
    all.swap(e.waiters);
    for (auto& w : all) Fire(w, wire::FireSet);
  } else if (!e.waiters.empty()) {
    Waiter w = e.waiters.front();
    e.waiters.pop_front();
    Fire(w, wire::FireSet);
  } else {
    e.state = true;
  }
}

// Releases the same waiters as Set, but ends with state false in every case, so later waits find
// nothing stored.
void Pulse(NamedEvent& e) {
  if (e.manual) {
    std::deque<Waiter> all;
    all.swap(e.waiters);
    for (auto& w : all) Fire(w, wire::FirePulse);
  } else if (!e.waiters.empty()) {
    Waiter w = e.waiters.front();
    e.waiters.pop_front();
    Fire(w, wire::FirePulse);
  }
  e.state = false;
}

// A known name returns its existing id with a 1 behind it, and the requested kind and initial
// state are ignored; a new event answers with 0 there.
void OnOpen(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  std::u16string name = q.text();
  bool manual = q.u8(), initial = q.u8();
  if (name.empty() || q.failed()) {
    reply.u64(0).u8(0);
    return;
  }
  auto it = g_byName.find(name);
  if (it != g_byName.end()) {
    reply.u64(it->second).u8(1);
    return;
  }
  uint64_t id = g_nextEvent++;
  NamedEvent& e = g_events[id];
  e.name = name;
  e.manual = manual;
  e.state = initial;
  g_byName[name] = id;
  reply.u64(id).u8(0);
}

void OnModify(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t id = q.u64();
  uint32_t func = q.u32();
  auto it = g_events.find(id);
  if (it == g_events.end()) {
    reply.u8(0);
    return;
  }
  NamedEvent& e = it->second;
  // Any func other than set or pulse resets the event.
  if (func == EVENT_SET)
    Set(e);
  else if (func == EVENT_PULSE)
    Pulse(e);
  else
    e.state = false;
  reply.u8(1);
}

// Answers three bytes: whether the wait is over already, the reason, and whether the object
// exists. When the first is 0, the client is queued and the result comes later through Fire.
void OnWaitAdd(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t kind = q.u32();
  uint64_t id = q.u64();
  uint32_t waitId = q.u32();
  if (kind == wire::RemoteEvent) {
    auto it = g_events.find(id);
    if (it == g_events.end()) {
      reply.u8(1).u8(wire::FireGone).u8(0);
      return;
    }
    NamedEvent& e = it->second;
    if (e.state) {
      // This wait uses up the stored set of an automatic event; a manual one stays set for others.
      if (!e.manual) e.state = false;
      reply.u8(1).u8(wire::FireSet).u8(1);
      return;
    }
    e.waiters.push_back(Waiter{&from, waitId});
    reply.u8(0).u8(0).u8(1);
    return;
  }
  if (kind == wire::RemoteProcess) {
    uint32_t pid = (uint32_t)id;
    if (!ProcessKnown(pid)) {
      reply.u8(1).u8(wire::FireGone).u8(0);
      return;
    }
    // An ended process has to be answered at once: its FireProcessWaits may have run already, and
    // a waiter queued now would then not be released.
    if (!ProcessAlive(pid, nullptr)) {
      reply.u8(1).u8(wire::FireExit).u8(1);
      return;
    }
    g_procWaiters[pid].push_back(Waiter{&from, waitId});
    reply.u8(0).u8(0).u8(1);
    return;
  }
  reply.u8(1).u8(wire::FireGone).u8(0);
}

// Returns right after the erase, since the loop's iterator is no longer valid then.
template <class M>
bool RemoveWaiter(M& lists, Client* c, uint32_t waitId) {
  for (auto& [k, list] : lists) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->c == c && it->waitId == waitId) {
        list.erase(it);
        return true;
      }
    }
  }
  return false;
}

// Not found means it fired already: the fire record went out before this reply.
void OnWaitCancel(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t waitId = q.u32();
  for (auto& [id, e] : g_events) {
    for (auto it = e.waiters.begin(); it != e.waiters.end(); ++it) {
      if (it->c == &from && it->waitId == waitId) {
        e.waiters.erase(it);
        reply.u8(0).u8(0);
        return;
      }
    }
  }
  RemoveWaiter(g_procWaiters, &from, waitId);
  reply.u8(0).u8(0);
}

// Gives back a set that a wait used up: it goes to the next waiter or is stored in state. Manual
// events need no refund because a wait takes nothing from them.
void OnRefund(Client&, uint32_t, wire::Reader& q, wire::Writer&) {
  uint32_t kind = q.u32();
  uint64_t id = q.u64();
  auto it = g_events.find(id);
  if (kind == wire::RemoteEvent && it != g_events.end() && !it->second.manual) Set(it->second);
}

// Both kinds of queue hold Client pointers, so each entry of the departing client has to leave
// them.
void OnGone(Client& c) {
  for (auto& [id, e] : g_events)
    for (auto it = e.waiters.begin(); it != e.waiters.end();) it = it->c == &c ? e.waiters.erase(it) : it + 1;
  for (auto& [pid, list] : g_procWaiters)
    for (auto it = list.begin(); it != list.end();) it = it->c == &c ? list.erase(it) : it + 1;
}
ClientGone g_gone(OnGone);

struct Ops {
  Ops() {
    using enum Field;
    RegisterOp(wire::OpEventOpen, OnOpen, {Text, U8, U8});
    RegisterOp(wire::OpEventModify, OnModify, {U64, U32});
    RegisterOp(wire::OpWaitAdd, OnWaitAdd, {U32, U64, U32});
    RegisterOp(wire::OpWaitCancel, OnWaitCancel, {U32});
    RegisterOp(wire::OpWaitRefund, OnRefund, {U32, U64});
  }
} g_ops;

}  // namespace

// Leaves an event of that name as it is, including its kind; a new one starts unset.
void CreateDaemonEvent(const std::u16string& name, bool manual) {
  if (g_byName.count(name)) return;
  uint64_t id = g_nextEvent++;
  NamedEvent& e = g_events[id];
  e.name = name;
  e.manual = manual;
  g_byName[name] = id;
}

// Reads and clears in one step, for manual events too, so one set is reported once. An unknown
// name gives false and is not created.
bool TakeDaemonEvent(const std::u16string& name) {
  auto it = g_byName.find(name);
  if (it == g_byName.end()) return false;
  NamedEvent& e = g_events[it->second];
  const bool was = e.state;
  e.state = false;
  return was;
}

void SetNamedEvent(const std::u16string& name) {
  // Nobody made it yet: it is made as the programs of the suite make theirs, manual reset.
  CreateDaemonEvent(name, true);
  Set(g_events[g_byName[name]]);
}

// The queue is moved out and its entry erased before anything is fired, so each waiter hears of
// the exit once and the map keeps no entry for the ended pid.
void FireProcessWaits(uint32_t pid) {
  auto it = g_procWaiters.find(pid);
  if (it == g_procWaiters.end()) return;
  std::deque<Waiter> all;
  all.swap(it->second);
  g_procWaiters.erase(it);
  for (auto& w : all)
    if (ClientAlive(w.c)) Fire(w, wire::FireExit);
}

}  // namespace sim
