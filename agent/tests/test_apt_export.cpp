// The agent's appointment and task exports against the simulated phone's calendar and
// tasks, read back from the registry as the lock screen reads them; and the appointment
// thread's requests and abort, with a stand-in PIM application that the test holds up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent_globals.h"
#include "apt_export.h"
#include "ce.h"
#include "device_fixture.h"
#include "pim_ctl.h"

namespace {

using testsupport::Eventually;
using testsupport::PimAdd;

// One registry value as raw bytes, so tests can check type and size as well as content. The tests
// index maps with [], which inserts a default Value for a missing name: type 0 and no data. Text
// then gives an empty string, When gives "size 0" and Dword gives 0.
struct Value {
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Every value of every subkey of an export key: subkey name -> value name -> value.
std::map<std::string, std::map<std::string, Value>> ReadExport(const WCHAR* exportKey) {
  // The empty name stands for the export key itself. A missing key therefore gives an empty map,
  // while a key without values or subkeys gives a map of size 1, and the tests rely on that
  // difference.
  std::map<std::string, std::map<std::string, Value>> out;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, exportKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
  out[""];  // the key exists
  auto readValues = [](HKEY k, std::map<std::string, Value>& values) {
    for (DWORD i = 0;; i++) {
      WCHAR name[260];
      // RegEnumValueW overwrites both lengths with the actual ones, so they are set again for each
      // value. The loop ends at the first call that does not succeed, normally the end of the
      // list.
      DWORD nameLen = 260, type = 0, size = 4096;
      std::vector<BYTE> data(size);
      if (RegEnumValueW(k, i, name, &nameLen, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
      data.resize(size);
      values[Utf16ToUtf8(name)] = Value{type, data};
    }
  };
  readValues(key, out[""]);
  for (DWORD i = 0;; i++) {
    WCHAR name[260];
    DWORD len = 260;
    if (RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      readValues(sub, out[Utf16ToUtf8(name)]);
      RegCloseKey(sub);
    }
  }
  RegCloseKey(key);
  return out;
}

// Keeps a stored terminating NUL as part of the string, so tests can count it: "Room 4" comes back
// as 7 units. Callers that want only the text go through c_str().
std::u16string Text(const Value& v) {
  std::u16string s((const char16_t*)v.data.data(), v.data.size() / 2);
  return s;
}

// A FILETIME value as "YYYY-MM-DDTHH:MM" of the time it holds.
std::string When(const Value& v) {
  // A value of the wrong size becomes readable text instead of a failed copy, so a mismatch shows
  // up in the test's own message.
  if (v.data.size() != 8) return "size " + std::to_string(v.data.size());
  FILETIME ft;
  memcpy(&ft, v.data.data(), 8);
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&ft, &st)) return "?";
  char buf[32];
  snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  return buf;
}

DWORD Dword(const Value& v) {
  DWORD d = 0;
  if (v.data.size() == 4) memcpy(&d, v.data.data(), 4);
  return d;
}

// Runs the exports directly on the test's thread, with a logged-on PIM session and the device
// clock fixed at 2009-06-15 10:00. Every date in these tests is chosen relative to that moment.
class AptExportTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(dev().Ctl({"clock", "set", "2009-06-15T10:00:00"}).status, 0);
    ASSERT_EQ(PoomLogon(nullptr), S_OK);
    EXPECT_EQ(PoomLogon(nullptr), 0) << "a second logon keeps the first session";
  }
  void TearDown() override {
    // One test logs off by itself, so this can be the second logoff in a row.
    PoomLogoff();
    DeviceTest::TearDown();
  }
  // Subject of each subkey in subkey order ("0", "1", ... or "1", "2", ...).
  std::vector<std::string> Subjects(const WCHAR* exportKey, int first) {
    // Walks the numbered subkeys from `first` and stops at the first gap: appointments count from
    // 0, tasks from 1. c_str() drops the stored NUL before the conversion.
    auto e = ReadExport(exportKey);
    std::vector<std::string> out;
    for (int i = first;; i++) {
      auto it = e.find(std::to_string(i));
      if (it == e.end()) break;
      out.push_back(Utf16ToUtf8(Text(it->second["Subject"]).c_str()));
    }
    // The map holds one entry more than the subjects, the one for the key itself. A stale or
    // misnumbered subkey beyond a gap would make it larger and fail here.
    EXPECT_EQ(e.size(), e.empty() ? 0 : out.size() + 1) << "no other subkeys";
    return out;
  }
};

