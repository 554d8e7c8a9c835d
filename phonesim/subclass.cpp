// Subclasses of a window by other programs than its owner: the chain of each window,
// newest on top, and the calls that walk it. The owner's program sends a message of a
// subclassed window here (WinSubclassCall) instead of running its procedure; the top
// subclass's program runs its procedure and answers, or passes the message on below
// (WinSubclassBelow), down to the owner's own procedure. A program that ends takes its
// subclasses with it, and a call it had not answered goes on below. Loop thread only.
#include <map>
#include <vector>

#include "ce.h"
#include "ipc/ops_core.h"
#include "server_internal.h"

namespace sim {
namespace {

struct Entry {
  Client* c;
  uint32_t id;   // the subclassing program's own name for it
  uint64_t seq;  // the device's order: higher is newer, nearer the top
};
std::map<uint64_t, std::vector<Entry>> g_chains;  // hwnd -> entries, bottom first
uint64_t g_nextSeq = 1;

// A message on its way down a chain. `seq` is the entry it was given to, 0 for the
// owner's own procedure.
struct Call {
  Client* from;
  uint64_t fromSerial;
  uint32_t reqId;
  bool ownerAsked;  // the owner's WinSubclassCall, which runs its own procedure itself
  uint64_t hwnd;
  uint32_t msg;
  uint64_t wp;
  int64_t lp;
  uint64_t seq;
  Client* to;
};
std::map<uint32_t, Call> g_calls;
uint32_t g_nextCall = 1;

std::string Hwnd(uint64_t hwnd) {
  char buf[24];
  snprintf(buf, sizeof buf, "0x%llX", (unsigned long long)hwnd);
  return buf;
}

void Subclassed(uint64_t hwnd, bool on) {
  if (Client* owner = WindowOwner(hwnd)) {
    wire::Writer p;
    p.u64(hwnd).u8(on);
    PushToClient(owner, wire::OpPushSubclassed, p);
  }
}

void Answer(const Call& c, bool handled, int64_t result) {
  if (!ClientAlive(c.from) || c.from->serial != c.fromSerial) return;
  wire::Writer r;
  r.u8(handled).i64(result);
  SendReply(c.from, c.reqId, r);
}

// Gives the message to the newest subclass below `below` (UINT64_MAX: the top), else to
// the owner's own procedure. False when nothing is left to run it for this caller: the
// owner then runs its procedure itself, a subclass's CallWindowProcW gets 0.
bool Route(Call c, uint64_t below) {
  Client* owner = WindowOwner(c.hwnd);
  if (!owner || !ClientAlive(owner)) return false;
  const Entry* next = nullptr;
  auto chain = g_chains.find(c.hwnd);
  if (chain != g_chains.end())
    for (const Entry& e : chain->second)
      if (e.seq < below && ClientAlive(e.c)) next = &e;
  uint32_t entryId = 0;
  if (next) {
    c.seq = next->seq;
    c.to = next->c;
    entryId = next->id;
  } else {
    if (c.ownerAsked) return false;
    c.seq = 0;
    c.to = owner;
  }
  uint32_t id = g_nextCall++;
  if (!g_nextCall) g_nextCall = 1;
  g_calls[id] = c;
  wire::Writer p;
  p.u32(id).u64(c.hwnd).u32(c.msg).u64(c.wp).i64(c.lp).u32(entryId);
  PushToClient(c.to, wire::OpPushSubclassCall, p);
  return true;
}

// The call was not run where it went (that subclass is gone): on below, or back.
void PassOn(const Call& c) {
  if (c.seq && Route(c, c.seq)) return;
  Answer(c, false, 0);
}

Call NewCall(Client& from, uint32_t reqId, bool ownerAsked, wire::Reader& q, uint64_t hwnd) {
  Call c{&from, from.serial, reqId, ownerAsked, hwnd, 0, 0, 0, 0, nullptr};
  c.msg = q.u32();
  c.wp = q.u64();
  c.lp = q.i64();
  return c;
}

// hwnd action(1 on, 2 off) entry -> err
void OnSubclass(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  uint32_t action = q.u32(), id = q.u32();
  std::u16string cls;
  Client* owner = WindowOwner(hwnd, &cls);
  if (q.failed() || !id || (action != 1 && action != 2)) {
    reply.u32(ERROR_INVALID_PARAMETER);
    return;
  }
  if (!owner) {
    reply.u32(ERROR_INVALID_WINDOW_HANDLE);
    return;
  }
  std::vector<Entry>& chain = g_chains[hwnd];
  if (action == 1) {
    if (owner == &from) {  // a program subclasses its own windows itself
      reply.u32(ERROR_INVALID_PARAMETER);
      return;
    }
    chain.push_back(Entry{&from, id, g_nextSeq++});
    if (chain.size() == 1) Subclassed(hwnd, true);
    LogEvent("subclass %s %s by pid %u", Hwnd(hwnd).c_str(), Quote(cls).c_str(), ClientPid(from));
    reply.u32(0);
    return;
  }
  for (auto it = chain.begin(); it != chain.end(); ++it) {
    if (it->c == &from && it->id == id) {
      chain.erase(it);
      LogEvent("subclass %s %s taken off by pid %u", Hwnd(hwnd).c_str(), Quote(cls).c_str(), ClientPid(from));
      if (chain.empty()) {
        g_chains.erase(hwnd);
        Subclassed(hwnd, false);
      }
      reply.u32(0);
      return;
    }
  }
  if (chain.empty()) g_chains.erase(hwnd);
  reply.u32(ERROR_INVALID_PARAMETER);
}

// The owner's message: hwnd msg wp lp -> handled result
void OnSubclassCall(Client& from, uint32_t id, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  Call c = NewCall(from, id, true, q, hwnd);
  if (q.failed() || WindowOwner(hwnd) != &from || !Route(c, UINT64_MAX)) {
    reply.u8(0).i64(0);
    return;
  }
  DeferReply(from);
}

// CallWindowProcW below a subclass: hwnd entry msg wp lp -> handled result
void OnSubclassBelow(Client& from, uint32_t id, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  uint32_t entry = q.u32();
  Call c = NewCall(from, id, false, q, hwnd);
  // Below the caller's own subclass; one taken off meanwhile leaves only the owner.
  uint64_t below = 1;
  auto chain = g_chains.find(hwnd);
  if (chain != g_chains.end())
    for (const Entry& e : chain->second)
      if (e.c == &from && e.id == entry) below = e.seq;
  if (q.failed() || !Route(c, below)) {
    reply.u8(0).i64(0);
    return;
  }
  DeferReply(from);
}

// one-way: callId handled result
void OnSubclassDone(Client& from, uint32_t, wire::Reader& q, wire::Writer&) {
  uint32_t id = q.u32();
  bool handled = q.u8() != 0;
  int64_t result = q.i64();
  auto it = g_calls.find(id);
  if (q.failed() || it == g_calls.end() || it->second.to != &from) return;
  Call c = it->second;
  g_calls.erase(it);
  if (handled) Answer(c, true, result);
  else PassOn(c);
}

void OnClientGone(Client& gone) {
  for (auto it = g_chains.begin(); it != g_chains.end();) {
    std::vector<Entry>& chain = it->second;
    size_t before = chain.size();
    std::erase_if(chain, [&](const Entry& e) { return e.c == &gone; });
    if (chain.size() != before)
      LogEvent("subclass %s ended: pid %u ended", Hwnd(it->first).c_str(), ClientPid(gone));
    if (chain.empty()) {
      uint64_t hwnd = it->first;
      it = g_chains.erase(it);
      if (before) Subclassed(hwnd, false);
    } else {
      ++it;
    }
  }
  std::vector<Call> unanswered;
  for (auto it = g_calls.begin(); it != g_calls.end();) {
    if (it->second.to == &gone) unanswered.push_back(it->second);
    if (it->second.to == &gone || it->second.from == &gone) it = g_calls.erase(it);
    else ++it;
  }
  for (const Call& c : unanswered) PassOn(c);
}

ClientGone g_gone(OnClientGone);

struct Ops {
  Ops() {
    using enum Field;
    RegisterOp(wire::OpWinSubclass, OnSubclass, {U64, U32, U32});
    RegisterOp(wire::OpWinSubclassCall, OnSubclassCall, {U64, U32, U64, I64});
    RegisterOp(wire::OpWinSubclassBelow, OnSubclassBelow, {U64, U32, U32, U64, I64});
    RegisterOp(wire::OpWinSubclassDone, OnSubclassDone, {U32, U8, I64});
  }
} g_ops;

}  // namespace

void SubclassWindowGone(uint64_t hwnd) { g_chains.erase(hwnd); }

}  // namespace sim
