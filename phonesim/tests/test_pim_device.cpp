// The device's calendar and tasks: `ctl pim` adds, lists and deletes items; programs read
// them through the PIM objects (sorted, restricted, recurrences expanded); a window that
// asked for a folder's changes hears of each; the store survives a killed daemon.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "ipc/ops_core.h"
#include "window_thread.h"

namespace {

using testsupport::Eventually;

// Works on the calendar and task store from two sides: `ctl pim` changes it, and the PIM objects
// in the test's own process read it back. Add runs the verb and returns the printed object id,
// which the tests then look for in the listing, the event log and the window messages. LogOn comes
// before Subjects and Watch, which need its application object to reach a folder, and a folder
// request after Logoff is refused. The caller releases that object when done.
class PimDeviceTest : public testsupport::DeviceTest {
 protected:
  // The object id `ctl pim ... add` printed.
  uint32_t Add(const std::vector<std::string>& args) {
    std::vector<std::string> a = {"pim"};
    a.insert(a.end(), args.begin(), args.end());
    testsupport::CtlResult r = dev().Ctl(a);
    EXPECT_EQ(r.status, 0) << r.err;
    // Output that does not start with a number gives 0. The check above is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value, so a failed add
    // still returns to the test.
    return (uint32_t)strtoul(r.out.c_str(), nullptr, 10);
  }
  // The caller owns the returned reference and must release it. The result is null if creation
  // failed, so callers assert on it first. The window may be null when no change messages are
  // wanted.
  IPOutlookApp2* LogOn(HWND window) {
    IPOutlookApp2* app = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2, (void**)&app),
              S_OK);
    if (app) {
      EXPECT_EQ(app->Logon((intptr_t)window), S_OK);
    }
    return app;
  }
  // The subjects of a folder's collection after sort and restriction, with their times.
  std::vector<std::string> Subjects(IPOutlookApp2* app, int folder, const WCHAR* sort, const WCHAR* restriction,
                                    bool recurrences, bool sortFirst = true) {
    std::vector<std::string> out;
    IFolder* f = nullptr;
    IPOutlookItemCollection *items = nullptr, *part = nullptr;
    EXPECT_EQ(app->GetDefaultFolder(folder, &f), S_OK);
    // A failed EXPECT does not leave the helper, so each pointer is tested before use and an empty
    // list is returned instead.
    if (!f) return out;
    EXPECT_EQ(f->get_Items(&items), S_OK);
    f->Release();
    if (!items) return out;
    // Sorting before the restriction checks that the restricted collection keeps the order of its
    // source; otherwise the part itself is sorted below. VARIANT_FALSE asks for ascending order.
    if (sortFirst) {
      EXPECT_EQ(items->Sort(sort, VARIANT_FALSE), S_OK);
    }
    // Set on the source before Restrict, since the part is what gets read: the callers expect its
    // contents to follow this setting.
    items->put_IncludeRecurrences(recurrences ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(items->Restrict(restriction, &part), S_OK);
    items->Release();
    if (!part) return out;
    if (!sortFirst) {
      EXPECT_EQ(part->Sort(sort, VARIANT_FALSE), S_OK);
    }
    int n = 0;
    part->get_Count(&n);
    // Item counts from 1, so the last valid index is n itself.
    for (int i = 1; i <= n; i++) {
      IDispatch* d = nullptr;
      EXPECT_EQ(part->Item(i, &d), S_OK);
      BSTR subject = nullptr;
      IAppointment* appt = nullptr;
      ITask* task = nullptr;
      // The item's kind is found by asking for its interface. An appointment is written with its
      // start, as in "sooner 2024-03-11T08:00", and a task only with whether it has a due date.
      if (d && d->QueryInterface(IID_IAppointment, (void**)&appt) == S_OK) {
        DATE start = 0;
        appt->get_Start(&start);
        appt->get_Subject(&subject);
        SYSTEMTIME st;
        VariantTimeToSystemTime(start, &st);
        char when[32];
        snprintf(when, sizeof when, " %04d-%02d-%02dT%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
        out.push_back(Utf16ToUtf8(subject) + when);
        appt->Release();
      } else if (d && d->QueryInterface(IID_ITask, (void**)&task) == S_OK) {
        DATE due = 0;
        task->get_DueDate(&due);
        task->get_Subject(&subject);
        out.push_back(Utf16ToUtf8(subject) + (due == PIM_DATE_NONE ? " none" : " due"));
        task->Release();
      }
      // The string belongs to the caller once returned. SysFreeString accepts null, which is what
      // is left if neither interface matched.
      SysFreeString(subject);
      if (d) d->Release();
      // One past the end must be refused, not answered with an empty item. The item of this round
      // is already released, so d can be reused.
      EXPECT_EQ(part->Item(n + 1, &d), E_INVALIDARG);
    }
    part->Release();
    return out;
  }
  // The request is a property set on the folder itself, reached through its IItem interface. The
  // messages go to the window given at Logon, so an application logged on with a null window has
  // nowhere to receive them.
  bool Watch(IPOutlookApp2* app, int folder, ULONG flags) {
    IFolder* f = nullptr;
    IItem* item = nullptr;
    if (app->GetDefaultFolder(folder, &f) != S_OK) return false;
    HRESULT hr = f->QueryInterface(IID_IItem, (void**)&item);
    f->Release();
    if (hr != S_OK) return false;
    CEPROPVAL prop = {};
    prop.propid = PIMPR_FOLDERNOTIFICATIONS;
    prop.val.ulVal = flags;
    hr = item->SetProps(0, 1, &prop);
    item->Release();
    return hr == S_OK;
  }
};

TEST_F(PimDeviceTest, CtlAddsListsAndDeletesItems) {
  // The quotes here, and the apostrophes and SQL text below, must come back unchanged in the
  // listing, which shows that subjects and locations are stored as plain data.
  uint32_t a = Add({"appointment", "add", "Dentist", "2024-03-10T09:00", "2024-03-10T09:30", "--location",
                    "Main St \"4\""});
  uint32_t b = Add({"appointment", "add", "Ann's birthday", "1980-05-02T00:00", "1980-05-03T00:00", "--all-day",
                    "--yearly"});
  uint32_t t = Add({"task", "add", "Taxes'); DROP TABLE items; --", "--due", "2024-04-30", "--importance", "2"});
  uint32_t u = Add({"task", "add", "Done", "--complete"});
  EXPECT_GE(a, 0x200001u);
  EXPECT_LT(a, b);
  EXPECT_LT(t, u);
  testsupport::CtlResult r = dev().Ctl({"pim", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Fields are separated by tabs. The birthday has no location, so its line ends in an empty
  // field, and a task added without an importance shows 1. The birthday of 1980 stands after the
  // dentist of 2024, so the appointments are not listed by date.
  EXPECT_EQ(r.out, std::to_string(a) + "\tappointment\t2024-03-10T09:00\t2024-03-10T09:30\ttimed\tonce\tDentist\tMain St \"4\"\n" +
                       std::to_string(b) + "\tappointment\t1980-05-02T00:00\t1980-05-03T00:00\tall-day\tyearly\tAnn's birthday\t\n" +
                       std::to_string(t) + "\ttask\t2024-04-30\topen\t2\tTaxes'); DROP TABLE items; --\n" +
                       std::to_string(u) + "\ttask\tnone\tcomplete\t1\tDone\n");
  EXPECT_TRUE(dev().WaitForEvent("pim add oid=" + std::to_string(a) + " appointment subject=\"Dentist\""));
  // Open tasks are the state store's active count.
  DWORD active = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Tasks", u"Active", &active), S_OK);
  // Two tasks exist, but "Done" was added complete, so only "Taxes" counts. Deleting it must bring
  // the value to 0, with the value still readable.
  EXPECT_EQ(active, 1u);

  EXPECT_EQ(dev().Ctl({"pim", "delete", std::to_string(a)}).status, 0);
  EXPECT_EQ(dev().Ctl({"pim", "delete", std::to_string(t)}).status, 0);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Tasks", u"Active", &active), S_OK);
  EXPECT_EQ(active, 0u);
  testsupport::CtlResult again = dev().Ctl({"pim", "delete", std::to_string(a)});
  // An id that no longer exists gives status 1, while arguments the verb cannot accept give status
  // 2, as in the list below.
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("no item"), std::string::npos);
  r = dev().Ctl({"pim", "list"});
  EXPECT_EQ(r.out.find("Dentist"), std::string::npos);
  EXPECT_NE(r.out.find("Ann's birthday"), std::string::npos);

  // What the verb refuses.
  const std::vector<std::vector<std::string>> bad = {
      {"pim", "appointment", "add", "X", "2024-03-10", "2024-03-10T10:00"},
      {"pim", "appointment", "add", "X", "2024-02-30T09:00", "2024-03-01T10:00"},
      {"pim", "appointment", "add", "X", "2024-03-10T10:00", "2024-03-10T09:00"},
      {"pim", "appointment", "add", "X", "2024-03-10T09:00", "2024-03-10T10:00", "--monthly"},
      {"pim", "task", "add", "X", "--due", "2024-13-01"},
      {"pim", "task", "add", "X", "--importance", "7"},
      {"pim", "delete", "zero"},
      {"pim"},
  };
  for (const auto& args : bad) {
    testsupport::CtlResult e = dev().Ctl(args);
    EXPECT_EQ(e.status, 2) << args.back();
    EXPECT_FALSE(e.err.empty());
  }
}

TEST_F(PimDeviceTest, CollectionsSortRestrictAndExpandRecurrences) {
  // Added out of order on purpose, so that the expected order can only come from the sort.
  Add({"appointment", "add", "later", "2024-03-12T10:00", "2024-03-12T11:00"});
  Add({"appointment", "add", "ended", "2024-03-01T10:00", "2024-03-01T11:00"});
  Add({"appointment", "add", "sooner", "2024-03-11T08:00", "2024-03-11T09:00"});
  Add({"appointment", "add", "birthday", "1980-03-11T00:00", "1980-03-12T00:00", "--all-day", "--yearly"});
  Add({"task", "add", "no date"});
  Add({"task", "add", "late", "--due", "2024-05-01"});
  Add({"task", "add", "done", "--due", "2024-01-01", "--complete"});
  Add({"task", "add", "early", "--due", "2024-04-01"});
  IPOutlookApp2* app = LogOn(nullptr);
  ASSERT_TRUE(app);
  // 2024-03-10 00:00 is OLE date 45361.
  std::vector<std::string> cal = Subjects(app, olFolderCalendar, u"[Start]", u"[End] > <45360 ", true);
  // A lower bound, because the yearly series goes on past 2025 and the number of its occurrences
  // is not fixed here. The limit 45360 is 2024-03-09 00:00; "ended" finishes on 2024-03-01 at
  // 11:00, about 45352.46, and drops out.
  ASSERT_GE(cal.size(), 4u);
  // The series began in 1980 but shows its 2024 occurrence, which starts at midnight and so comes
  // before "sooner" at 08:00.
  EXPECT_EQ(cal[0], "birthday 2024-03-11T00:00");
  EXPECT_EQ(cal[1], "sooner 2024-03-11T08:00");
  EXPECT_EQ(cal[2], "later 2024-03-12T10:00");
  EXPECT_EQ(cal[3], "birthday 2025-03-11T00:00");
  for (const std::string& s : cal) EXPECT_EQ(s.find("ended"), std::string::npos);
  // Without recurrences the series counts by its first time, long ended.
  cal = Subjects(app, olFolderCalendar, u"[Start]", u"[End] > <45360 ", false);
  // The series' first end, 1980-03-12, is OLE date 29292, far below the limit of 45360.
  EXPECT_EQ(cal, (std::vector<std::string>{"sooner 2024-03-11T08:00", "later 2024-03-12T10:00"}));
  // The tasks as the export asks for them: open ones, restricted first, then sorted.
  std::vector<std::string> tasks = Subjects(app, olFolderTasks, u"[DueDate]", u"[Complete] = FALSE", true, false);
  // "done" has the earliest due date but is dropped by the restriction. A task without a due date
  // sorts after the dated ones.
  EXPECT_EQ(tasks, (std::vector<std::string>{"early due", "late due", "no date none"}));

  IFolder* f = nullptr;
  IPOutlookItemCollection* items = nullptr;
  IPOutlookItemCollection* part = nullptr;
  ASSERT_EQ(app->GetDefaultFolder(olFolderCalendar, &f), S_OK);
  ASSERT_EQ(f->get_Items(&items), S_OK);
  // A restriction on the subject is refused, and the output pointer must not be left holding a
  // collection.
  EXPECT_EQ(items->Restrict(u"[Subject] = 'later'", &part), E_INVALIDARG);
  EXPECT_EQ(part, nullptr);
  // Complete belongs to tasks, so the calendar's collection refuses to sort by it.
  EXPECT_EQ(items->Sort(u"[Complete]", VARIANT_FALSE), E_INVALIDARG);
  items->Release();
  f->Release();
  EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, &f), E_INVALIDARG);
  app->Logoff();
  EXPECT_EQ(app->GetDefaultFolder(olFolderCalendar, &f), E_FAIL) << "after logoff";
  app->Release();
}