TEST_F(AptExportTest, UpcomingAppointmentsInStartOrderWithinTheDays) {
  // What counts is the end, not the start: this one ended at 09:00 and is left out, while the one
  // that began yesterday is still running at 10:00 and is kept.
  PimAdd({"appointment", "add", "ended an hour ago", "2009-06-15T08:00", "2009-06-15T09:00"});
  PimAdd({"appointment", "add", "meeting", "2009-06-15T14:00", "2009-06-15T15:00", "--location", "Room 4"});
  PimAdd({"appointment", "add", "from yesterday to tomorrow", "2009-06-14T12:00", "2009-06-16T12:00"});
  PimAdd({"appointment", "add", "Ann", "1980-06-16T00:00", "1980-06-17T00:00", "--all-day", "--yearly"});
  PimAdd({"appointment", "add", "holiday", "2009-06-17T00:00", "2009-06-18T00:00", "--all-day"});
  // Seven days counted from midnight of the 15th end at 2009-06-22T00:00, and an appointment
  // starting exactly then is already outside. Counted from the current time, 10:00, the window
  // would have let it in.
  PimAdd({"appointment", "add", "at the limit", "2009-06-22T00:00", "2009-06-22T01:00"});
  PimAdd({"appointment", "add", "after it", "2009-06-23T09:00", "2009-06-23T10:00"});
  // A stale subkey of an earlier export goes with the key.
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Appointments\\9", u"Stale", 1), S_OK);

  ExportAppointments(6, 7, 1);
  EXPECT_FALSE(IsAptExportBusy());
  EXPECT_EQ(Subjects(RegKey::Appointments, 0),
            (std::vector<std::string>{"from yesterday to tomorrow", "meeting", "Ann", "holiday"}));
  auto e = ReadExport(RegKey::Appointments);
  auto& meeting = e["1"];
  EXPECT_EQ(meeting["Subject"].type, (DWORD)REG_SZ);
  EXPECT_EQ(meeting["Subject"].data.size(), 8u * 2) << "the text and its NUL";
  EXPECT_EQ(Text(meeting["Location"]), std::u16string(u"Room 4", 7));
  EXPECT_EQ(meeting["StartTime"].type, (DWORD)REG_BINARY);
  EXPECT_EQ(When(meeting["StartTime"]), "2009-06-15T14:00");
  EXPECT_EQ(When(meeting["EndTime"]), "2009-06-15T15:00");
  EXPECT_EQ(meeting["AllDayEvent"].data, std::vector<BYTE>{0});
  EXPECT_EQ(meeting.count("OccurredTimes"), 0u);
  auto& ann = e["2"];
  EXPECT_EQ(When(ann["StartTime"]), "2009-06-16T00:00") << "this year's occurrence";
  // VARIANT_TRUE is -1, and its low byte is 0xFF. A reader has to test this byte for nonzero, not
  // for 1.
  EXPECT_EQ(ann["AllDayEvent"].data, std::vector<BYTE>{0xFF});
  EXPECT_EQ(ann["OccurredTimes"].type, (DWORD)REG_DWORD);
  // The yearly item began in 1980 and is shown in 2009, so it has recurred 2009 - 1980 = 29 times.
  // The value is written for this recurring all-day item but not for the plain one or the timed
  // meeting.
  EXPECT_EQ(Dword(ann["OccurredTimes"]), 29u);
  EXPECT_EQ(e["3"].count("OccurredTimes"), 0u) << "an all-day item that does not recur";

  // All-day items left out use no subkey; at most `count` are written.
  ExportAppointments(6, 7, 0);
  EXPECT_EQ(Subjects(RegKey::Appointments, 0), (std::vector<std::string>{"from yesterday to tomorrow", "meeting"}));
  ExportAppointments(3, 30, 1);
  EXPECT_EQ(Subjects(RegKey::Appointments, 0),
            (std::vector<std::string>{"from yesterday to tomorrow", "meeting", "Ann"}));
  ExportAppointments(6, 30, 1);
  // With 30 days the limit lies beyond June 23, so both late items join the four from before. Only
  // the one that has ended stays out.
  EXPECT_EQ(Subjects(RegKey::Appointments, 0).size(), 6u) << "the limit moved out";
  ExportAppointments(0, 7, 1);
  EXPECT_EQ(Subjects(RegKey::Appointments, 0), std::vector<std::string>{}) << "ShowAppointment 0 writes none";
  // Subjects returns an empty list both for a missing key and for one without subkeys; a map of
  // size 0 shows that the old key was removed and not created again.
  EXPECT_EQ(ReadExport(RegKey::Appointments).size(), 0u) << "the key itself is deleted";

  // Without the PIM session nothing is touched.
  ExportAppointments(6, 7, 1);
  PoomLogoff();
  ExportAppointments(2, 7, 1);
  // The export before the logoff wrote four appointments. Had the second one run, its count of 2
  // would have left two, so four proves that it returned before deleting the old key.
  EXPECT_EQ(Subjects(RegKey::Appointments, 0).size(), 4u);
}

