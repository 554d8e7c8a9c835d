// The shell's notifications and the reminders. A notification is a class id and a number
// with the key HKLM System\State\Shell\Notifications\{class}\<number> while it is up;
// the newest one is the bubble on the screen. A reminder is a subkey of HKCU
// System\State\Shell\Reminders with its "Time" and "Description", named by "Active"
// while it is the one shown, and it has a notification of the reminder class: taking
// that notification away (SHNotificationRemove, or the bubble dismissed) dismisses the
// reminder.
//
//   phonesim ctl reminder add SUBJECT [--at YYYY-MM-DDTHH:MM]   -> the notification's id
#include <strings.h>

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

constexpr char16_t kNotificationsKey[] = u"System\\State\\Shell\\Notifications";
constexpr char16_t kRemindersKey[] = u"System\\State\\Shell\\Reminders";
constexpr uint32_t kHkcu = 0x80000001u, kHklm = 0x80000002u;  // the roots as the store names them

struct Note {
  std::u16string clsid;
  uint32_t id = 0;
  std::u16string reminder;  // the reminder's subkey, for a reminder's notification
};

struct NotifyGlobals {
  std::vector<Note> notes;  // oldest first
  uint32_t nextId = 1;
};
NotifyGlobals g;

bool SameClass(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && strcasecmp(U8(a).c_str(), U8(b).c_str()) == 0;
}

std::u16string NoteKey(const Note& n) {
  return std::u16string(kNotificationsKey) + u"\\" + n.clsid + u"\\" + Utf8ToUtf16(std::to_string(n.id));
}

uint32_t AddNote(const std::u16string& clsid, const std::u16string& reminder) {
  Note n{clsid, g.nextId++, reminder};
  RegStoreCreateKey(kHklm, NoteKey(n), nullptr);
  LogEvent("notification shown clsid=%s id=%u", U8(clsid).c_str(), n.id);
  g.notes.push_back(n);
  return n.id;
}

// The newest reminder still kept, or "" for none.
std::u16string NewestReminder() {
  for (auto it = g.notes.rbegin(); it != g.notes.rend(); ++it)
    if (!it->reminder.empty()) return it->reminder;
  return u"";
}

// Takes the note away (for the program of pid, 0 for the device itself); a reminder's
// note takes its reminder along.
void Drop(size_t at, const char* how, uint32_t pid) {
  Note n = g.notes[at];
  g.notes.erase(g.notes.begin() + (long)at);
  RegStoreDeleteKey(kHklm, NoteKey(n));
  std::string by = pid ? " (pid " + std::to_string(pid) + ")" : "";
  LogEvent("notification %s clsid=%s id=%u%s", how, U8(n.clsid).c_str(), n.id, by.c_str());
  if (n.reminder.empty()) return;
  RegStoreDeleteKey(kHkcu, std::u16string(kRemindersKey) + u"\\" + n.reminder);
  std::u16string next = NewestReminder();
  if (next.empty())
    SimRegDeleteValue(HKEY_CURRENT_USER, kRemindersKey, u"Active");
  else
    SimRegSetString(HKEY_CURRENT_USER, kRemindersKey, u"Active", next.c_str());
  LogEvent("reminder dismissed name=%s", Quote(n.reminder).c_str());
}

int Find(const std::u16string& clsid, uint32_t id) {
  for (size_t i = 0; i < g.notes.size(); i++)
    if (g.notes[i].id == id && SameClass(g.notes[i].clsid, clsid)) return (int)i;
  return -1;
}

void OnRemove(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::u16string clsid = req.text();
  uint32_t id = req.u32();
  int at = req.failed() ? -1 : Find(clsid, id);
  if (at < 0) {
    reply.u8(0);
    return;
  }
  Drop((size_t)at, "removed", ClientPid(from));
  reply.u8(1);
}

void OnUpdate(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::u16string clsid = req.text();
  uint32_t id = req.u32(), mask = req.u32(), flags = req.u32();
  int at = req.failed() ? -1 : Find(clsid, id);
  if (at >= 0)
    LogEvent("notification update clsid=%s id=%u mask=0x%X flags=0x%X (pid %u)", U8(g.notes[at].clsid).c_str(), id,
             mask, flags, ClientPid(from));
  reply.u8(at >= 0 ? 1 : 0);
}

