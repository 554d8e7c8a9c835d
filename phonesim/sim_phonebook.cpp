// The SIM card's phonebook: places 1..capacity, some of them filled. `phonesim ctl sim add
// INDEX NAME NUMBER` fills a place (a SIM is larger when the index needs it) and `sim del
// INDEX` empties one; programs that watch hear of each with SIM_NOTIFY_PBE_STORED or
// SIM_NOTIFY_PBE_DELETED.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ce.h"
#include "server.h"
#include "tapi/tapi_wire.h"

namespace sim {

namespace {

// Keeps the phonebook in memory as a map from place number to entry. Programs ask for the counts
// or read one place over the wire, while the ctl verb is forwarded to OnCtl, which changes the map
// and then calls Notify to push the change to the watching clients. The watchers are raw client
// pointers, added and removed by OnWatch and dropped by OnClientGone when a client leaves. Init
// starts again with no entries, no watchers and the default capacity.
constexpr uint32_t kDefaultCapacity = 250;
constexpr uint32_t kMaxCapacity = 1000;

struct SimEntry {
  std::u16string name, number;
};

struct SimGlobals {
  std::map<uint32_t, SimEntry> entries;
  uint32_t capacity = kDefaultCapacity;
  // Not owned. A client is in here at most once, and must be out before it is destroyed, or Notify
  // would push to a dead pointer.
  std::vector<Client*> watchers;
};
SimGlobals g;

// Call it after the map has changed, so that a watcher which reads the place back finds the new
// state.
void Notify(uint32_t code, uint32_t index) {
  wire::Writer w;
  w.u32(code).u32(index);
  for (Client* c : g.watchers) PushToClient(c, wire::OpPushSimNotify, w);
}

void OnStatus(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t location = req.u32();
  // Another storage is no error: it reports success with nothing used and no room.
  if (location != SIM_PBSTORAGE_SIM) {
    reply.i32(S_OK).u32(0).u32(0);
    return;
  }
  // Used counts the filled places, not the highest one: with places 3 and 300 filled the reply is
  // 2 used of 300.
  reply.i32(S_OK).u32((uint32_t)g.entries.size()).u32(g.capacity);
}

void OnRead(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t location = req.u32(), index = req.u32();
  // Outside 1..capacity is an invalid index, while an empty place within it is "not found" below.
  // Both send two empty texts, so the reply keeps one shape.
  if (location != SIM_PBSTORAGE_SIM || index < 1 || index > g.capacity) {
    reply.i32(SIM_E_INVALIDINDEX).text(u"").text(u"");
    return;
  }
  auto it = g.entries.find(index);
  if (it == g.entries.end()) {
    reply.i32(SIM_E_NOTFOUND).text(u"").text(u"");
    return;
  }
  // The number goes before the name, the reverse of SimEntry's order.
  reply.i32(S_OK).text(it->second.number).text(it->second.name);
}

void OnWatch(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  bool on = req.u8() != 0;
  auto it = std::find(g.watchers.begin(), g.watchers.end(), &from);
  if (on && it == g.watchers.end()) g.watchers.push_back(&from);
  if (!on && it != g.watchers.end()) g.watchers.erase(it);
  reply.u8(1);
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  auto fail = [&](const std::string& text) { reply.i32(2).str8(text + "\n"); };
  if (a.size() >= 3 && (a[1] == "add" || a[1] == "del")) {
    char* end = nullptr;
    unsigned long index = strtoul(a[2].c_str(), &end, 10);
    // "12x" fails on the leftover text; an empty INDEX parses as 0 and fails the range.
    if (*end || index < 1 || index > kMaxCapacity) return fail("sim: INDEX must be 1.." + std::to_string(kMaxCapacity));
    if (a[1] == "add") {
      if (a.size() != 5) return fail("usage: sim add INDEX NAME NUMBER");
      // Capacity grows but a delete never shrinks it: adding at 300 turns 250 into 300. A filled
      // place is simply overwritten.
      g.capacity = std::max(g.capacity, (uint32_t)index);
      g.entries[(uint32_t)index] = SimEntry{Utf8ToUtf16(a[3]), Utf8ToUtf16(a[4])};
      LogEvent("sim entry %lu stored name=\"%s\" number=\"%s\"", index, a[3].c_str(), a[4].c_str());
      Notify(SIM_NOTIFY_PBE_STORED, (uint32_t)index);
    } else {
      // erase returns 0 for an empty place, so nothing is logged or pushed for it.
      if (!g.entries.erase((uint32_t)index)) return fail("sim: no entry " + a[2]);
      LogEvent("sim entry %lu deleted", index);
      Notify(SIM_NOTIFY_PBE_DELETED, (uint32_t)index);
    }
    reply.i32(0).str8("");
    return;
  }
  if (a.size() == 2 && a[1] == "list") {
    std::string out;
    for (auto& [i, e] : g.entries)
      out += std::to_string(i) + "\t" + Utf16ToUtf8(e.name) + "\t" + Utf16ToUtf8(e.number) + "\n";
    reply.i32(0).str8(out);
    return;
  }
  fail("usage: sim add INDEX NAME NUMBER | sim del INDEX | sim list");
}

void OnClientGone(Client& c) {
  auto it = std::find(g.watchers.begin(), g.watchers.end(), &c);
  if (it != g.watchers.end()) g.watchers.erase(it);
}

void Init(const std::string&) {
  g = SimGlobals();
  using enum Field;
  RegisterOp(wire::OpSimStatus, OnStatus, {U32});
  RegisterOp(wire::OpSimRead, OnRead, {U32, U32});
  RegisterOp(wire::OpSimWatch, OnWatch, {U8});
  RegisterOp(wire::OpSimCtl, OnCtl, {Words});
}

Module simModule("sim", Init);
ClientGone simGone(OnClientGone);

int CtlSim(int argc, char** argv) {
  return ForwardCtlArgs(wire::OpSimCtl, argc, argv);
}

CtlCommand simVerb("sim", "sim add INDEX NAME NUMBER | sim del INDEX | sim list", CtlSim);

}  // namespace

}  // namespace sim