TEST_F(AptExportTest, LongTextsAreCutAtACharacterBoundary) {
  // 258 letters, then a character outside the BMP (a surrogate pair at 259 and 260).
  std::string subject(258, 'a');
  subject += "\xF0\x9F\x93\x85 and more";
  std::string location(400, 'x');
  PimAdd({"appointment", "add", subject, "2009-06-15T14:00", "2009-06-15T15:00", "--location", location});
  std::string fits(257, 'b');
  fits += "\xF0\x9F\x93\x85";  // 259 units: kept whole
  PimAdd({"appointment", "add", fits, "2009-06-15T16:00", "2009-06-15T17:00"});
  ExportAppointments(6, 7, 1);
  auto e = ReadExport(RegKey::Appointments);
  std::u16string s = Text(e["0"]["Subject"]);
  // A text may take 260 units with its NUL, so 259 remain for characters. Cutting there would keep
  // 258 letters and half of the pair; the whole pair is dropped instead, leaving 258 + 1 = 259
  // units.
  ASSERT_EQ(s.size(), 259u) << "258 characters and the NUL";
  EXPECT_EQ(s.back(), u'\0');
  EXPECT_EQ(s[257], u'a');
  std::u16string loc = Text(e["0"]["Location"]);
  EXPECT_EQ(loc.size(), 260u);
  EXPECT_EQ(loc[258], u'x');
  std::u16string whole = Text(e["1"]["Subject"]);
  // 257 letters and the two halves of the pair make 259 units, and the NUL makes 260: the longest
  // text that is kept whole.
  ASSERT_EQ(whole.size(), 260u);
  EXPECT_EQ(whole[257], (char16_t)0xD83D);
  EXPECT_EQ(whole[258], (char16_t)0xDCC5);
  // The lock screen reads them back whole.
  WCHAR back[260];
  EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Appointments\\0", u"Location", back, 260), S_OK);
}

