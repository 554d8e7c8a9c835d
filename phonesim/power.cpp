// The device's power: its state machine, the programs' notification queues, the
// unattended mode, the battery and the idle timer, and `phonesim ctl power` / `battery`.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cepower.h"
#include "display/device_config.h"
#include "display/hw_ops.h"
#include "hardware.h"
#include "power_machine.h"
#include "server.h"

namespace sim {

namespace {

struct Registration {
  uint32_t id;
  Client* client;
  // The program's own value, sent back at the head of each push so that it can tell its
  // registrations apart.
  uint32_t token;
  // A bit mask of the message kinds wanted, tested by Deliver.
  uint32_t flags;
};

// The power area's state (daemon loop thread only).
struct PowerGlobals {
  PowerMachine machine;
  std::vector<Registration> registrations;
  uint32_t nextRegistration = 1;
  // Programs without a hold have no entry: OnPolicy erases an entry at zero and OnClientGone
  // erases that of an ended program.
  std::map<Client*, int> unattendedHolds;  // per program
  uint8_t acLine = AC_LINE_OFFLINE;
  uint8_t batteryPercent = 100;
  // From the device configuration; 0 turns the idle timer off.
  unsigned idleMs = 0;
  uint32_t lastInputTick = 0;
};
PowerGlobals g;

int UnattendedCount() {
  int n = 0;
  for (auto& [c, k] : g.unattendedHolds) n += k;
  return n;
}

std::string StateName(PowerState s) { return TransitionInto(s).name; }

// Sends one record to every registration whose mask includes the message. A program with two
// matching registrations gets it twice, each time with that registration's token.
void Deliver(uint32_t message, const std::vector<uint8_t>& record) {
  for (const Registration& r : g.registrations) {
    if (!(r.flags & message)) continue;
    wire::Writer w;
    w.u32(r.token).blob(record.data(), record.size());
    PushToClient(r.client, wire::OpPushPower, w);
  }
}

// Reports transitions in the order the machine made them: to the log, to the ctl text when there
// is one, and to the registered programs. An empty list reports nothing, which is how OnCtl comes
// to print "no change".
void Announce(const std::vector<PowerTransition>& ts, std::string* text) {
  for (const PowerTransition& t : ts) {
    LogEvent("power 0x%X %s", t.flags, t.name.c_str());
    if (text) {
      char line[64];
      snprintf(line, sizeof line, "0x%X %s\n", t.flags, t.name.c_str());
      *text += line;
    }
    std::u16string name(t.name.begin(), t.name.end());
    // Counted in bytes with the terminator: "on" gives (2 + 1) * 2 = 6.
    DWORD length = (DWORD)(name.size() + 1) * 2;
    wire::Writer rec;
    // Message, flags, length and then the payload; AnnouncePowerInfo uses the same layout with
    // flags 0, so a receiver can parse both alike.
    rec.u32(PBT_TRANSITION).u32(t.flags).u32(length).raw(name.c_str(), length);
    Deliver(PBT_TRANSITION, rec.bytes());
  }
}

// The path by which the handlers, the idle timer and user input change the state, so no change
// goes unannounced. The holds are counted at this moment, and the machine is told only whether
// there are any.
void Apply(PowerEvent e, std::string* text = nullptr) {
  Announce(g.machine.Apply(e, UnattendedCount() > 0), text);
}

void AnnouncePowerInfo() {
  LogEvent("power info ac=%s battery=%u%%", g.acLine ? "on" : "off", g.batteryPercent);
  POWER_BROADCAST_POWER_INFO info{};
  info.dwNumLevels = 5;
  info.dwBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  info.dwBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  info.dwBackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  info.dwBackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  info.bACLineStatus = g.acLine;
  // 33 and above is high, 5 to 32 low, and 4 or less critical.
  info.bBatteryFlag = g.batteryPercent >= 33 ? BATTERY_FLAG_HIGH : g.batteryPercent >= 5 ? BATTERY_FLAG_LOW
                                                                                             : BATTERY_FLAG_CRITICAL;
  // Charging is added to the level: 50% on external power is high plus charging, while a full
  // battery on external power is only high.
  if (g.acLine && g.batteryPercent < 100) info.bBatteryFlag |= BATTERY_FLAG_CHARGING;
  info.bBatteryLifePercent = g.batteryPercent;
  info.bBackupBatteryFlag = BATTERY_FLAG_HIGH;
  info.bBackupBatteryLifePercent = 100;
  wire::Writer rec;
  rec.u32(PBT_POWERINFOCHANGE).u32(0).u32(sizeof info).raw(&info, sizeof info);
  Deliver(PBT_POWERINFOCHANGE, rec.bytes());
}

// ---- ops ----

void OnRequest(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t token = req.u32(), flags = req.u32();
  // Token 0 and an empty mask are refused with id 0; real ids start at 1.
  if (req.failed() || !token || !flags) {
    reply.u32(0);
    return;
  }
  uint32_t id = g.nextRegistration++;
  g.registrations.push_back({id, &from, token, flags});
  reply.u32(id);
}

void OnStop(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t id = req.u32();
  bool found = false;
  for (size_t i = 0; i < g.registrations.size(); i++) {
    // The client must match as well as the id, so a program cannot end another program's
    // registration.
    if (g.registrations[i].id == id && g.registrations[i].client == &from) {
      g.registrations.erase(g.registrations.begin() + (long)i);
      found = true;
      break;
    }
  }
  reply.u32(found ? 1 : 0);
}

std::string Lower(const std::u16string& s) {
  std::string out;
  // A character outside ASCII becomes '?', so a name containing one matches no state.
  for (char16_t c : s) out += (char)(c < 128 ? tolower((int)c) : '?');
  return out;
}

// Turns a requested state into a machine event. A name, when present, decides alone and the flags
// are ignored; otherwise the flags do.
void OnSetState(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::u16string name;
  bool hasName = req.text(name);
  // Read even when a name is given, because fields must be taken from the record in order.
  uint32_t flags = req.u32();
  req.u32();  // options: POWER_FORCE changes nothing here
  PowerEvent e;
  if (hasName) {
    std::string n = Lower(name);
    if (n == "on") e = PowerEvent::DisplayOn;
    else if (n == "backlightoff" || n == "useridle") e = PowerEvent::BacklightOff;
    else if (n == "screenoff" || n == "idle") e = PowerEvent::DisplayOff;
    else if (n == "suspend") e = PowerEvent::Suspend;
    else if (n == "unattended") e = PowerEvent::Unattended;
    else {
      reply.u32(ERROR_FILE_NOT_FOUND);  // no such power state
      return;
    }
  } else if (flags == kFlagsBacklightOff || flags == POWER_STATE_USERIDLE) {
    // These two are compared as whole values before the single-bit tests below. Those run in
    // order, so a request with both the suspend and the on bit suspends.
    e = PowerEvent::BacklightOff;
  } else if (flags & POWER_STATE_SUSPEND) {
    e = PowerEvent::Suspend;
  } else if (flags & POWER_STATE_UNATTENDED) {
    e = PowerEvent::Unattended;
  } else if (flags & POWER_STATE_IDLE) {
    e = PowerEvent::DisplayOff;
  } else if (flags & POWER_STATE_ON) {
    e = PowerEvent::DisplayOn;
  } else if (flags & (POWER_STATE_OFF | POWER_STATE_CRITICAL | POWER_STATE_RESET | POWER_STATE_BOOT)) {
    // A program does not get to switch the simulated phone off or reboot it.
    LogEvent("power request 0x%X refused", flags);
    reply.u32(ERROR_NOT_SUPPORTED);
    return;
  } else {
    reply.u32(ERROR_INVALID_PARAMETER);
    return;
  }
  Apply(e);
  // Means that the request was understood; the machine may have made no transition.
  reply.u32(ERROR_SUCCESS);
}

void OnGetState(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  PowerTransition t = TransitionInto(g.machine.state);
  reply.text(std::u16string(t.name.begin(), t.name.end())).u32(t.flags);
}

void OnPolicy(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t message = req.u32(), data = req.u32();
  if (message == PPN_UNATTENDEDMODE) {
    // Indexing creates a count of 0 for a new program. Holds nest, so two holds need two releases,
    // and a release without a hold stays at 0.
    int& holds = g.unattendedHolds[&from];
    if (data) holds++;
    else if (holds > 0) holds--;
    // After this erase the holds reference is dead, which is why the log line counts again through
    // UnattendedCount.
    if (holds == 0) g.unattendedHolds.erase(&from);
    LogEvent("power unattended mode %s by pid %u (held %d)", data ? "held" : "released", ClientPid(from),
             UnattendedCount());
  } else if (message == PPN_POWERBUTTONPRESSED) {
    PowerKeyPressed();
  }
  // The answer is 1 for every message, including those that caused nothing here.
  reply.u32(1);
}

void OnStatus(Client&, uint32_t, wire::Reader&, wire::Writer& reply) { reply.u8(g.acLine).u8(g.batteryPercent); }

// Only restarts the idle time; unlike PowerNoteUserInput it applies no event, so it does not
// itself change the power state.
void OnIdleReset(Client&, uint32_t, wire::Reader&, wire::Writer&) { g.lastInputTick = DeviceTick(); }

// Announces only a real change. On false, OnCtl leaves its text empty and reports "no change".
bool SetAc(uint8_t ac) {
  if (g.acLine == ac) return false;
  g.acLine = ac;
  AnnouncePowerInfo();
  return true;
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::string verb = req.str8(), text;
  int rc = 0;
  if (verb == "backlight-off") Apply(PowerEvent::BacklightOff, &text);
  else if (verb == "backlight-on") Apply(PowerEvent::BacklightOn, &text);
  else if (verb == "display-off") Apply(PowerEvent::DisplayOff, &text);
  else if (verb == "display-on") Apply(PowerEvent::DisplayOn, &text);
  else if (verb == "suspend") Apply(PowerEvent::Suspend, &text);
  else if (verb == "resume") Apply(PowerEvent::Resume, &text);
  else if (verb == "button") Apply(PowerEvent::PowerKey, &text);
  else if (verb == "ac-on") text = SetAc(AC_LINE_ONLINE) ? "ac on\n" : "";
  else if (verb == "ac-off") text = SetAc(AC_LINE_OFFLINE) ? "ac off\n" : "";
  else if (verb == "status" || verb.empty()) {
    PowerTransition t = TransitionInto(g.machine.state);
    char line[160];
    snprintf(line, sizeof line, "state %s 0x%X\nac %s\nbattery %u\nunattended %d\nidle_ms %u\n", t.name.c_str(),
             t.flags, g.acLine ? "on" : "off", g.batteryPercent, UnattendedCount(), g.idleMs);
    text = line;
  } else {
    rc = 2;
    text = "unknown power verb: " + verb + "\n";
  }
  // An empty text with rc 0 means that nothing happened, either because the event made no
  // transition or because the AC line was already so.
  if (rc == 0 && text.empty()) text = "no change (" + StateName(g.machine.state) + ")\n";
  reply.i32(rc).str8(text);
}

void OnBattery(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t pct = req.u32();
  if (req.failed() || pct > 100) {
    reply.u32(0);
    return;
  }
  // Compared before the new value is stored, so setting the same percentage again sends no
  // notification. The reply is 0 for refused, 1 for unchanged and 2 for changed.
  bool changed = g.batteryPercent != pct;
  g.batteryPercent = (uint8_t)pct;
  if (changed) AnnouncePowerInfo();
  reply.u32(changed ? 2 : 1);
}

// Acts only from the On state, so a phone already dimmed or asleep is left alone. With idleMs at
// 30000 and the last input at tick 1000, the first call at tick 31000 or later turns the backlight
// off.
void IdleTick() {
  if (!g.idleMs || g.machine.state != PowerState::On) return;
  if (DeviceTick() - g.lastInputTick >= g.idleMs) Apply(PowerEvent::BacklightOff);
}

// Removes everything keyed by the client pointer, so Deliver does not push to a program that has
// ended. All its unattended holds go at once, but the state is not re-evaluated here; the next
// Apply sees the lower count.
void OnClientGone(Client& c) {
  for (size_t i = 0; i < g.registrations.size();) {
    if (g.registrations[i].client == &c) g.registrations.erase(g.registrations.begin() + (long)i);
    else i++;
  }
  auto it = g.unattendedHolds.find(&c);
  if (it != g.unattendedHolds.end()) {
    g.unattendedHolds.erase(it);
    LogEvent("power unattended mode released: pid %u ended (held %d)", ClientPid(c), UnattendedCount());
  }
}

void Init(const std::string& root) {
  platform::DeviceConfig c = platform::ReadDeviceConfig(root);
  // The reset must come before the next two lines, which would otherwise be wiped. Starting the
  // idle time at the current tick keeps the first IdleTick from counting from tick 0.
  g = PowerGlobals();
  g.idleMs = c.idleMs;
  g.lastInputTick = DeviceTick();
  using enum Field;
  RegisterOp(wire::OpPowerRequest, OnRequest, {U32, U32});
  RegisterOp(wire::OpPowerStop, OnStop, {U32});
  RegisterOp(wire::OpPowerSetState, OnSetState, {Text, U32, U32});
  RegisterOp(wire::OpPowerGetState, OnGetState, {});
  RegisterOp(wire::OpPowerPolicy, OnPolicy, {U32, U32});
  RegisterOp(wire::OpPowerStatus, OnStatus, {});
  RegisterOp(wire::OpPowerIdleReset, OnIdleReset, {});
  RegisterOp(wire::OpPowerCtl, OnCtl, {Str8});
  RegisterOp(wire::OpPowerBattery, OnBattery, {U32});
}

Module powerModule("power", Init);
LoopTask idleTask(IdleTick);
ClientGone powerGone(OnClientGone);

// ---- ctl verbs (run in the ctl process) ----

int CtlPower(int argc, char** argv) {
  wire::Writer w;
  w.str8(argc > 1 ? argv[1] : "status");
  return RunCtlOnDevice(wire::OpPowerCtl, w, "power");
}

int CtlBattery(int argc, char** argv) {
  char* end = nullptr;
  long pct = argc > 1 ? strtol(argv[1], &end, 10) : -1;
  // The argument count is tested first, because without an argument end is still null. *end then
  // refuses trailing text such as "50%".
  if (argc != 2 || *end || pct < 0 || pct > 100) {
    fprintf(stderr, "usage: battery PERCENT (0..100)\n");
    return 2;
  }
  wire::Writer w;
  w.u32((uint32_t)pct);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpPowerBattery, w, reply)) {
    fprintf(stderr, "battery: no device\n");
    return 1;
  }
  return 0;
}

CtlCommand powerVerb("power", "power backlight-off|backlight-on|display-off|display-on|suspend|resume|button|ac-on|ac-off|status",
                     CtlPower);
CtlCommand batteryVerb("battery", "battery PERCENT", CtlBattery);

}  // namespace

// Restarts the idle time, then lets the machine react to the input. The result is whether the
// screen is lit afterwards, not before.
bool PowerNoteUserInput() {
  g.lastInputTick = DeviceTick();
  Apply(PowerEvent::UserInput);
  return g.machine.Lit();
}

// The key counts as input too, so a phone it wakes gets a full idle period. OnPolicy calls this
// when a program reports the power button.
void PowerKeyPressed() {
  g.lastInputTick = DeviceTick();
  Apply(PowerEvent::PowerKey);
}

}  // namespace sim
