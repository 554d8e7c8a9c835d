// The programs' low-level keyboard hooks. Every key goes to each hook in turn, newest
// first, before any window sees it; a non-zero answer swallows it, 0 passes it to the next
// hook and at last to the window (DeliverKey). Keys wait, in order, behind the one being
// asked about. A hook that does not answer within kAnswerMs of real time is passed over,
// for that key and the following ones, until it answers again. A program that ends takes
// its hook with it. Loop thread only.
#include <chrono>
#include <deque>
#include <map>
#include <vector>

#include "ceuser.h"
#include "display/hw_ops.h"
#include "input_route.h"
#include "server_internal.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerMs = std::chrono::milliseconds(2000);

struct Hook {
  Client* c;
  uint32_t id;   // the program's own name for it
  uint64_t seq;  // higher: newer, asked earlier
  bool late;     // passed over until it answers again
};
std::vector<Hook> g_hooks;
uint64_t g_nextSeq = 1;

// The keys not yet through the hooks, the first one being asked about.
std::deque<KeyEvent> g_keys;
struct Asking {
  bool on = false;
  uint32_t callId = 0;
  Client* c = nullptr;
  uint64_t seq = UINT64_MAX;  // the hook asked last about the first key
  Clock::time_point deadline;
};
Asking g_ask;
std::map<uint32_t, Client*> g_lateCalls;  // calls that timed out, so a late answer is known
uint32_t g_nextCall = 1;

const char* UpDown(const KeyEvent& k) { return k.up ? "up" : "down"; }

Hook* Find(Client* c, uint32_t id) {
  for (Hook& h : g_hooks)
    if (h.c == c && h.id == id) return &h;
  return nullptr;
}

// Asks the next hook about the first key, or lets keys through until one is asked.
void Pump() {
  while (!g_ask.on && !g_keys.empty()) {
    const KeyEvent& key = g_keys.front();
    Hook* next = nullptr;
    for (Hook& h : g_hooks)
      if (h.seq < g_ask.seq && !h.late && ClientAlive(h.c) && (!next || h.seq > next->seq)) next = &h;
    if (!next) {
      KeyEvent k = key;
      g_keys.pop_front();
      g_ask.seq = UINT64_MAX;
      DeliverKey(k);
      continue;
    }
    g_ask.on = true;
    g_ask.callId = g_nextCall++;
    if (!g_nextCall) g_nextCall = 1;
    g_ask.c = next->c;
    g_ask.seq = next->seq;
    g_ask.deadline = Clock::now() + kAnswerMs;
    wire::Writer p;
    p.u32(g_ask.callId).u32(next->id).u32(key.vk).u32(0).u32(key.up ? LLKHF_UP : 0).u32(DeviceTick());
    PushToClient(next->c, wire::OpPushKeyHook, p);
  }
}

bool TakeKey(const KeyEvent& key) {
  if (g_hooks.empty() && g_keys.empty()) return false;
  g_keys.push_back(key);
  Pump();
  return true;
}

// on hookId -> err
void OnHookSet(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  bool on = q.u8() != 0;
  uint32_t id = q.u32();
  if (q.failed() || !id) {
    reply.u32(ERROR_INVALID_PARAMETER);
    return;
  }
  if (on) {
    g_hooks.push_back(Hook{&from, id, g_nextSeq++, false});
    LogEvent("key hook set by pid %u", ClientPid(from));
    reply.u32(0);
    return;
  }
  Hook* h = Find(&from, id);
  if (!h) {
    reply.u32(ERROR_INVALID_HOOK_HANDLE);
    return;
  }
  bool asked = g_ask.on && g_ask.c == &from && g_ask.seq == h->seq;
  std::erase_if(g_hooks, [&](const Hook& k) { return k.c == &from && k.id == id; });
  LogEvent("key hook removed by pid %u", ClientPid(from));
  reply.u32(0);
  if (asked) {
    g_ask.on = false;  // the key goes on to the next hook
    Pump();
  }
}

// one-way: callId result
void OnHookDone(Client& from, uint32_t, wire::Reader& q, wire::Writer&) {
  uint32_t callId = q.u32();
  int64_t result = q.i64();
  if (q.failed()) return;
  if (!g_ask.on || callId != g_ask.callId || g_ask.c != &from) {
    auto late = g_lateCalls.find(callId);
    if (late != g_lateCalls.end() && late->second == &from) {
      for (Hook& h : g_hooks)
        if (h.c == &from) h.late = false;
      g_lateCalls.erase(late);
    }
    return;
  }
  g_ask.on = false;
  if (result != 0) {
    KeyEvent k = g_keys.front();
    g_keys.pop_front();
    g_ask.seq = UINT64_MAX;
    LogEvent("key 0x%02X %s swallowed by the hook of pid %u", k.vk, UpDown(k), ClientPid(from));
  }
  Pump();
}

void CheckLate() {
  if (!g_ask.on || Clock::now() < g_ask.deadline) return;
  for (Hook& h : g_hooks)
    if (h.c == g_ask.c && h.seq == g_ask.seq) h.late = true;
  LogEvent("key hook of pid %u did not answer in time", ClientPid(*g_ask.c));
  g_lateCalls[g_ask.callId] = g_ask.c;
  g_ask.on = false;
  Pump();
}

LoopTask g_late(CheckLate);

void OnClientGone(Client& c) {
  size_t before = g_hooks.size();
  std::erase_if(g_hooks, [&](const Hook& h) { return h.c == &c; });
  if (g_hooks.size() != before) LogEvent("key hook of pid %u ended with it", ClientPid(c));
  std::erase_if(g_lateCalls, [&](const auto& kv) { return kv.second == &c; });
  if (g_ask.on && g_ask.c == &c) {
    g_ask.on = false;
    Pump();
  }
}

ClientGone g_gone(OnClientGone);

void Init(const std::string&) {
  g_hooks.clear();
  g_keys.clear();
  g_ask = Asking();
  g_lateCalls.clear();
  using enum Field;
  RegisterOp(wire::OpInputHookSet, OnHookSet, {U8, U32});
  RegisterOp(wire::OpInputHookDone, OnHookDone, {U32, I64});
  SetKeyHook(TakeKey);
}

Module keyHookModule("key hook", Init);

}  // namespace
}  // namespace sim