TEST_F(AptExportTest, OpenTasksByDueDateWithTheirCount) {
  PimAdd({"task", "add", "no due date"});
  PimAdd({"task", "add", "late", "--due", "2009-06-30"});
  PimAdd({"task", "add", "done", "--due", "2009-06-01", "--complete"});
  PimAdd({"task", "add", "early", "--due", "2009-06-20", "--importance", "2"});
  ExportTasks(5);
  // Open tasks come in order of due date, with the undated one last although it was added first.
  // The completed task is skipped even though its date is the earliest.
  EXPECT_EQ(Subjects(RegKey::Tasks, 1), (std::vector<std::string>{"early", "late", "no due date"}));
  auto e = ReadExport(RegKey::Tasks);
  EXPECT_EQ(Dword(e[""]["TaskCount"]), 3u);
  EXPECT_EQ(e["1"]["Importance"].type, (DWORD)REG_DWORD);
  EXPECT_EQ(Dword(e["1"]["Importance"]), 2u);
  EXPECT_EQ(Dword(e["2"]["Importance"]), 1u);
  EXPECT_EQ(When(e["1"]["DueDate"]), "2009-06-20T00:00");
  // The PIM store's date for "no due date", the marker the task popup looks for.
  ASSERT_EQ(e["3"]["DueDate"].data.size(), 8u);
  DWORD words[2];
  memcpy(words, e["3"]["DueDate"].data.data(), 8);
  // The low half of the FILETIME comes first in memory, so words[0] is dwLowDateTime and words[1]
  // is dwHighDateTime.
  EXPECT_EQ(words[0], 0xA3DD4000u);
  EXPECT_EQ(words[1], 0x0CB34557u);

  // At most `count`.
  for (int i = 0; i < 4; i++) PimAdd({"task", "add", "more " + std::to_string(i), "--due", "2009-07-0" + std::to_string(i + 1)});
  ExportTasks(5);
  EXPECT_EQ(Subjects(RegKey::Tasks, 1).size(), 5u);
  // Seven tasks are open now, 3 + 4, but TaskCount holds the number of subkeys written, so a
  // reader can loop from 1 to TaskCount.
  EXPECT_EQ(Dword(ReadExport(RegKey::Tasks)[""]["TaskCount"]), 5u);
}

TEST_F(AptExportTest, NoOpenTasksLeaveOnlyTheCount) {
  PimAdd({"task", "add", "done", "--complete"});
  // A leftover from an earlier export; it has to go even when there is no open task to replace it.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Tasks\\1", u"Subject", u"old"), S_OK);
  ExportTasks(5);
  auto e = ReadExport(RegKey::Tasks);
  ASSERT_EQ(e.size(), 1u) << "no subkeys";
  EXPECT_EQ(e[""].size(), 1u);
  EXPECT_EQ(Dword(e[""]["TaskCount"]), 0u);
}

TEST(LocalMinutes, MinutesSince1601) {
  testsupport::Device dev;
  ASSERT_TRUE(dev.ok());
  ASSERT_EQ(dev.Ctl({"clock", "set", "2009-06-15T10:00:00"}).status, 0);
  // 149184 days lie between 1601-01-01 and 2009-06-15; 149184 * 1440 + 600 minutes for 10:00 gives
  // 214825560. The second check shows that seconds are cut off, not rounded: 23:59:59 counts as
  // minute 1439 of its day.
  EXPECT_EQ(GetLocalMinutes(), 214825560u);
  ASSERT_EQ(dev.Ctl({"clock", "set", "2024-02-29T23:59:59"}).status, 0);
  EXPECT_EQ(GetLocalMinutes(), 222562079u);
}

// ---- the appointment thread, with a stand-in application the test controls ----