void OnBubbleDismiss(Client& from, uint32_t, wire::Reader&, wire::Writer& reply) {
  if (g.notes.empty()) {
    reply.u8(0);
    return;
  }
  Drop(g.notes.size() - 1, "dismissed", ClientPid(from));
  reply.u8(1);
}

// "H:MM" of the --at time, or of the device's local time now.
bool ReminderTime(const std::vector<std::string>& args, size_t from, std::u16string& time, std::string& err) {
  int hour, minute;
  if (from >= args.size()) {
    int64_t localMs = (int64_t)(DeviceUtcFileTime() / 10000) - (int64_t)DeviceTzBias() * 60000;
    int64_t minutes = localMs / 60000;
    hour = (int)(minutes / 60 % 24);
    minute = (int)(minutes % 60);
  } else {
    int y, mo, d;
    char t, extra;
    if (args[from] != "--at" || from + 2 != args.size() ||
        sscanf(args[from + 1].c_str(), "%d-%d-%d%c%d:%d%c", &y, &mo, &d, &t, &hour, &minute, &extra) != 6 ||
        t != 'T' || mo < 1 || mo > 12 || d < 1 || d > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
      err = "usage: reminder add SUBJECT [--at YYYY-MM-DDTHH:MM]\n";
      return false;
    }
  }
  char text[16];
  snprintf(text, sizeof text, "%d:%02d", hour, minute);
  time = Utf8ToUtf16(text);
  return true;
}

void OnReminderCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> args = ReadCtlArgs(req);
  std::u16string time;
  std::string err;
  if (args.size() < 3 || args[1] != "add" || args[2].empty()) {
    reply.i32(2).str8("usage: reminder add SUBJECT [--at YYYY-MM-DDTHH:MM]\n");
    return;
  }
  if (!ReminderTime(args, 3, time, err)) {
    reply.i32(2).str8(err);
    return;
  }
  char name[16];
  snprintf(name, sizeof name, "%08X", g.nextId);
  std::u16string reminder = Utf8ToUtf16(name), subject = Utf8ToUtf16(args[2]);
  std::u16string key = std::u16string(kRemindersKey) + u"\\" + reminder;
  SimRegSetString(HKEY_CURRENT_USER, key.c_str(), u"Time", time.c_str());
  SimRegSetString(HKEY_CURRENT_USER, key.c_str(), u"Description", subject.c_str());
  LogEvent("reminder add name=%s subject=%s time=%s", Quote(reminder).c_str(), Quote(subject).c_str(),
           Quote(time).c_str());
  uint32_t id = AddNote(kReminderNotifyClass, reminder);
  SimRegSetString(HKEY_CURRENT_USER, kRemindersKey, u"Active", reminder.c_str());
  reply.i32(0).str8(std::to_string(id) + "\n");
}

void Init(const std::string&) {
  g = NotifyGlobals();
  using enum Field;
  RegisterOp(wire::OpShellNotifyRemove, OnRemove, {Text, U32});
  RegisterOp(wire::OpShellNotifyUpdate, OnUpdate, {Text, U32, U32, U32});
  RegisterOp(wire::OpShellBubbleDismiss, OnBubbleDismiss, {});
  RegisterOp(wire::OpReminderCtl, OnReminderCtl, {Words});
}

Module notifyModule("shell notifications", Init);

int CtlReminder(int argc, char** argv) { return ForwardCtlArgs(wire::OpReminderCtl, argc, argv); }

CtlCommand reminderVerb("reminder", "reminder add SUBJECT [--at YYYY-MM-DDTHH:MM]", CtlReminder);

}  // namespace

uint32_t ShowNotification(const std::u16string& clsid) {
  for (const Note& n : g.notes)
    if (SameClass(n.clsid, clsid)) return n.id;
  return AddNote(clsid, u"");
}

void RemoveNotifications(const std::u16string& clsid) {
  for (size_t i = g.notes.size(); i-- > 0;)
    if (SameClass(g.notes[i].clsid, clsid)) Drop(i, "removed", 0);
}

}  // namespace sim