TEST_F(PimDeviceTest, TheLogonWindowHearsOfTheFoldersItAskedFor) {
  struct Note {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  // Guards the notes, which the window's callback fills while the test thread reads them. Both are
  // declared before the window, so they are destroyed after it and the callback's references stay
  // valid.
  std::mutex mu;
  std::vector<Note> notes;
  testsupport::WindowThread window(u"PimWatch", u"PimWatch", [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    if (m >= PIM_ITEM_CREATED_REMOTE && m <= PIM_ITEM_CHANGED_REMOTE) {
      std::lock_guard<std::mutex> lk(mu);
      notes.push_back({m, w, l});
    }
    return false;
  });
  // Takes the lock itself, so it must not be called while the test holds it: std::mutex is not
  // recursive. That is why the checks below sit in blocks of their own.
  auto count = [&] {
    std::lock_guard<std::mutex> lk(mu);
    return notes.size();
  };
  IPOutlookApp2* app = LogOn(window.hwnd());
  ASSERT_TRUE(app);
  ASSERT_TRUE(Watch(app, olFolderCalendar, PIMFOLDERNOTIFICATION_REMOTE));
  // Added before the appointment, so a message wrongly sent for the unwatched tasks folder would
  // be expected first and fail the check of the first note's id.
  uint32_t task = Add({"task", "add", "not watched"});
  uint32_t appt = Add({"appointment", "add", "watched", "2024-03-10T09:00", "2024-03-10T10:00"});
  // Waiting for the creation before deleting keeps the two notes apart and their order certain.
  ASSERT_TRUE(Eventually([&] { return count() >= 1; }));
  ASSERT_EQ(dev().Ctl({"pim", "delete", std::to_string(appt)}).status, 0);
  ASSERT_TRUE(Eventually([&] { return count() >= 2; }));
  {
    std::lock_guard<std::mutex> lk(mu);
    EXPECT_EQ(notes[0].msg, (UINT)PIM_ITEM_CREATED_REMOTE);
    EXPECT_EQ(notes[0].w, (WPARAM)appt);
    EXPECT_EQ(notes[0].l, (LPARAM)olFolderCalendar);
    EXPECT_EQ(notes[1].msg, (UINT)PIM_ITEM_DELETED_REMOTE);
    EXPECT_EQ(notes[1].w, (WPARAM)appt);
  }
  // Adds the second folder to the same logon. The messages share one window, so lParam, the folder
  // number, tells the folders apart.
  ASSERT_TRUE(Watch(app, olFolderTasks, PIMFOLDERNOTIFICATION_REMOTE));
  ASSERT_EQ(dev().Ctl({"pim", "delete", std::to_string(task)}).status, 0);
  ASSERT_TRUE(Eventually([&] { return count() >= 3; }));
  {
    std::lock_guard<std::mutex> lk(mu);
    EXPECT_EQ(notes[2].msg, (UINT)PIM_ITEM_DELETED_REMOTE);
    EXPECT_EQ(notes[2].l, (LPARAM)olFolderTasks);
  }
  // After the logoff nothing comes.
  app->Logoff();
  app->Release();
  Add({"appointment", "add", "unheard", "2024-03-10T09:00", "2024-03-10T10:00"});
  ASSERT_TRUE(dev().WaitForEvent("subject=\"unheard\""));
  // A message that must not come can only be given time to arrive. The event above shows the add
  // has gone through, so the wait starts after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(count(), 3u);
}

TEST_F(PimDeviceTest, TheStoreSurvivesAKilledDaemon) {
  uint32_t a = Add({"appointment", "add", "kept", "2024-03-10T09:00", "2024-03-10T10:00"});
  std::vector<uint8_t> reply;
  // The ping's reply begins with the daemon's process id, which is needed to kill it directly.
  ASSERT_TRUE(wire::Call(wire::OpCtlPing, wire::Writer(), reply));
  pid_t daemon = (pid_t)wire::Reader(reply).u32();
  ASSERT_GT(daemon, 0);
  // SIGKILL cannot be caught, so the daemon gets no chance to save on its way out: whatever the
  // listing shows later was already stored.
  ASSERT_EQ(kill(daemon, SIGKILL), 0);
  // Signal 0 sends nothing and only asks whether the process still exists. The new daemon is not
  // started until the old one is gone.
  ASSERT_TRUE(Eventually([&] { return kill(daemon, 0) != 0; }));
  // This process has already talked to the killed daemon, so its side of the connection is reset
  // before it meets the new one.
  wire::Reset();
  ASSERT_EQ(dev().Phonesim({"start", "--owner-pid", std::to_string(getpid())}).status, 0);
  testsupport::CtlResult r = dev().Ctl({"pim", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(std::to_string(a) + "\tappointment\t2024-03-10T09:00"), std::string::npos) << r.out;
  // Object ids are never given twice.
  uint32_t b = Add({"task", "add", "after"});
  // Numbering must go on from the stored items: a counter that began again after the restart could
  // hand out the appointment's id to this task.
  EXPECT_GT(b, a);
}

}  // namespace
