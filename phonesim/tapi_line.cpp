// The phone line: the network side of every call and the radio's line devices.
//
// Device 0 is the cellular line (voice, data and fax), device 1 a data-only modem. A call
// moves through the states a phone reports: incoming OFFERING (then its caller ID) ->
// CONNECTED -> DISCONNECTED -> IDLE, or OFFERING -> DISCONNECTED (missed or rejected);
// outgoing DIALING -> CONNECTED or BUSY -> DISCONNECTED. A second call offered while one
// is connected is a waiting call; answering it puts the first on hold, and the held call
// is taken back when the other ends. Every program with a line open hears of the calls it
// may see (monitors of all, owners of their media modes, a dialling line of its own), and
// the phone's state values in the registry follow each change.
//
// The phone application (phone.exe) is started on the first call; the call waits for it
// (up to 5 s) so that its windows are there as on a phone that has been up for a while.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ce.h"
#include "call_log.h"
#include "pim_contacts.h"
#include "registry_store.h"
#include "server.h"
#include "tapi/tapi_wire.h"

namespace sim {

namespace {

// The same path is used under two roots: status, active call count and caller values are in HKLM,
// the missed call count in HKCU.
constexpr WCHAR kPhoneKey[] = u"System\\State\\Phone";
// kRinging and kOnHold are bits of the Status DWORD. UpdatePhoneState recomputes these two and
// leaves the other bits as it found them.
constexpr DWORD kRinging = 0x10000;
constexpr DWORD kOnHold = 0x4000;
constexpr WCHAR kPhoneExe[] = u"\\Windows\\phone.exe";

// The index in kDevices is the device ID programs pass. `media` is both what OnDevCaps reports and
// the mask OnOpen checks an owner's request against.
struct DeviceInfo {
  const char16_t* name;
  uint32_t media;
};
const DeviceInfo kDevices[] = {
    {u"Cellular Line", LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM | LINEMEDIAMODE_G3FAX},
    {u"Infrared Modem", LINEMEDIAMODE_DATAMODEM},
};
constexpr uint32_t kNumDevices = sizeof kDevices / sizeof kDevices[0];

// An open line, keyed in g.lines by its handle. `client` is a plain pointer, so OnClientGone has
// to erase the record when the program ends.
struct LineRec {
  Client* client;
  uint32_t device;
  uint32_t privileges;
  uint32_t media;
};

// A record outlives its call: it stays in IDLE so that OnCallInfo still answers, until Prune
// erases it. Being a std::map element, it keeps its address while other calls come and go.
struct CallRec {
  uint32_t id = 0;
  bool inbound = true;
  uint32_t state = 0;
  uint32_t media = LINEMEDIAMODE_INTERACTIVEVOICE;
  std::u16string number, name, displayable;
  bool callerIdSent = false;  // LINE_CALLINFO with the caller ID was sent
  bool withheld = false;      // the caller's number never comes
  bool everConnected = false;
  uint32_t ownerLine = 0;  // the line that dialled it (lineMakeCall)
  uint32_t sequence = 0;   // newest call first for the ctl verbs
};

// A ctl request held until the phone application is up.
struct Pending {
  // Where the deferred reply goes, together with `id`. OnClientGone drops the entry if this client
  // ends first.
  Client* ctl;
  uint32_t id;
  std::vector<std::string> args;
  std::chrono::steady_clock::time_point since;
};

// Handles start above 0 because 0 means none: a call with ownerLine 0 was dialled by no line, and
// failed opens and dials reply with handle 0. Request IDs start at 1, which keeps them apart from
// negative error results.
struct LineGlobals {
  std::map<uint32_t, LineRec> lines;
  std::map<uint32_t, CallRec> calls;
  uint32_t nextLine = 0x20001, nextCall = 0x10001, sequence = 0;
  int32_t nextRequest = 1;
  // phoneStarted is set as soon as the program is spawned, phoneApp only when it attaches. Started
  // without phoneApp therefore means calls should wait for it.
  Client* phoneApp = nullptr;
  bool phoneStarted = false;
  std::vector<Pending> pending;
};
LineGlobals g;

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

// Texts in events.log are quoted with \\, \", \n, \r, \t escaped.
std::string Quoted(const std::u16string& s) {
  std::string out = "\"";
  for (char c : U8(s)) {
    // The comma joins both appends into the one statement under the `if`, so a"b comes out as
    // a\"b.
    if (c == '\\' || c == '"') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out + "\"";
}

// Tested in this order, a mask with several bits gets one word: voice before fax, and anything
// else is data.
const char* MediaWord(uint32_t m) {
  if (m & (LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_AUTOMATEDVOICE)) return "voice";
  if (m & LINEMEDIAMODE_G3FAX) return "fax";
  return "data";
}

const char* StateWord(uint32_t s) {
  switch (s) {
    case LINECALLSTATE_OFFERING: return "offering";
    case LINECALLSTATE_DIALING: return "dialing";
    case LINECALLSTATE_CONNECTED: return "connected";
    case LINECALLSTATE_ONHOLD: return "onhold";
    case LINECALLSTATE_BUSY: return "busy";
    case LINECALLSTATE_DISCONNECTED: return "disconnected";
    case LINECALLSTATE_IDLE: return "idle";
  }
  return "unknown";
}

// `hDevice` depends on the message: the call ID for call messages, 0 for LINE_REPLY and the line's
// own handle for LINE_CLOSE.
void PushTo(uint32_t line, const LineRec& l, uint32_t hDevice, uint32_t msg, uint64_t p1, uint64_t p2, uint64_t p3) {
  wire::Writer w;
  w.u32(line).u32(hDevice).u32(msg).u64(p1).u64(p2).u64(p3);
  PushToClient(l.client, wire::OpPushLineEvent, w);
}

// Decides which lines hear of a call. The dialling line does whatever its privileges, a monitor
// whatever the media, an owner only if the media masks share a bit: an owner opened for DATAMODEM
// hears nothing of a plain voice call.
bool Sees(uint32_t lineId, const LineRec& l, const CallRec& c) {
  // Calls exist on the cellular device only, so a line on the modem gets no call messages.
  if (l.device != 0) return false;
  if (lineId == c.ownerLine) return true;
  if (l.privileges & LINECALLPRIVILEGE_MONITOR) return true;
  return (l.privileges & LINECALLPRIVILEGE_OWNER) && (l.media & c.media);
}

void PushCall(const CallRec& c, uint32_t msg, uint64_t p1, uint64_t p2) {
  for (auto& [id, l] : g.lines) {
    if (!Sees(id, l, c)) continue;
    // The third parameter tells a line its privilege along with the call's first state. Later
    // states carry 0, meaning it has not changed.
    uint64_t p3 = 0;
    if (msg == LINE_CALLSTATE && (p1 == LINECALLSTATE_OFFERING || p1 == LINECALLSTATE_DIALING))
      p3 = (id == c.ownerLine || (l.privileges & LINECALLPRIVILEGE_OWNER)) ? LINECALLPRIVILEGE_OWNER
                                                                          : LINECALLPRIVILEGE_MONITOR;
    PushTo(id, l, c.id, msg, p1, p2, p3);
  }
}

// Records the state and tells the lines, but leaves the registry alone. Callers run
// UpdatePhoneState after their last change, so that a step such as holding one call and connecting
// another is written once, as a whole.
void SetState(CallRec& c, uint32_t state, uint32_t detail = 0) {
  c.state = state;
  // Never cleared again, so Disconnect can still tell an answered call from a missed one after the
  // state has moved on.
  if (state == LINECALLSTATE_CONNECTED) c.everConnected = true;
  PushCall(c, LINE_CALLSTATE, state, detail);
}

// Writes a value only when it changes, so watchers hear of real changes only.
void SetDword(HKEY root, const WCHAR* name, DWORD v) {
  DWORD old = 0;
  // A value that does not exist yet is written too, even when `v` is 0, because the read fails.
  if (!SimRegGetDword(root, kPhoneKey, name, &old) || old != v) SimRegSetDword(root, kPhoneKey, name, v);
}

// Counts from the records each time instead of adjusting a running number. An offered call rings
// but is not active: with one call connected and one waiting the count is 1, and once the waiting
// one is answered it is 2.
void UpdatePhoneState() {
  bool ringing = false, held = false;
  DWORD active = 0;
  for (auto& [id, c] : g.calls) {
    if (c.state == LINECALLSTATE_OFFERING) ringing = true;
    if (c.state == LINECALLSTATE_ONHOLD) held = true;
    if (c.state == LINECALLSTATE_CONNECTED || c.state == LINECALLSTATE_ONHOLD || c.state == LINECALLSTATE_DIALING) active++;
  }
  DWORD status = 0;
  SimRegGetDword(HKEY_LOCAL_MACHINE, kPhoneKey, u"Status", &status);
  // With Status 0x10, a ringing call gives 0x10010. If it is answered while another call goes on
  // hold, the next pass gives 0x4010.
  DWORD next = (status & ~(kRinging | kOnHold)) | (ringing ? kRinging : 0) | (held ? kOnHold : 0);
  SetDword(HKEY_LOCAL_MACHINE, u"Status", next);
  SetDword(HKEY_LOCAL_MACHINE, u"Active Call Count", active);
}

// Describes the latest offered caller. What this caller lacks is deleted rather than skipped, or a
// program would read the previous caller's name beside the new number.
void SetCallerValues(const CallRec& c) {
  if (c.withheld) {
    SimRegDeleteValue(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller Number");
    SimRegDeleteValue(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller Name");
    SimRegDeleteValue(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller PropName");
    return;
  }
  SimRegSetString(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller Number", c.number.c_str());
  // Fetched only to learn whether the number belongs to a contact. The name written is c.name,
  // which may come from --name instead.
  std::u16string contact;
  bool isContact = ContactNameForNumber(c.number, contact);
  if (!c.name.empty()) SimRegSetString(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller Name", c.name.c_str());
  else SimRegDeleteValue(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller Name");
  // The label of the number in the contact card: every contact's number is its mobile.
  if (isContact) SimRegSetString(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller PropName", u"Mobile");
  else SimRegDeleteValue(HKEY_LOCAL_MACHINE, kPhoneKey, u"Incoming Caller PropName");
}

// At most one call is connected: Connect puts others on hold first, and Disconnect resumes a held
// call only when none is connected. The first match is therefore the only one.
CallRec* Connected() {
  for (auto& [id, c] : g.calls)
    if (c.state == LINECALLSTATE_CONNECTED) return &c;
  return nullptr;
}

// The call in `state` with the highest sequence, or null when no call is in that state.
CallRec* Newest(uint32_t state) {
  CallRec* best = nullptr;
  for (auto& [id, c] : g.calls)
    if (c.state == state && (!best || c.sequence > best->sequence)) best = &c;
  return best;
}

// Null for an unknown or pruned ID. The pointer must not be used after Disconnect, whose Prune may
// erase the record.
CallRec* ById(uint32_t id) {
  auto it = g.calls.find(id);
  return it == g.calls.end() ? nullptr : &it->second;
}

// Forgets calls that ended long ago, keeping the last few for late lineGetCallInfo.
void Prune() {
  // Erases the idle call with the lowest sequence until 32 records are left. Live calls are never
  // erased, so the map may stay larger.
  while (g.calls.size() > 32) {
    auto victim = g.calls.end();
    for (auto it = g.calls.begin(); it != g.calls.end(); ++it)
      if (it->second.state == LINECALLSTATE_IDLE && (victim == g.calls.end() || it->second.sequence < victim->second.sequence))
        victim = it;
    // No idle call is left to erase. Without this return the loop would not end.
    if (victim == g.calls.end()) return;
    g.calls.erase(victim);
  }
}

// The new call has state 0 and no line has heard of it. Callers fill in name, withheld or
// ownerLine before the first SetState or Offer, since these decide what is sent and to whom.
CallRec& NewCall(bool inbound, const std::u16string& number, uint32_t media) {
  uint32_t id = g.nextCall++;
  CallRec& c = g.calls[id];
  c.id = id;
  c.inbound = inbound;
  c.number = number;
  c.media = media;
  c.sequence = ++g.sequence;
  return c;
}

// Takes an offered or dialling call to CONNECTED. The other connected call is held first, so lines
// hear ONHOLD before CONNECTED and never see two connected calls.
void Connect(CallRec& c) {
  for (auto& [id, other] : g.calls)
    if (id != c.id && other.state == LINECALLSTATE_CONNECTED) {
      LogEvent("call held id=%u", id);
      SetState(other, LINECALLSTATE_ONHOLD);
    }
  LogEvent("call connected id=%u", c.id);
  SetState(c, LINECALLSTATE_CONNECTED);
  UpdatePhoneState();
}

// Ends a call in one go: DISCONNECTED with the reason, then IDLE, then the call log, the missed
// count and the held call's return.
void Disconnect(CallRec& c, uint32_t mode) {
  static const struct {
    uint32_t mode;
    const char* word;
  } kModes[] = {{LINEDISCONNECTMODE_NORMAL, "normal"},
                {LINEDISCONNECTMODE_REJECT, "rejected"},
                {LINEDISCONNECTMODE_BUSY, "busy"},
                {LINEDISCONNECTMODE_NOANSWER, "noanswer"}};
  const char* word = "normal";
  for (auto& m : kModes)
    if (m.mode == mode) word = m.word;
  // Missed depends on everConnected and not on `mode`. Data and fax calls are never counted as
  // missed.
  bool missed = c.inbound && !c.everConnected && (c.media & LINEMEDIAMODE_INTERACTIVEVOICE);
  LogEvent("call disconnected id=%u reason=%s%s", c.id, word, missed ? " missed" : "");
  SetState(c, LINECALLSTATE_DISCONNECTED, mode);
  SetState(c, LINECALLSTATE_IDLE);
  // Voice calls only. The flags combine: an answered incoming call is logged with
  // kCallLogConnected alone, an outgoing one that was busy with kCallLogOutgoing alone, and a
  // withheld number as an empty one.
  if (c.media & LINEMEDIAMODE_INTERACTIVEVOICE)
    CallLogAdd(c.withheld ? u"" : c.number, c.name,
               (c.inbound ? 0 : kCallLogOutgoing) | (c.everConnected ? kCallLogConnected : 0));
  if (missed) {
    // Stays 0 when the value does not exist yet, so the first missed call writes 1.
    DWORD n = 0;
    SimRegGetDword(HKEY_CURRENT_USER, kPhoneKey, u"Missed Call Count", &n);
    SimRegSetDword(HKEY_CURRENT_USER, kPhoneKey, u"Missed Call Count", n + 1);
  }
  // The held call comes back once the other one ended.
  if (!Connected())
    if (CallRec* held = Newest(LINECALLSTATE_ONHOLD)) {
      LogEvent("call resumed id=%u", held->id);
      SetState(*held, LINECALLSTATE_CONNECTED);
    }
  // Runs after the held call is back. When the connected one of two calls ends, the registry goes
  // straight to one active call and no hold bit.
  UpdatePhoneState();
  // Has to be last: `c` is idle by now and may itself be the record that is erased.
  Prune();
}

// Announces an incoming call. The caller values are written before the state is sent and the
// ringing bit set, so a program that reacts to either finds this caller and not the last one.
void Offer(CallRec& c, bool waiting) {
  LogEvent("call %s id=%u number=%s name=%s media=%s%s", waiting ? "waiting" : "incoming", c.id,
           Quoted(c.withheld ? u"" : c.number).c_str(), Quoted(c.name).c_str(), MediaWord(c.media),
           c.withheld ? " no-caller-id" : "");
  SetCallerValues(c);
  SetState(c, LINECALLSTATE_OFFERING, LINEMEDIAMODE_UNKNOWN);
  UpdatePhoneState();
  if (!c.withheld) {
    // From here on OnCallInfo gives out the number and name. A withheld call never gets here and
    // is reported as blocked.
    c.callerIdSent = true;
    PushCall(c, LINE_CALLINFO, LINECALLINFOSTATE_CALLERID, 0);
  }
}

// The first line this program has on the cellular device: where its replies go.
uint32_t LineOf(Client& from) {
  // Handles grow and the map is sorted, so this is the line the program opened first among those
  // still open. With 0, Reply sends no message.
  for (auto& [id, l] : g.lines)
    if (l.client == &from && l.device == 0) return id;
  return 0;
}

// Completes a request: the returned ID goes into the direct reply, and LINE_REPLY carries the same
// ID with the result. The ID is returned even if the program has no line to get the message on.
int32_t Reply(Client& from, int32_t result) {
  int32_t req = g.nextRequest++;
  if (g.nextRequest <= 0) g.nextRequest = 1;
  // The cast through uint32_t keeps a negative result in the low 32 bits: -1 travels as
  // 0xFFFFFFFF.
  if (uint32_t line = LineOf(from)) PushTo(line, g.lines[line], 0, LINE_REPLY, (uint64_t)req, (uint64_t)(uint32_t)result, 0);
  return req;
}

// Digits, +, *, #, the comma and p or w in either case. There is no clean-up of other signs:
// +4930,12 passes, while 555-0100 is refused for its hyphen.
bool DialableNumber(const std::u16string& s) {
  if (s.empty()) return false;
  for (char16_t ch : s)
    if (!((ch >= '0' && ch <= '9') || ch == '+' || ch == '*' || ch == '#' || ch == 'p' || ch == 'w' || ch == 'P' ||
          ch == 'W' || ch == ','))
      return false;
  return true;
}

// ---- the program-facing ops ----

void OnInit(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  req.text();  // the application's name: every application gets the same lines
  reply.i32(0).u32(kNumDevices);
}

void OnDevCaps(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t dev = req.u32();
  if (dev >= kNumDevices) {
    reply.i32(LINEERR_BADDEVICEID);
    return;
  }
  reply.i32(0).u32(kDevices[dev].media).u32(1).u32(dev == 0 ? 2 : 1).text(kDevices[dev].name).text(u"phonesim radio");
}

void OnOpen(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t dev = req.u32(), priv = req.u32(), media = req.u32();
  if (dev >= kNumDevices) {
    reply.i32(LINEERR_BADDEVICEID).u32(0);
    return;
  }
  // Only owners are checked, because Sees ignores a monitor's media. An owner asking for
  // INTERACTIVEVOICE on device 1 is refused: that bit is left over once the device's mask is taken
  // out.
  if ((priv & LINECALLPRIVILEGE_OWNER) && (media & ~kDevices[dev].media)) {
    reply.i32(LINEERR_INVALMEDIAMODE).u32(0);
    return;
  }
  uint32_t id = g.nextLine++;
  g.lines[id] = LineRec{&from, dev, priv, media};
  reply.i32(0).u32(id);
}

void OnClose(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t id = req.u32();
  auto it = g.lines.find(id);
  // Another program's handle gets the same error as an unknown one.
  if (it == g.lines.end() || it->second.client != &from) {
    reply.i32(LINEERR_INVALLINEHANDLE);
    return;
  }
  g.lines.erase(it);
  reply.i32(0);
}

void OnCallInfo(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  CallRec* c = ById(req.u32());
  if (!c) {
    reply.i32(LINEERR_INVALCALLHANDLE);
    return;
  }
  // An outgoing call's number is known at once, an incoming one's only after Offer has sent the
  // caller ID. Until then the flags say UNAVAIL and the caller texts are empty.
  bool idKnown = !c->inbound || c->callerIdSent;
  uint32_t flags = c->withheld ? LINECALLPARTYID_BLOCKED : idKnown ? LINECALLPARTYID_ADDRESS : LINECALLPARTYID_UNAVAIL;
  if (idKnown && !c->name.empty()) flags |= LINECALLPARTYID_NAME;
  std::u16string callerId = c->inbound && idKnown ? c->number : u"";
  std::u16string callerName = c->inbound && idKnown ? c->name : u"";
  // For an outgoing call the number is the called party, and the caller fields stay empty.
  std::u16string calledId = c->inbound ? u"" : c->number;
  reply.i32(0).u32(0).u32(c->media).u32(c->inbound ? LINECALLORIGIN_INBOUND : LINECALLORIGIN_OUTBOUND).u32(c->state)
      .u32(flags).text(callerId).text(callerName).text(calledId).text(u"phone.exe").text(c->displayable);
}

void OnMakeCall(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t line = req.u32();
  std::u16string dialable = req.text(), displayable = req.text();
  uint32_t media = req.u32();
  auto it = g.lines.find(line);
  if (it == g.lines.end() || it->second.client != &from) {
    reply.i32(LINEERR_INVALLINEHANDLE).u32(0);
    return;
  }
  if (it->second.device != 0) {
    reply.i32(LINEERR_CALLUNAVAIL).u32(0);
    return;
  }
  // Errors up to here are returned directly. From here the program gets a positive request ID, and
  // LINE_REPLY brings the outcome.
  int32_t reqId = g.nextRequest++;
  if (!DialableNumber(dialable)) {
    // The network refuses the number: the request completes with the error.
    LogEvent("call refused number=%s (pid %u)", Quoted(dialable).c_str(), ClientPid(from));
    reply.i32(reqId).u32(0);
    // The refused request has call handle 0 and leaves no call record behind.
    PushTo(line, it->second, 0, LINE_REPLY, (uint64_t)reqId, (uint64_t)(uint32_t)LINEERR_INVALADDRESS, 0);
    return;
  }
  // A program that names no media gets a voice call.
  CallRec& c = NewCall(false, dialable, media ? media : LINEMEDIAMODE_INTERACTIVEVOICE);
  // Must be set before SetState: it is what lets this line hear DIALING even if it was opened
  // without monitor or owner privilege.
  c.ownerLine = line;
  c.displayable = displayable;
  reply.i32(reqId).u32(c.id);
  // Sent before DIALING, so the program sees its request completed before the call's first state.
  PushTo(line, it->second, 0, LINE_REPLY, (uint64_t)reqId, 0, 0);
  LogEvent("call outgoing id=%u number=%s by=pid %u", c.id, Quoted(dialable).c_str(), ClientPid(from));
  SetState(c, LINECALLSTATE_DIALING, 0);
  UpdatePhoneState();
}

void OnAnswer(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  CallRec* c = ById(req.u32());
  if (!c) {
    reply.i32(LINEERR_INVALCALLHANDLE);
    return;
  }
  // Programs can answer only an offered call. A dialling one is connected by `call answer`, which
  // plays the far end.
  if (c->state != LINECALLSTATE_OFFERING) {
    reply.i32(LINEERR_INVALCALLSTATE);
    return;
  }
  // Pushes LINE_REPLY before Connect sends the state changes.
  reply.i32(Reply(from, 0));
  LogEvent("call answered id=%u (pid %u)", c->id, ClientPid(from));
  Connect(*c);
}

void OnDrop(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  CallRec* c = ById(req.u32());
  if (!c) {
    reply.i32(LINEERR_INVALCALLHANDLE);
    return;
  }
  if (c->state == LINECALLSTATE_IDLE || c->state == LINECALLSTATE_DISCONNECTED) {
    reply.i32(LINEERR_INVALCALLSTATE);
    return;
  }
  reply.i32(Reply(from, 0));
  LogEvent("call dropped id=%u (pid %u)", c->id, ClientPid(from));
  // The mode is worked out before Disconnect changes the state: dropping a call that is still
  // offered rejects it, any other ends normally.
  Disconnect(*c, c->state == LINECALLSTATE_OFFERING ? LINEDISCONNECTMODE_REJECT : LINEDISCONNECTMODE_NORMAL);
}

// Frees nothing: the record stays for later OnCallInfo requests until Prune takes it. A call that
// is not idle cannot be deallocated.
void OnDealloc(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  CallRec* c = ById(req.u32());
  if (!c) {
    reply.i32(LINEERR_INVALCALLHANDLE);
    return;
  }
  reply.i32(c->state == LINECALLSTATE_IDLE ? 0 : LINEERR_INVALCALLSTATE);
}

// ---- the phone application and the ctl verbs ----

std::string BinFolder() {
  if (const char* b = getenv("TOVI_BIN_DIR"); b && *b) return b;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink does not end the text with a zero, so the string is built from `n`.
  if (n <= 0) return ".";
  std::string p(buf, (size_t)n);
  return p.substr(0, p.rfind('/'));
}

// Starts phone.exe (laid out in \Windows when `install` has not) unless it runs.
bool StartPhoneApp() {
  // True means the caller should wait for the application to attach. False means go on now,
  // because it is attached already or cannot be started.
  if (g.phoneApp) return false;
  // Spawned but not attached yet: wait for that one instead of starting a second.
  if (g.phoneStarted) return true;
  std::string folder = DeviceRoot() + "/fs/Windows", exe = folder + "/phone.exe";
  struct stat st;
  if (stat(exe.c_str(), &st) != 0) {
    std::string built = BinFolder() + "/phone.exe";
    if (stat(built.c_str(), &st) != 0) {
      LogEvent("call: phone.exe is not there; calls go on without the phone application");
      return false;
    }
    // The results are not looked at, as the folders may exist already. If one is really lacking,
    // symlink fails.
    mkdir((DeviceRoot() + "/fs").c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    if (symlink(built.c_str(), exe.c_str()) != 0) return false;
  }
  if (!SpawnProgram(kPhoneExe, u"")) return false;
  g.phoneStarted = true;
  return true;
}

std::string CallList() {
  std::string out;
  for (auto& [id, c] : g.calls) {
    // Idle records are kept only for late information requests and are not calls any more.
    if (c.state == LINECALLSTATE_IDLE) continue;
    char head[64];
    snprintf(head, sizeof head, "%u\t%s\t%s\t", c.id, c.inbound ? "in" : "out", StateWord(c.state));
    out += head + U8(c.withheld ? u"" : c.number) + "\t" + U8(c.name) + "\t" + MediaWord(c.media) + "\n";
  }
  return out;
}

// Runs one `call` verb in the daemon: the network's side of a call or what the user does
// at the phone. Returns the exit code; `text` is printed (stdout, or stderr on failure).
int RunCall(const std::vector<std::string>& a, std::string& text) {
  const char* usage =
      "usage: call incoming NUMBER [--name TEXT] [--data|--fax] [--no-id] | call waiting NUMBER [--name TEXT] |\n"
      "       call outgoing NUMBER | call answer [ID] | call end [ID] | call busy | call line-close | call state\n";
  // The comma form sets `text` and returns the code after it: 2 for arguments that make no sense,
  // 1 for a verb that does not fit the present calls.
  if (a.size() < 2) return text = usage, 2;
  const std::string& verb = a[1];
  if (verb == "incoming" || verb == "waiting") {
    if (a.size() < 3) return text = usage, 2;
    std::u16string name;
    uint32_t media = LINEMEDIAMODE_INTERACTIVEVOICE;
    bool noId = false;
    for (size_t i = 3; i < a.size(); i++) {
      // A --name with nothing after it fails this test and ends in the usage text.
      if (a[i] == "--name" && i + 1 < a.size()) name = Utf8ToUtf16(a[++i]);
      else if (a[i] == "--data") media = LINEMEDIAMODE_DATAMODEM;
      else if (a[i] == "--fax") media = LINEMEDIAMODE_G3FAX;
      else if (a[i] == "--no-id") noId = true;
      else return text = usage, 2;
    }
    bool waiting = verb == "waiting";
    // `waiting` needs a connected call, while `incoming` needs that none is connected or offered.
    if (waiting && !Connected()) return text = "call: no connected call to wait behind\n", 1;
    if (!waiting && (Connected() || Newest(LINECALLSTATE_OFFERING)))
      return text = "call: a call is up; use `call waiting NUMBER` for a second one\n", 1;
    std::u16string number = Utf8ToUtf16(a[2]);
    // A name given with --name wins over the contact's, and a withheld caller is not looked up.
    if (name.empty() && !noId) ContactNameForNumber(number, name);
    CallRec& c = NewCall(true, number, media);
    c.name = name;
    c.withheld = noId;
    Offer(c, waiting);
    text = std::to_string(c.id) + "\n";
    return 0;
  }
  if (verb == "outgoing") {
    if (a.size() != 3) return text = usage, 2;
    std::u16string number = Utf8ToUtf16(a[2]);
    if (!DialableNumber(number)) return text = "call: not a dialable number\n", 2;
    // ownerLine stays 0, as no program dialled this call. Lines hear of it through their
    // privileges alone.
    CallRec& c = NewCall(false, number, LINEMEDIAMODE_INTERACTIVEVOICE);
    ContactNameForNumber(number, c.name);
    LogEvent("call outgoing id=%u number=%s by=phone", c.id, Quoted(number).c_str());
    SetState(c, LINECALLSTATE_DIALING, 0);
    UpdatePhoneState();
    text = std::to_string(c.id) + "\n";
    return 0;
  }
  CallRec* target = nullptr;
  if ((verb == "answer" || verb == "end") && a.size() == 3) {
    // Base 0 takes the ID as 65537 or as 0x10001. Text that is no number gives 0, which matches no
    // call.
    target = ById((uint32_t)strtoul(a[2].c_str(), nullptr, 0));
    if (!target || target->state == LINECALLSTATE_IDLE) return text = "call: no such call\n", 1;
  }
  if (verb == "answer") {
    // Without an ID a ringing call comes before a dialling one.
    if (!target) target = Newest(LINECALLSTATE_OFFERING);
    if (!target) target = Newest(LINECALLSTATE_DIALING);
    if (!target || (target->state != LINECALLSTATE_OFFERING && target->state != LINECALLSTATE_DIALING))
      return text = "call: nothing to answer\n", 1;
    Connect(*target);
    return 0;
  }
  if (verb == "end") {
    // Without an ID the connected call ends first, then a ringing, a dialling and a held one. With
    // one connected and one held, the first `call end` thus brings the held call back.
    if (!target) target = Connected();
    if (!target) target = Newest(LINECALLSTATE_OFFERING);
    if (!target) target = Newest(LINECALLSTATE_DIALING);
    if (!target) target = Newest(LINECALLSTATE_ONHOLD);
    if (!target) return text = "call: no call\n", 1;
    Disconnect(*target, LINEDISCONNECTMODE_NORMAL);
    return 0;
  }
  if (verb == "busy") {
    CallRec* c = Newest(LINECALLSTATE_DIALING);
    if (!c) return text = "call: no call is dialling\n", 1;
    LogEvent("call busy id=%u", c->id);
    // Lines hear BUSY before DISCONNECTED; Disconnect then does the log and registry work.
    SetState(*c, LINECALLSTATE_BUSY, 0);
    Disconnect(*c, LINEDISCONNECTMODE_BUSY);
    return 0;
  }
  if (verb == "line-close") {
    LogEvent("call lines closed by the device");
    std::map<uint32_t, LineRec> lines;
    // g.lines is emptied before the messages go out, so the handles are already invalid when
    // programs hear of it. The calls themselves are kept.
    lines.swap(g.lines);
    for (auto& [id, l] : lines) PushTo(id, l, id, LINE_CLOSE, 0, 0, 0);
    return 0;
  }
  if (verb == "state") {
    text = CallList();
    return 0;
  }
  text = usage;
  return 2;
}

// The verbs that create a call. The others act on a call that exists or just list, and run at
// once.
bool NeedsPhoneApp(const std::vector<std::string>& a) {
  return a.size() >= 2 && (a[1] == "incoming" || a[1] == "waiting" || a[1] == "outgoing");
}

// The late form of the reply in OnCallCtl, with the same layout: exit code, then text.
void Answer(Client* ctl, uint32_t id, const std::vector<std::string>& args) {
  std::string text;
  int rc = RunCall(args, text);
  wire::Writer w;
  w.i32(rc).str8(text);
  SendReply(ctl, id, w);
}

void RunPending() {
  std::vector<Pending> todo;
  // Taking the whole list first leaves g.pending empty, so each request is answered once, in the
  // order it came.
  todo.swap(g.pending);
  for (Pending& p : todo) Answer(p.ctl, p.id, p.args);
}

void OnCallCtl(Client& from, uint32_t id, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> args = ReadCtlArgs(req);
  // A call also joins the queue when others are still waiting, so that it does not overtake them.
  if (NeedsPhoneApp(args) && (StartPhoneApp() || !g.pending.empty())) {
    g.pending.push_back(Pending{&from, id, args, std::chrono::steady_clock::now()});
    DeferReply(from);
    return;
  }
  std::string text;
  int rc = RunCall(args, text);
  reply.i32(rc).str8(text);
}

void OnPhoneAttach(Client& from, uint32_t, wire::Reader&, wire::Writer& reply) {
  g.phoneApp = &from;
  // Set here as well for an application that was started by something other than StartPhoneApp.
  g.phoneStarted = true;
  reply.u8(1);
  RunPending();
}

void PendingTick() {
  if (g.pending.empty()) return;
  // New requests go to the back, so the front one has waited longest. Once it reaches 5 s the
  // whole queue runs, the newer requests included.
  if (std::chrono::steady_clock::now() - g.pending.front().since < std::chrono::seconds(5)) return;
  LogEvent("call: the phone application did not come up; the call goes on without it");
  RunPending();
}

// Forgets the program's lines and requests, whose pointers would otherwise dangle. Calls it
// dialled go on, and their ownerLine then matches no open line.
void OnClientGone(Client& c) {
  for (auto it = g.lines.begin(); it != g.lines.end();)
    it = it->second.client == &c ? g.lines.erase(it) : std::next(it);
  if (g.phoneApp == &c) {
    // With both cleared, the next call starts the application again.
    g.phoneApp = nullptr;
    g.phoneStarted = false;
  }
  for (auto it = g.pending.begin(); it != g.pending.end();)
    it = it->ctl == &c ? g.pending.erase(it) : std::next(it);
}

void Init(const std::string&) {
  g = LineGlobals();
  using enum Field;
  // The field lists repeat what the handlers read, in the same order: OnMakeCall takes a number,
  // two texts and a number. Change both together.
  RegisterOp(wire::OpLineInit, OnInit, {Text});
  RegisterOp(wire::OpLineDevCaps, OnDevCaps, {U32});
  RegisterOp(wire::OpLineOpen, OnOpen, {U32, U32, U32});
  RegisterOp(wire::OpLineClose, OnClose, {U32});
  RegisterOp(wire::OpCallInfo, OnCallInfo, {U32});
  RegisterOp(wire::OpMakeCall, OnMakeCall, {U32, Text, Text, U32});
  RegisterOp(wire::OpCallAnswer, OnAnswer, {U32});
  RegisterOp(wire::OpCallDrop, OnDrop, {U32});
  RegisterOp(wire::OpCallDealloc, OnDealloc, {U32});
  RegisterOp(wire::OpCallCtl, OnCallCtl, {Words});
  RegisterOp(wire::OpPhoneAttach, OnPhoneAttach, {});
  // The text the phone application is titled with. The phone's state values are written
  // by the first call (a phone that never rang has none).
  std::u16string text;
  // Written only if absent, so a text set earlier is kept.
  if (!SimRegGetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", text))
    SimRegSetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", u"Phone: Incoming Call");
}

Module lineModule("tapi", Init);
ClientGone lineGone(OnClientGone);
LoopTask pendingTask(PendingTick);

// Only passes the words on to OnCallCtl; RunCall does the work in the daemon, where the calls are.
int CtlCall(int argc, char** argv) {
  return ForwardCtlArgs(wire::OpCallCtl, argc, argv);
}

CtlCommand callVerb("call",
                    "call incoming NUMBER [--name TEXT] [--data|--fax] [--no-id] | call waiting NUMBER | "
                    "call outgoing NUMBER | call answer [ID] | call end [ID] | call busy | call line-close | call state",
                    CtlCall);

}  // namespace

}  // namespace sim