// An appointment one hour after another, from 2009-06-15 11:00.
class StandInAppointment : public IAppointment {
 public:
  explicit StandInAppointment(int i) : i_(i) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override {
    // AddRef counts nothing, so the first Release frees the object. The export must release each
    // appointment exactly once and not touch it afterwards.
    delete this;
    return 0;
  }
  HRESULT get_Oid(LONG* oid) override { return *oid = i_, S_OK; }
  // A DATE counts days from 1899-12-30, and 39979 is 2009-06-15. Item 1 starts at 39979 + 12/24,
  // which is noon, and item 10 at 21:00, so all ten lie ahead of the 10:00 clock and inside the
  // seven days.
  HRESULT get_Start(DATE* d) override { return *d = 39979.0 + (11 + i_) / 24.0, S_OK; }
  HRESULT get_End(DATE* d) override { return *d = 39979.0 + (12 + i_) / 24.0, S_OK; }
  HRESULT get_AllDayEvent(VARIANT_BOOL* b) override { return *b = VARIANT_FALSE, S_OK; }
  HRESULT get_IsRecurring(VARIANT_BOOL* b) override { return *b = VARIANT_FALSE, S_OK; }
  HRESULT get_Subject(BSTR* t) override { return *t = SysAllocString(u"stand-in"), S_OK; }
  HRESULT get_Location(BSTR* t) override { return *t = SysAllocString(u""), S_OK; }
  HRESULT GetRecurrencePattern(IRecurrencePattern**) override { return E_NOTIMPL; }

 private:
  int i_;
};

// Objects that live with the test: AddRef and Release count nothing.
template <class I>
struct Static : I {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
};

struct StandInItems : Static<IPOutlookItemCollection> {
  std::function<void(int)> onItem;
  // Ten items are more than the six that ShowAppointment allows, so the collection does not run
  // out before an abort at item 3.
  HRESULT get_Count(int* n) override { return *n = 10, S_OK; }
  HRESULT Item(int i, IDispatch** item) override {
    // The hook runs on the export's thread, before the item is handed out, which lets a test act
    // at an exact point of the loop without timing.
    if (onItem) onItem(i);
    struct D : IDispatch {
      int i;
      HRESULT QueryInterface(REFIID iid, void** out) override {
        // The appointment is a separate object with its own lifetime, so the IDispatch can be
        // released as soon as the query has succeeded.
        if (!(iid == IID_IAppointment)) return E_NOINTERFACE;
        *out = static_cast<IAppointment*>(new StandInAppointment(i));
        return S_OK;
      }
      ULONG AddRef() override { return 2; }
      ULONG Release() override {
        delete this;
        return 0;
      }
    };
    D* d = new D;
    d->i = i;
    *item = d;
    return S_OK;
  }
  HRESULT Sort(LPCWSTR, VARIANT_BOOL) override { return S_OK; }
  // Filtering and sorting do nothing, which works because the items already come in start order
  // and all qualify. Returning `this` without AddRef is fine since Static's Release frees nothing.
  HRESULT Restrict(LPCWSTR, IPOutlookItemCollection** out) override { return *out = this, S_OK; }
  HRESULT get_IncludeRecurrences(VARIANT_BOOL* on) override { return *on = VARIANT_TRUE, S_OK; }
  HRESULT put_IncludeRecurrences(VARIANT_BOOL) override { return S_OK; }
};

struct StandInFolder : Static<IFolder> {
  StandInItems* items;
  HRESULT get_Items(IPOutlookItemCollection** out) override { return *out = items, S_OK; }
  HRESULT get_DefaultItemType(int* f) override { return *f = olFolderCalendar, S_OK; }
};

// Every GetDefaultFolder is counted; while `hold` is set the first one waits until the
// test lets it go.
struct StandInApp : Static<IPOutlookApp2> {
  StandInFolder* folder = nullptr;
  std::mutex mu;
  std::condition_variable cv;
  bool hold = false;
  std::atomic<int> calls{0};
  HRESULT Logon(intptr_t) override { return S_OK; }
  HRESULT Logoff() override { return S_OK; }
  HRESULT GetDefaultFolder(int, IFolder** out) override {
    // Counted before the wait, so a test can see that an export has arrived here while it is still
    // held. The counter is atomic because the test polls it without the lock.
    calls++;
    std::unique_lock<std::mutex> lk(mu);
    cv.wait(lk, [&] { return !hold; });
    // Without a folder the export fails right here, which is enough for a test that only counts
    // how many exports were started.
    if (!folder) return E_FAIL;
    *out = folder;
    return S_OK;
  }
  // Opens the gate for the waiting export. It is unrelated to the COM Release, and calling it when
  // nothing waits does no harm.
  void Release_() {
    std::lock_guard<std::mutex> lk(mu);
    hold = false;
    cv.notify_all();
  }
};

class AptThreadTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(dev().Ctl({"clock", "set", "2009-06-15T10:00:00"}).status, 0);
    agent::ShowAppointment = 6;
    agent::AppointmentDays = 7;
    // The quit event and the application are in place before the thread starts, as the thread
    // works with both. The wait at the end is needed because the thread publishes its trigger
    // event itself, some time after starting.
    AptQuitEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    PimApp = &app_;
    StartAptThread();
    ASSERT_TRUE(AptThread);
    ASSERT_TRUE(Eventually([] { return AptTriggerEvent.load() != nullptr; }));
  }
  void TearDown() override {
    // The gate opens first: a thread held in GetDefaultFolder could notice neither the abort nor
    // the quit event, and the wait of 5 seconds would run out. PimApp is cleared only after the
    // thread has ended.
    app_.Release_();
    // TearDown also runs when SetUp stopped early, so the thread and the event may not exist.
    if (AptThread) {
      AbortAptExport();
      EventModify(AptQuitEvent, EVENT_SET);
      EXPECT_EQ(WaitForSingleObject(AptThread, 5000), WAIT_OBJECT_0);
      CloseHandle(AptThread);
      AptThread = nullptr;
    }
    EXPECT_EQ(AptTriggerEvent.load(), nullptr) << "the thread closed its trigger";
    if (AptQuitEvent) CloseHandle(AptQuitEvent);
    AptQuitEvent = nullptr;
    PimApp = nullptr;
    agent::ShowAppointment = 0;
    DeviceTest::TearDown();
  }
  StandInApp app_;
};

TEST_F(AptThreadTest, ARequestWhileTheExportRunsIsServedAfterIt) {
  // Set before the trigger; otherwise the first export could pass the gate before the test makes
  // its further requests.
  app_.hold = true;
  SetAptTrigger();
  ASSERT_TRUE(Eventually([&] { return app_.calls == 1 && IsAptExportBusy(); }));
  SetAptTrigger();  // while the first export runs
  SetAptTrigger();  // requests made meanwhile are one request
  app_.Release_();
  ASSERT_TRUE(Eventually([&] { return app_.calls == 2; })) << "the second request was lost";
  ASSERT_TRUE(Eventually([&] { return !IsAptExportBusy(); }));
  // Gives a wrongly queued third export time to show itself. One request before and two during the
  // export must add up to two calls, not three.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(app_.calls, 2);
}

TEST_F(AptThreadTest, AnAbortStopsTheExportBetweenItems) {
  // These objects live only in the test body, so the export has to be over before the test
  // returns.
  StandInItems items;
  StandInFolder folder;
  folder.items = &items;
  app_.folder = &folder;
  // The main thread asks the export to stop while it reads the third item.
  items.onItem = [](int i) {
    if (i == 3) AbortAptExport();
  };
  SetAptTrigger();
  // GetDefaultFolder comes after the export marked itself busy: this is its end.
  ASSERT_TRUE(Eventually([&] { return app_.calls == 1 && !IsAptExportBusy(); }));
  WCHAR subject[260];
  // Items count from 1 and subkeys from 0. The abort arrives while item 3 is being read, and that
  // item is still finished, so subkeys 0 to 2 exist and 3 does not.
  for (int n = 0; n < 3; n++) {
    WCHAR path[64];
    swprintf(path, 64, u"%s\\%d", RegKey::Appointments, n);
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, path, u"Subject", subject, 260), S_OK) << n;
  }
  EXPECT_NE(RegistryGetString(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Appointments\\3", u"Subject", subject, 260),
            S_OK)
      << "nothing after the abort";
}

}  // namespace
