// The device's calendar and tasks as programs and people reach them: the folders' items
// (OpPimList), the folders' remote-change notifications to the windows that asked for
// them (OpPimNotify), and `phonesim ctl pim ...`, which adds and deletes items as another
// program on the phone would. Runs on the daemon's loop thread; its globals are `g`.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ce.h"
#include "pim/pim_wire.h"
#include "pim_store.h"
#include "registry_store.h"
#include "server.h"
#include "server_internal.h"

namespace sim {

namespace {

// One window's wish to hear of a folder's changes.
struct Watch {
  // Identity only: OnClientGone compares it to drop the watches of a program that ended, while
  // posting goes by hwnd.
  Client* client;
  uint64_t hwnd;
  int folder;
  uint32_t flags;
};

// OnNotify and OnClientGone edit the watches and NotifyWatchers prunes them; all run on the loop
// thread, so there is no lock.
struct CalendarGlobals {
  std::unique_ptr<PimStore> store;
  std::vector<Watch> watches;
};
CalendarGlobals g;

// Opens the store on first use. A failed open is reported once and the closed store is kept, so
// later calls fail (List false, Add 0) without another attempt until Init resets g.store.
PimStore& Store() {
  if (!g.store) {
    g.store = std::make_unique<PimStore>();
    std::string file = DeviceRoot() + "/pim.db";
    if (!g.store->Open(file)) fprintf(stderr, "phonesim: pim: no store at %s; PIM calls fail\n", file.c_str());
  }
  return *g.store;
}

// Posts msg (oid, folder) to every window that watches the folder's remote changes; a
// window that is gone loses its watch.
void NotifyWatchers(uint32_t msg, uint32_t oid, int folder) {
  for (auto it = g.watches.begin(); it != g.watches.end();) {
    bool wanted = it->folder == folder && (it->flags & PIMFOLDERNOTIFICATION_REMOTE);
    // The post is tried only for a wanted watch, so a dead window is noticed only when its own
    // folder changes. erase returns the next entry, and the continue skips the increment that
    // would otherwise jump over it.
    if (wanted && !PostToWindow(it->hwnd, msg, oid, folder)) {
      it = g.watches.erase(it);
      continue;
    }
    ++it;
  }
}

// HKCU System\State\Tasks "Active": the tasks not complete (tasks here have no start
// date, so every open one is active).
void UpdateActiveTasks() {
  std::vector<PimItem> tasks;
  // If the store cannot be read, the registry keeps its last count instead of dropping to zero.
  if (!Store().List(olFolderTasks, tasks)) return;
  DWORD open = 0;
  for (const PimItem& t : tasks) open += t.complete ? 0 : 1;
  SimRegSetDword(HKEY_CURRENT_USER, u"System\\State\\Tasks", u"Active", open);
}

// Every reply starts with a result and a count, so a failure still carries a count of 0. The items
// that follow have one of two layouts, chosen by the requested folder, and the reader must take
// the fields in the same order.
void OnList(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  int folder = (int)req.u32();
  std::vector<PimItem> items;
  // Folder 0 means every folder to PimStore::List, but it is refused here because the item layout
  // depends on one known folder.
  if (req.failed() || (folder != olFolderCalendar && folder != olFolderTasks)) {
    reply.i32(E_INVALIDARG).u32(0);
    return;
  }
  if (!Store().List(folder, items)) {
    reply.i32(E_FAIL).u32(0);
    return;
  }
  reply.i32(S_OK).u32((uint32_t)items.size());
  for (const PimItem& it : items) {
    reply.u32(it.oid);
    if (folder == olFolderCalendar)
      reply.i64(it.start).i64(it.end).u8(it.allDay ? 1 : 0).i32(it.recurrence).text(it.subject).text(it.location);
    else
      reply.u8(it.complete ? 1 : 0).u8(it.hasDue ? 1 : 0).i64(it.due).i32(it.importance).text(it.subject);
  }
}

// Sets, replaces or removes a window's watch. Old entries are erased before the new one is added,
// so asking twice for the same folder leaves one watch and one message per change.
void OnNotify(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint64_t hwnd = req.u64();
  int folder = (int)req.u32();
  uint32_t flags = req.u32();
  if (req.failed() || !hwnd) {
    reply.i32(E_INVALIDARG);
    return;
  }
  // Folder 0 with no flags: the window logged off.
  for (auto it = g.watches.begin(); it != g.watches.end();)
    it = it->hwnd == hwnd && (folder == 0 || it->folder == folder) ? g.watches.erase(it) : std::next(it);
  // Zero flags end here with the watch just removed. A folder other than these two is answered
  // S_OK but gets no watch.
  if (flags && (folder == olFolderCalendar || folder == olFolderTasks))
    g.watches.push_back(Watch{&from, hwnd, folder, flags});
  reply.i32(S_OK);
}

void OnClientGone(Client& c) {
  for (auto it = g.watches.begin(); it != g.watches.end();) it = it->client == &c ? g.watches.erase(it) : std::next(it);
}

// ---- `phonesim ctl pim` (carried out here, on the daemon's loop) ----

int64_t LocalSeconds(const SYSTEMTIME& st, bool* ok) {
  FILETIME ft;
  // The date goes to FILETIME and back because the caller lets day 31 through for every month: 30
  // February either fails to convert or comes back as another day, and ok becomes false.
  SYSTEMTIME back;
  *ok = SystemTimeToFileTime(&st, &ft) && FileTimeToSystemTime(&ft, &back) && back.wYear == st.wYear &&
        back.wMonth == st.wMonth && back.wDay == st.wDay;
  uint64_t v = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  // FILETIME counts 100 ns units from 1601, so dividing by 10,000,000 gives seconds; 11644473600
  // is the number of seconds from 1601 to 1970. 116444736000000000 therefore gives 0.
  return (int64_t)(v / 10000000) - 11644473600LL;
}

// "YYYY-MM-DDTHH:MM" (withTime) or "YYYY-MM-DD" as local seconds since 1970.
bool ParseWhen(const std::string& s, bool withTime, int64_t* seconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, used = 0;
  // %n stores how many characters were read and does not add to the returned count.
  // "2024-03-05T09:30" gives n = 5 and used = 16, the whole string; with a trailing "x" used is
  // still 16 but the size is 17, so it is refused.
  int n = withTime ? sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &y, &mo, &d, &h, &mi, &used)
                   : sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used);
  // Years before 1601 are refused because FILETIME cannot express them.
  if (n != (withTime ? 5 : 3) || used != (int)s.size() || y < 1601 || mo < 1 || mo > 12 || d < 1 || d > 31 ||
      h > 23 || mi > 59)
    return false;
  // The third member is the day of the week, which SystemTimeToFileTime ignores, so 0 serves for
  // any date.
  SYSTEMTIME st{(WORD)y, (WORD)mo, 0, (WORD)d, (WORD)h, (WORD)mi, 0, 0};
  bool ok = false;
  *seconds = LocalSeconds(st, &ok);
  return ok;
}

