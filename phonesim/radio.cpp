// The phone's wireless devices: the phone radio, Wi-Fi and Bluetooth, listed and switched
// through ossvcs.dll's entries (platform/radio). Bluetooth's radio is bit 0x1 of HKLM
// "System\State\Hardware" "Bluetooth" in the state store, so a switch reaches every
// watcher of that value; the other two radios are kept here. `ctl bluetooth [on|off]`.
// Loop thread only.
#include "ce.h"
#include "radio/radio_wire.h"
#include "registry_store.h"
#include "server_internal.h"
#include "tovi_protocol.h"

namespace sim {
namespace {

constexpr DWORD kBluetoothOn = 0x1;

struct Radio {
  RADIODEVTYPE type;
  const char16_t* id;
  const char16_t* name;
  bool on;  // the phone and Wi-Fi radios; Bluetooth's lives in the state store
};
Radio g_radios[] = {
    {RADIODEVICES_PHONE, u"Phone", u"Phone", true},
    {RADIODEVICES_MANAGED, u"WLAN", u"Wi-Fi", false},
    {RADIODEVICES_BLUETOOTH, u"Bluetooth", u"Bluetooth", false},
};

bool IsOn(const Radio& r) {
  if (r.type != RADIODEVICES_BLUETOOTH) return r.on;
  DWORD v = 0;
  return SimRegGetDword(HKEY_LOCAL_MACHINE, RegKey::StateHardware, StateValue::Bluetooth, &v) && (v & kBluetoothOn);
}

void Switch(Radio& r, bool on, const std::string& by) {
  if (IsOn(r) == on) return;
  if (r.type == RADIODEVICES_BLUETOOTH) {
    DWORD v = 0;
    SimRegGetDword(HKEY_LOCAL_MACHINE, RegKey::StateHardware, StateValue::Bluetooth, &v);
    SimRegSetDword(HKEY_LOCAL_MACHINE, RegKey::StateHardware, StateValue::Bluetooth,
                   on ? v | kBluetoothOn : v & ~kBluetoothOn);
  } else {
    r.on = on;
  }
  LogEvent("radio %s %s (%s)", U8(r.name).c_str(), on ? "on" : "off", by.c_str());
}

void OnList(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  reply.u32((uint32_t)std::size(g_radios));
  for (const Radio& r : g_radios) reply.u32(r.type).u32(IsOn(r)).text(r.id).text(r.name);
}

void OnSet(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  std::u16string id = q.text();
  uint32_t state = q.u32();
  if (q.failed() || state > 1) {
    reply.u32(ERROR_INVALID_PARAMETER);
    return;
  }
  for (Radio& r : g_radios) {
    if (id == r.id) {
      Switch(r, state == 1, "pid " + std::to_string(ClientPid(from)));
      reply.u32(0);
      return;
    }
  }
  reply.u32(ERROR_NOT_FOUND);
}

void OnCtl(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  std::vector<std::string> args = ReadCtlArgs(q);
  Radio& bt = g_radios[2];
  if (args.size() == 1) {
    reply.i32(0).str8(IsOn(bt) ? "on\n" : "off\n");
  } else if (args.size() == 2 && (args[1] == "on" || args[1] == "off")) {
    Switch(bt, args[1] == "on", "ctl");
    reply.i32(0).str8("");
  } else {
    reply.i32(2).str8("usage: bluetooth [on|off]\n");
  }
}

int CtlBluetooth(int argc, char** argv) { return ForwardCtlArgs(wire::OpRadioCtl, argc, argv); }

CtlCommand g_verb("bluetooth", "bluetooth [on|off]   (the Bluetooth radio)", CtlBluetooth);

void Init(const std::string&) {
  g_radios[0].on = true;
  g_radios[1].on = false;
  using enum Field;
  RegisterOp(wire::OpRadioList, OnList, {});
  RegisterOp(wire::OpRadioSet, OnSet, {Text, U32});
  RegisterOp(wire::OpRadioCtl, OnCtl, {Words});
}

Module g_module("radio", Init);

}  // namespace
}  // namespace sim
