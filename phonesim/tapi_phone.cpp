// The TAPI phone device 0: the handset, the speaker and the headset with their hook-switch
// modes, volumes and gains, the programs' open phones, and `phonesim ctl phonedev`. Runs
// on the daemon's loop thread; its globals are `g` below.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ce.h"
#include "server.h"
#include "tapi/tapi_wire.h"

namespace sim {

namespace {

// Serves the phone-device requests of client programs from one shared state: three hook devices
// and a table of open handles, each tied to the client that opened it. A program opens device 0
// first, then passes the handle it got to the status, level and close requests, which refuse a
// handle that another client holds. The ctl verb forwards its words to a handler that moves the
// audio between devices or makes later opens fail. Init resets the state and registers the
// handlers, and a departing client's handles are dropped.
struct HookDevice {
  const char* name;
  DWORD id;  // PHONEHOOKSWITCHDEV_*
  DWORD mode;
  DWORD volume, gain;
};

struct OpenPhone {
  Client* owner;
  // Exactly PHONEPRIVILEGE_OWNER or PHONEPRIVILEGE_MONITOR, since OnOpen refuses other values, the
  // two combined included.
  DWORD privilege;
};

// The phone device's state (daemon loop thread only). The handset is in use (mic and
// speaker) until `ctl phonedev hook` moves the call's audio elsewhere.
struct PhoneGlobals {
  HookDevice devices[3] = {
      {"handset", PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHMODE_MICSPEAKER, 0x8000, 0x8000},
      {"speaker", PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHMODE_ONHOOK, 0x8000, 0x8000},
      {"headset", PHONEHOOKSWITCHDEV_HEADSET, PHONEHOOKSWITCHMODE_ONHOOK, 0x8000, 0x8000},
  };
  // Keyed by the handle given to the program. Entries hold a bare Client pointer, so OnClientGone
  // has to remove them when the client leaves.
  std::map<uint32_t, OpenPhone> open;
  // Counts up and takes no closed handle back, so a stale handle does not soon name somebody
  // else's open.
  uint32_t next = 0x7100;
  bool refuseOpen = false;
};
PhoneGlobals g;

HookDevice* DeviceById(DWORD id) {
  for (HookDevice& d : g.devices)
    if (d.id == id) return &d;
  return nullptr;
}

HookDevice* DeviceByName(const std::string& name) {
  for (HookDevice& d : g.devices)
    if (name == d.name) return &d;
  return nullptr;
}

// An unknown handle and another client's handle both give false, so callers answer the two alike.
bool Owns(Client& from, uint32_t phone) {
  auto it = g.open.find(phone);
  return it != g.open.end() && it->second.owner == &from;
}

void OnOpen(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t dev = req.u32();
  uint32_t privilege = req.u32();
  // The error replies still carry a zero handle, which keeps the reply at two fields whatever the
  // outcome.
  if (req.failed() || dev != 0) {
    reply.i32(PHONEERR_BADDEVICEID).u32(0);
    return;
  }
  if (privilege != PHONEPRIVILEGE_OWNER && privilege != PHONEPRIVILEGE_MONITOR) {
    reply.i32(PHONEERR_INVALPRIVILEGE).u32(0);
    return;
  }
  if (g.refuseOpen) {
    LogEvent("phonedev open refused (pid %u)", ClientPid(from));
    reply.i32(PHONEERR_RESOURCEUNAVAIL).u32(0);
    return;
  }
  uint32_t phone = g.next++;
  g.open[phone] = OpenPhone{&from, privilege};
  LogEvent("phonedev open 0x%X %s (pid %u)", phone, privilege == PHONEPRIVILEGE_OWNER ? "owner" : "monitor",
           ClientPid(from));
  reply.i32(0).u32(phone);
}

void OnClose(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t phone = req.u32();
  if (!Owns(from, phone)) {
    reply.i32(PHONEERR_INVALPHONEHANDLE);
    return;
  }
  g.open.erase(phone);
  LogEvent("phonedev close 0x%X (pid %u)", phone, ClientPid(from));
  reply.i32(0);
}

void OnStatus(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t phone = req.u32();
  if (!Owns(from, phone)) {
    reply.i32(PHONEERR_INVALPHONEHANDLE);
    return;
  }
  reply.i32(0);
  // No names are sent: the reader tells the devices apart by their order in the array, so
  // reordering it changes the reply's meaning.
  for (const HookDevice& d : g.devices) reply.u32(d.mode).u32(d.volume).u32(d.gain);
  uint32_t owners = 0, monitors = 0;
  // Counts the opens of all programs, the caller's own included.
  for (auto& [h, p] : g.open) (p.privilege == PHONEPRIVILEGE_OWNER ? owners : monitors)++;
  reply.u32(owners).u32(monitors);
}

void OnLevel(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t phone = req.u32();
  bool set = req.u8() != 0;
  bool gain = req.u8() != 0;
  uint32_t id = req.u32();
  uint32_t value = req.u32();
  if (req.failed() || !Owns(from, phone)) {
    reply.i32(PHONEERR_INVALPHONEHANDLE).u32(0);
    return;
  }
  HookDevice* d = DeviceById(id);
  if (!d) {
    reply.i32(PHONEERR_INVALHOOKSWITCHDEV).u32(0);
    return;
  }
  // A reference, so the assignment below changes the device itself and the final reply reads back
  // what is stored.
  DWORD& level = gain ? d->gain : d->volume;
  // A monitor may read a level; changing one takes an owner's handle.
  if (set) {
    if (set && g.open[phone].privilege != PHONEPRIVILEGE_OWNER) {
      reply.i32(PHONEERR_INVALPRIVILEGE).u32(0);
      return;
    }
    // Levels stay within 16 bits: a request for 0x12000 stores, logs and returns 0xFFFF.
    if (value > 0xFFFF) value = 0xFFFF;
    level = value;
    LogEvent("phonedev %s %s 0x%04X (pid %u)", d->name, gain ? "gain" : "volume", value, ClientPid(from));
  }
  reply.i32(0).u32(level);
}

std::string Show() {
  std::string out;
  char line[160];
  for (const HookDevice& d : g.devices) {
    snprintf(line, sizeof line, "%s mode=%s volume=0x%04X gain=0x%04X\n", d.name,
             d.mode == PHONEHOOKSWITCHMODE_ONHOOK ? "onhook" : "micspeaker", d.volume, d.gain);
    out += line;
  }
  snprintf(line, sizeof line, "open=%zu%s\n", g.open.size(), g.refuseOpen ? " (opening refused)" : "");
  return out + line;
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  // The first word is the verb itself, so a single word means no arguments and just prints the
  // state.
  if (a.size() == 1) {
    reply.i32(0).str8(Show());
    return;
  }
  // The name is checked before any mode changes; a misspelled device falls through to the usage
  // text instead of putting all three on hook.
  if (a.size() == 3 && a[1] == "hook" && DeviceByName(a[2])) {
    // The call's audio goes to that device; the others rest on their hooks.
    for (HookDevice& d : g.devices)
      d.mode = a[2] == d.name ? PHONEHOOKSWITCHMODE_MICSPEAKER : PHONEHOOKSWITCHMODE_ONHOOK;
    LogEvent("phonedev hook %s", a[2].c_str());
    reply.i32(0).str8(Show());
    return;
  }
  if (a.size() == 3 && a[1] == "fail" && (a[2] == "on" || a[2] == "off")) {
    // Affects later opens only; handles already open keep working.
    g.refuseOpen = a[2] == "on";
    reply.i32(0).str8(Show());
    return;
  }
  reply.i32(2).str8("usage: phonedev [hook handset|speaker|headset | fail on|off]\n");
}

void OnClientGone(Client& c) {
  for (auto it = g.open.begin(); it != g.open.end();) {
    if (it->second.owner == &c)
      it = g.open.erase(it);
    else
      ++it;
  }
}

void Init(const std::string&) {
  g = PhoneGlobals();
  using enum Field;
  // Each field list repeats the order and widths in which its handler reads the request, so change
  // both together.
  RegisterOp(wire::OpPhoneOpen, OnOpen, {U32, U32});
  RegisterOp(wire::OpPhoneClose, OnClose, {U32});
  RegisterOp(wire::OpPhoneStatus, OnStatus, {U32});
  RegisterOp(wire::OpPhoneLevel, OnLevel, {U32, U8, U8, U32, U32});
  RegisterOp(wire::OpPhoneCtl, OnCtl, {Words});
}

Module phoneModule("phone device", Init);
ClientGone phoneGone(OnClientGone);

int CtlPhoneDev(int argc, char** argv) { return ForwardCtlArgs(wire::OpPhoneCtl, argc, argv); }

CtlCommand phoneDevVerb("phonedev", "phonedev [hook handset|speaker|headset | fail on|off]", CtlPhoneDev);

}  // namespace

}  // namespace sim
