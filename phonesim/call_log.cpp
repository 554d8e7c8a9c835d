// The call log: one record per voice call of the simulated line once it has ended, and
// those `phonesim ctl calllog add` makes. Programs read it through the CE database
// interface (volume "pim.vol", database "clog.db"). A record has the properties
// 0x20040 (the call's UTC FILETIME), 0x40003 (flags: 1 outgoing, 2 connected; 0 is a
// missed call), 0x6001F (number), 0x7001F (name) and 0xA001F (the number's label); an
// empty text is left out.
//
//   phonesim ctl calllog add NUMBER [--missed] [--name TEXT]   -> the record's oid
#include <cstdio>
#include <string>
#include <vector>

#include "call_log.h"
#include "ce.h"
#include "cedb.h"
#include "mapi/messages_wire.h"
#include "pim_contacts.h"
#include "server.h"
#include "server_internal.h"

namespace sim {

namespace {

constexpr CEPROPID kPropTime = 0x20040, kPropFlags = 0x40003, kPropNumber = 0x6001F, kPropName = 0x7001F,
                   kPropLabel = 0xA001F;

struct CallRecord {
  uint32_t oid = 0;
  uint64_t time = 0;
  uint32_t flags = 0;
  std::u16string number, name, label;
};

struct CallLogGlobals {
  std::vector<CallRecord> records;
  uint32_t nextOid = 0x30001;
};
CallLogGlobals g;

void OnMount(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::u16string volume = req.text();
  if (!volume.empty() && volume[0] == u'\\') volume.erase(0, 1);
  reply.u8(!req.failed() && _wcsicmp(volume.c_str(), u"pim.vol") == 0 ? 1 : 0);
}

void PutText(wire::Writer& w, CEPROPID id, const std::u16string& text) {
  if (!text.empty()) w.u32(id).text(text);
}

void OnRead(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  reply.u32((uint32_t)g.records.size());
  for (const CallRecord& r : g.records) {
    uint32_t n = 2 + !r.number.empty() + !r.name.empty() + !r.label.empty();
    reply.u32(r.oid).u32(n).u32(kPropTime).u64(r.time).u32(kPropFlags).u32(r.flags);
    PutText(reply, kPropNumber, r.number);
    PutText(reply, kPropName, r.name);
    PutText(reply, kPropLabel, r.label);
  }
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  bool ok = a.size() >= 3 && a[1] == "add" && !a[2].empty();
  bool missed = false;
  std::string name;
  for (size_t i = 3; ok && i < a.size(); i++) {
    if (a[i] == "--missed") missed = true;
    else if (a[i] == "--name" && i + 1 < a.size()) name = a[++i];
    else ok = false;
  }
  if (!ok) {
    reply.i32(2).str8("usage: calllog add NUMBER [--missed] [--name TEXT]\n");
    return;
  }
  uint32_t oid = CallLogAdd(Utf8ToUtf16(a[2]), Utf8ToUtf16(name), missed ? 0 : kCallLogConnected);
  reply.i32(0).str8(std::to_string(oid) + "\n");
}

void Init(const std::string&) {
  g = CallLogGlobals();
  using enum Field;
  RegisterOp(wire::OpCallLogMount, OnMount, {Text});
  RegisterOp(wire::OpCallLogRead, OnRead, {});
  RegisterOp(wire::OpCallLogCtl, OnCtl, {Words});
}

Module callLogModule("call log", Init);

int CtlCallLog(int argc, char** argv) { return ForwardCtlArgs(wire::OpCallLogCtl, argc, argv); }

CtlCommand callLogVerb("calllog", "calllog add NUMBER [--missed] [--name TEXT]", CtlCallLog);

}  // namespace

uint32_t CallLogAdd(const std::u16string& number, const std::u16string& name, uint32_t flags) {
  CallRecord r;
  r.oid = g.nextOid++;
  r.time = DeviceUtcFileTime();
  r.flags = flags;
  r.number = number;
  r.name = name;
  std::u16string contact;
  if (!number.empty() && ContactNameForNumber(number, contact)) {
    r.label = u"Mobile";
    if (r.name.empty()) r.name = contact;
  }
  g.records.push_back(r);
  LogEvent("calllog add oid=%u number=%s name=%s flags=%u%s", r.oid, Quote(r.number).c_str(), Quote(r.name).c_str(),
           r.flags, (r.flags & (kCallLogOutgoing | kCallLogConnected)) ? "" : " missed");
  return r.oid;
}

}  // namespace sim
