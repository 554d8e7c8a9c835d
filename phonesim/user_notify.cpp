// The device's timed user notifications: each waits for its moment of the device's local
// time (looked at on every pass of the loop, so `ctl clock` moves fire them at once),
// then sets its named event ("\\.\Notifications\NamedEvents\NAME") or starts its program,
// and is gone. They belong to the device: a program that set one may end meanwhile.
// `ctl notify list`. Loop thread only.
#include <map>

#include "ce.h"
#include "notify/notify_wire.h"
#include "server_internal.h"

namespace sim {
namespace {

struct Notification {
  uint32_t type;
  int64_t at;  // local ms since 1970
  std::u16string app;
  std::u16string args;
  bool hasArgs;
};
std::map<uint32_t, Notification> g_notes;
uint32_t g_nextNote = 1;

const char16_t kNamedEvents[] = u"\\\\.\\Notifications\\NamedEvents\\";

std::string Id(uint32_t id) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%X", id);
  return buf;
}

// The event's name when the target is a named event, else "".
std::u16string EventName(const std::u16string& app) {
  std::u16string prefix = kNamedEvents;
  if (app.size() <= prefix.size()) return u"";
  for (size_t i = 0; i < prefix.size(); i++)
    if (WcharToLower(app[i]) != WcharToLower(prefix[i])) return u"";
  return app.substr(prefix.size());
}

void Fire(uint32_t id, const Notification& n) {
  std::u16string event = EventName(n.app);
  LogEvent("notify fired %s %s", Id(id).c_str(), Quote(n.app).c_str());
  if (!event.empty()) SetNamedEvent(event);
  else SpawnProgram(n.app, n.args);
}

void FireDue() {
  if (g_notes.empty()) return;
  int64_t now = DeviceLocalMs();
  std::vector<std::pair<uint32_t, Notification>> due;
  for (auto it = g_notes.begin(); it != g_notes.end();) {
    if (it->second.at <= now) {
      due.emplace_back(it->first, it->second);
      it = g_notes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [id, n] : due) Fire(id, n);
}

LoopTask g_fire(FireDue);

// handle(0 new) type localMs app args -> err handle
void OnSet(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t id = q.u32();
  Notification n;
  n.type = q.u32();
  n.at = q.i64();
  n.app = q.text();
  n.hasArgs = q.text(n.args);
  if (q.failed() || n.type != CNT_TIME || n.app.empty()) {
    reply.u32(ERROR_INVALID_PARAMETER).u32(0);
    return;
  }
  if (id && !g_notes.count(id)) {
    reply.u32(ERROR_INVALID_HANDLE).u32(0);
    return;
  }
  if (!id) {
    id = g_nextNote++;
    if (!g_nextNote) g_nextNote = 1;
  }
  g_notes[id] = n;
  LogEvent("notify set %s at %s %s (pid %u)", Id(id).c_str(), TimeText(n.at).c_str(), Quote(n.app).c_str(),
           ClientPid(from));
  reply.u32(0).u32(id);
}

void OnHandles(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  reply.u32((uint32_t)g_notes.size());
  for (auto& [id, n] : g_notes) reply.u32(id);
}

void OnGet(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  auto it = g_notes.find(q.u32());
  if (q.failed() || it == g_notes.end()) {
    reply.u8(0);
    return;
  }
  const Notification& n = it->second;
  reply.u8(1).u32(n.type).i64(n.at).text(n.app);
  if (n.hasArgs) reply.text(n.args);
  else reply.text((const WCHAR*)nullptr);
}

void OnClear(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t id = q.u32();
  bool ok = !q.failed() && g_notes.erase(id) != 0;
  if (ok) LogEvent("notify cleared %s (pid %u)", Id(id).c_str(), ClientPid(from));
  reply.u8(ok);
}

void OnCtl(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  std::vector<std::string> args = ReadCtlArgs(q);
  if (args.size() != 2 || args[1] != "list") {
    reply.i32(2).str8("usage: notify list\n");
    return;
  }
  std::string out;
  for (auto& [id, n] : g_notes)
    out += Id(id) + "\t" + TimeText(n.at) + "\t" + U8(n.app) + "\t" + U8(n.args) + "\n";
  reply.i32(0).str8(out);
}

int CtlNotify(int argc, char** argv) { return ForwardCtlArgs(wire::OpNotifyCtl, argc, argv); }

CtlCommand g_verb("notify", "notify list   (the timed user notifications)", CtlNotify);

void Init(const std::string&) {
  g_notes.clear();
  using enum Field;
  RegisterOp(wire::OpNotifySet, OnSet, {U32, U32, I64, Text, Text});
  RegisterOp(wire::OpNotifyHandles, OnHandles, {});
  RegisterOp(wire::OpNotifyGet, OnGet, {U32});
  RegisterOp(wire::OpNotifyClear, OnClear, {U32});
  RegisterOp(wire::OpNotifyCtl, OnCtl, {Words});
}

Module g_module("notify", Init);

}  // namespace
}  // namespace sim
