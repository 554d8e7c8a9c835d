// The device's message stores: "SMS", "MMS" and one store per e-mail account, each with
// an inbox of messages (sender, subject, body, UTC delivery time, flags). New messages
// come from `phonesim ctl`; programs read and mark them through the messaging interface.
// The unread counters of the state store follow the stores (HKCU System\State\Messages
// SMS\Unread, MMS\Unread and TotalEmail\Unread "Count"), and a store with something new
// has a shell notification up until it has nothing unread. Showing a message starts the
// messaging program \Windows\tmail.exe with the message on its command line.
//
//   phonesim ctl sms new FROM TEXT | mms new FROM SUBJECT | mail new ACCOUNT FROM SUBJECT
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ce.h"
#include "mapi/messages_wire.h"
#include "registry_store.h"
#include "server.h"
#include "server_internal.h"
#include "shell_notify.h"

namespace sim {

namespace {

struct Message {
  uint32_t id = 0;
  std::u16string sender, subject, body;
  uint64_t time = 0;
  uint32_t flags = 0;
};

struct Store {
  uint32_t id = 0;
  std::u16string name;
  std::vector<Message> inbox;  // in the order they arrived
};

enum Kind { KindSms, KindMms, KindMail };

struct KindInfo {
  const char16_t* counterKey;
  const char16_t* notifyClass;
};
const KindInfo kKinds[] = {
    {u"System\\State\\Messages\\SMS\\Unread", kSmsNotifyClass},
    {u"System\\State\\Messages\\MMS\\Unread", kMmsNotifyClass},
    {u"System\\State\\Messages\\TotalEmail\\Unread", kMailNotifyClass},
};

struct StoreGlobals {
  std::vector<Store> stores;
  uint32_t nextStore = 1, nextMessage = 1;
  uint64_t lastTime = 0;
};
StoreGlobals g;

Kind KindOf(const Store& s) { return s.name == u"SMS" ? KindSms : s.name == u"MMS" ? KindMms : KindMail; }

Store* FindStore(uint32_t id) {
  for (Store& s : g.stores)
    if (s.id == id) return &s;
  return nullptr;
}

// The store of that name (names are compared exactly, as the stores table gives them);
// an e-mail account's store is made by its first message.
Store& StoreNamed(const std::u16string& name) {
  for (Store& s : g.stores)
    if (s.name == name) return s;
  g.stores.push_back(Store{g.nextStore++, name, {}});
  return g.stores.back();
}

Message* FindMessage(Store& s, uint32_t id) {
  for (Message& m : s.inbox)
    if (m.id == id) return &m;
  return nullptr;
}

// Writes each kind's unread count where it changed; a kind with nothing unread has no
// notification up.
void UpdateCounters() {
  DWORD unread[3] = {0, 0, 0};
  for (const Store& s : g.stores)
    for (const Message& m : s.inbox)
      if (!(m.flags & MSGFLAG_READ)) unread[KindOf(s)]++;
  for (int k = 0; k < 3; k++) {
    DWORD stored = 0;
    if (!SimRegGetDword(HKEY_CURRENT_USER, kKinds[k].counterKey, u"Count", &stored) || stored != unread[k])
      SimRegSetDword(HKEY_CURRENT_USER, kKinds[k].counterKey, u"Count", unread[k]);
    if (unread[k] == 0) RemoveNotifications(kKinds[k].notifyClass);
  }
}

void WriteMessage(wire::Writer& w, const Message& m) {
  w.u32(m.id).text(m.sender).text(m.subject).u64(m.time).u32(m.flags);
}

void OnStores(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  reply.u32((uint32_t)g.stores.size());
  for (const Store& s : g.stores) reply.u32(s.id).text(s.name);
}

void OnContents(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  Store* s = FindStore(req.u32());
  if (!s || req.failed()) {
    reply.u8(0);
    return;
  }
  reply.u8(1).u32((uint32_t)s->inbox.size());
  for (const Message& m : s->inbox) WriteMessage(reply, m);
}

// The store and message a request names, or null for either.
Message* RequestedMessage(wire::Reader& req, Store** store) {
  *store = FindStore(req.u32());
  uint32_t id = req.u32();
  return *store && !req.failed() ? FindMessage(**store, id) : nullptr;
}

void OnGet(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  Store* s;
  Message* m = RequestedMessage(req, &s);
  if (!m) {
    reply.u8(0);
    return;
  }
  reply.u8(1);
  WriteMessage(reply, *m);
  reply.text(m->body);
}

void OnSetFlags(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  Store* s;
  Message* m = RequestedMessage(req, &s);
  uint32_t flags = req.u32();
  if (!m || req.failed()) {
    reply.u8(0);
    return;
  }
  m->flags = flags;
  LogEvent("message flags store=%s id=%u flags=0x%X (pid %u)", Quote(s->name).c_str(), m->id, flags,
           ClientPid(from));
  UpdateCounters();
  reply.u8(1);
}

void OnDisplay(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  Store* s;
  Message* m = RequestedMessage(req, &s);
  if (!m) {
    reply.u8(0);
    return;
  }
  // The store's name is the program's one quoted argument: a quote in it would end it.
  std::u16string service;
  for (char16_t c : s->name)
    if (c != u'"') service += c;
  std::u16string args = u"-service \"" + service + u"\" -message " + Utf8ToUtf16(std::to_string(m->id));
  LogEvent("message shown store=%s id=%u (pid %u)", Quote(s->name).c_str(), m->id, ClientPid(from));
  if (!SpawnProgram(u"\\Windows\\tmail.exe", args)) LogEvent("message shown: no messaging program");
  reply.u8(1);
}

// A new message in the named store's inbox; its delivery time is the device's now, later
// than every message before it.
uint32_t Deliver(const std::u16string& storeName, const std::string& from, const std::string& subject,
                 const std::string& body) {
  Store& s = StoreNamed(storeName);
  Message m;
  m.id = g.nextMessage++;
  m.sender = Utf8ToUtf16(from);
  m.subject = Utf8ToUtf16(subject);
  m.body = Utf8ToUtf16(body);
  m.time = std::max(DeviceUtcFileTime(), g.lastTime + 1);
  g.lastTime = m.time;
  s.inbox.push_back(m);
  LogEvent("message new store=%s id=%u from=%s subject=%s", Quote(s.name).c_str(), m.id, Quote(m.sender).c_str(),
           Quote(m.subject).c_str());
  ShowNotification(kKinds[KindOf(s)].notifyClass);
  UpdateCounters();
  return m.id;
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  const std::string verb = a.empty() ? "" : a[0];
  uint32_t id = 0;
  if (a.size() == 4 && a[1] == "new" && verb == "sms") {
    id = Deliver(u"SMS", a[2], a[3], a[3]);
  } else if (a.size() == 4 && a[1] == "new" && verb == "mms") {
    id = Deliver(u"MMS", a[2], a[3], "");
  } else if (a.size() == 5 && a[1] == "new" && verb == "mail" && !a[2].empty()) {
    std::u16string account = Utf8ToUtf16(a[2]);
    id = Deliver(account, a[3], a[4], "");
    SimRegSetString(HKEY_CURRENT_USER, u"System\\State\\Messages", u"Last Received Account", account.c_str());
  } else {
    reply.i32(2).str8("usage: sms new FROM TEXT | mms new FROM SUBJECT | mail new ACCOUNT FROM SUBJECT\n");
    return;
  }
  reply.i32(0).str8(std::to_string(id) + "\n");
}

void Init(const std::string&) {
  g = StoreGlobals();
  StoreNamed(u"SMS");
  StoreNamed(u"MMS");
  using enum Field;
  RegisterOp(wire::OpMsgStores, OnStores, {});
  RegisterOp(wire::OpMsgContents, OnContents, {U32});
  RegisterOp(wire::OpMsgGet, OnGet, {U32, U32});
  RegisterOp(wire::OpMsgSetFlags, OnSetFlags, {U32, U32, U32});
  RegisterOp(wire::OpMsgDisplay, OnDisplay, {U32, U32});
  RegisterOp(wire::OpMsgCtl, OnCtl, {Words});
}

Module storeModule("message stores", Init);

int CtlMessages(int argc, char** argv) { return ForwardCtlArgs(wire::OpMsgCtl, argc, argv); }

CtlCommand smsVerb("sms", "sms new FROM TEXT", CtlMessages);
CtlCommand mmsVerb("mms", "mms new FROM SUBJECT", CtlMessages);
CtlCommand mailVerb("mail", "mail new ACCOUNT FROM SUBJECT", CtlMessages);

}  // namespace

}  // namespace sim