// The reverse of LocalSeconds: 0 becomes 1970-01-01T00:00. No time zone is applied in either
// direction, so the text shows the same wall-clock time that was typed.
std::string WhenText(int64_t seconds, bool withTime) {
  uint64_t v = (uint64_t)(seconds + 11644473600LL) * 10000000ULL;
  FILETIME ft{(DWORD)v, (DWORD)(v >> 32)};
  SYSTEMTIME st{};
  FileTimeToSystemTime(&ft, &st);
  char buf[32];
  if (withTime)
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  else
    snprintf(buf, sizeof buf, "%04d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
  return buf;
}

// Any value other than the yearly and weekly constants reads as "once", including the default of
// -1.
const char* RecurrenceWord(int r) { return r == olRecursYearly ? "yearly" : r == olRecursWeekly ? "weekly" : "once"; }

const char kUsage[] =
    "usage: pim appointment add SUBJECT START END [--location TEXT] [--all-day] [--yearly|--weekly]\n"
    "       pim task add SUBJECT [--due YYYY-MM-DD] [--complete] [--importance 0|1|2]\n"
    "       pim delete ID | pim list   (START, END: YYYY-MM-DDTHH:MM, local time)\n";

// The common end of both add commands. The item is stored first, since the log line, the printed
// id and the notification all need its oid. Returns 1 when the store refuses, while the callers
// return 2 for bad arguments.
int Added(PimItem& item, std::string& text) {
  item.oid = Store().Add(item);
  if (!item.oid) {
    text = "pim: the store refused the item\n";
    return 1;
  }
  if (item.folder == olFolderCalendar)
    LogEvent("pim add oid=%u appointment subject=%s start=%s end=%s%s recurrence=%s location=%s", item.oid,
             Quote(item.subject).c_str(), WhenText(item.start, true).c_str(), WhenText(item.end, true).c_str(),
             item.allDay ? " all-day" : "", RecurrenceWord(item.recurrence), Quote(item.location).c_str());
  else
    LogEvent("pim add oid=%u task subject=%s due=%s importance=%d%s", item.oid, Quote(item.subject).c_str(),
             item.hasDue ? WhenText(item.due, false).c_str() : "none", item.importance,
             item.complete ? " complete" : "");
  text = std::to_string(item.oid) + "\n";
  // Sent after the store has the item, so a window that lists the folder on receiving the message
  // finds it there.
  NotifyWatchers(PIM_ITEM_CREATED_REMOTE, item.oid, item.folder);
  if (item.folder == olFolderTasks) UpdateActiveTasks();
  return 0;
}

int AddAppointment(const std::vector<std::string>& a, std::string& text) {
  // The comma expression sets the text and then returns 2. Six words are the minimum because
  // RunPim has matched a[1] and a[2], and SUBJECT, START and END are a[3] to a[5].
  if (a.size() < 6) return text = kUsage, 2;
  PimItem item;
  item.folder = olFolderCalendar;
  item.subject = U16(a[3]);
  if (!ParseWhen(a[4], true, &item.start) || !ParseWhen(a[5], true, &item.end)) {
    text = "pim: START and END are YYYY-MM-DDTHH:MM\n";
    return 2;
  }
  // Equal times pass, so an appointment may have zero length.
  if (item.end < item.start) {
    text = "pim: END is before START\n";
    return 2;
  }
  for (size_t i = 6; i < a.size(); i++) {
    // An option that takes a value moves i past it. A final --location with nothing after it fails
    // this test and ends in the usage text; when both --yearly and --weekly are given, the last
    // one counts.
    if (a[i] == "--location" && i + 1 < a.size()) item.location = U16(a[++i]);
    else if (a[i] == "--all-day") item.allDay = true;
    else if (a[i] == "--yearly") item.recurrence = olRecursYearly;
    else if (a[i] == "--weekly") item.recurrence = olRecursWeekly;
    else return text = kUsage, 2;
  }
  return Added(item, text);
}

int AddTask(const std::vector<std::string>& a, std::string& text) {
  if (a.size() < 4) return text = kUsage, 2;
  PimItem item;
  item.folder = olFolderTasks;
  item.subject = U16(a[3]);
  for (size_t i = 4; i < a.size(); i++) {
    if (a[i] == "--due" && i + 1 < a.size()) {
      if (!ParseWhen(a[++i], false, &item.due)) {
        text = "pim: --due is YYYY-MM-DD\n";
        return 2;
      }
      item.hasDue = true;
    } else if (a[i] == "--complete") {
      // The value must be one character from 0 to 2, so "--importance 12" falls through to the
      // usage text instead of being cut to 1.
      item.complete = true;
    } else if (a[i] == "--importance" && i + 1 < a.size() && a[i + 1].size() == 1 && a[i + 1][0] >= '0' &&
               a[i + 1][0] <= '2') {
      item.importance = a[++i][0] - '0';
    } else {
      return text = kUsage, 2;
    }
  }
  return Added(item, text);
}

int DeleteItem(const std::vector<std::string>& a, std::string& text) {
  char* end = nullptr;
  // Base 0 accepts decimal and hexadecimal, so 2097153 and 0x200001 name the same item.
  unsigned long oid = a.size() == 3 ? strtoul(a[2].c_str(), &end, 0) : 0;
  // A wrong word count leaves oid at 0 and is caught first, before end is read. The upper bound
  // must precede the cast to 32 bits, or 4294967297 would delete item 1.
  if (!oid || !end || *end || oid > 0xFFFFFFFFul) return text = kUsage, 2;
  int folder = 0;
  if (!Store().Delete((uint32_t)oid, &folder)) {
    text = "pim: no item " + a[2] + "\n";
    return 1;
  }
  LogEvent("pim delete oid=%lu", oid);
  // The folder comes from the deleted row itself, as it can no longer be looked up by oid.
  NotifyWatchers(PIM_ITEM_DELETED_REMOTE, (uint32_t)oid, folder);
  if (folder == olFolderTasks) UpdateActiveTasks();
  return 0;
}

int ListItems(std::string& text) {
  std::vector<PimItem> items;
  // Folder 0 asks for both kinds, so appointments and tasks come mixed, in object-id order.
  if (!Store().List(0, items)) {
    text = "pim: the store cannot be read\n";
    return 1;
  }
  for (const PimItem& it : items) {
    text += std::to_string(it.oid);
    if (it.folder == olFolderCalendar)
      text += "\tappointment\t" + WhenText(it.start, true) + "\t" + WhenText(it.end, true) + "\t" +
              (it.allDay ? "all-day" : "timed") + "\t" + RecurrenceWord(it.recurrence) + "\t" + U8(it.subject) +
              "\t" + U8(it.location) + "\n";
    else
      text += "\ttask\t" + (it.hasDue ? WhenText(it.due, false) : std::string("none")) + "\t" +
              (it.complete ? "complete" : "open") + "\t" + std::to_string(it.importance) + "\t" + U8(it.subject) +
              "\n";
  }
  return 0;
}

// Each size test comes before the indexing it guards, so an empty argument list reaches the usage
// text.
int RunPim(const std::vector<std::string>& a, std::string& text) {
  if (a.size() >= 3 && a[1] == "appointment" && a[2] == "add") return AddAppointment(a, text);
  if (a.size() >= 3 && a[1] == "task" && a[2] == "add") return AddTask(a, text);
  if (a.size() >= 2 && a[1] == "delete") return DeleteItem(a, text);
  if (a.size() == 2 && a[1] == "list") return ListItems(text);
  text = kUsage;
  return 2;
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> args = ReadCtlArgs(req);
  std::string text;
  int rc = RunPim(args, text);
  reply.i32(rc).str8(text);
}

// Starts with no watches and no open store; the next Store() call opens the file. The field lists
// below must match the order in which the handlers read, because CheckRequest walks a request by
// them.
void Init(const std::string&) {
  g.watches.clear();
  g.store.reset();
  using enum Field;
  RegisterOp(wire::OpPimList, OnList, {U32});
  RegisterOp(wire::OpPimNotify, OnNotify, {U64, U32, U32});
  RegisterOp(wire::OpPimCtl, OnCtl, {Words});
}

Module calendarModule("pim-calendar", Init);
ClientGone calendarGone(OnClientGone);

int CtlPim(int argc, char** argv) { return ForwardCtlArgs(wire::OpPimCtl, argc, argv); }

CtlCommand pimVerb("pim",
                   "pim appointment add SUBJECT START END [--location TEXT] [--all-day] [--yearly|--weekly] | "
                   "pim task add SUBJECT [--due YYYY-MM-DD] [--complete] [--importance 0|1|2] | pim delete ID | "
                   "pim list",
                   CtlPim);

}  // namespace

}  // namespace sim
