// The PIM session (main thread), the appointment thread GetAptEvent and the appointment
// export it runs, and the task export (main thread). Globals: PimApp, ExportBusy,
// AbortExport and AptTriggerEvent (agent_globals.cpp).
#include "apt_export.h"

#include "agent_log.h"
#include "export_values.h"
#include "slide_link.h"

namespace {

// Releases a COM-shaped object when it goes out of scope.
template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  // Hands out the raw slot for an out-parameter and does not release what is already in it, so one
  // Held takes one object. The export loops therefore declare a new one in each pass. Pass a Held
  // by reference: a copy would release the same pointer twice.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// The calendar's items, sorted by start, with recurrences, from the day before today on.
bool OpenCalendar(IPOutlookApp2* app, DATE today, Held<IPOutlookItemCollection>& restricted, int* count) {
  Held<IFolder> folder;
  Held<IPOutlookItemCollection> items;
  if (FAILED(app->GetDefaultFolder(olFolderCalendar, &folder)) || !folder) return false;
  if (FAILED(folder->get_Items(&items)) || !items) return false;
  // VARIANT_FALSE asks for ascending order. ExportAppointments depends on it when it stops at the
  // first start past its limit.
  if (FAILED(items->Sort(u"[Start]", VARIANT_FALSE))) return false;
  if (FAILED(items->put_IncludeRecurrences(VARIANT_TRUE))) return false;
  // Only a date goes into the restriction.
  WCHAR restriction[64];
  // today is a whole day number, so %g prints it in full: for 2024-03-11 it is 45362 and the text
  // carries 45361. The extra day lets some ended appointments through, which ExportAppointments
  // drops by their exact end.
  swprintf(restriction, 64, u"[End] > <%g ", today - 1.0);
  if (FAILED(items->Restrict(restriction, &restricted)) || !restricted) return false;
  return SUCCEEDED(restricted->get_Count(count));
}

// Reads one appointment's remaining values and writes them as subkey index; false when
// a read or the key fails.
bool WriteAppointment(IAppointment* appt, int index, DATE start, DATE end, VARIANT_BOOL allDay) {
  VARIANT_BOOL recurring = VARIANT_FALSE;
  BSTR location = nullptr, subject = nullptr;
  bool ok = SUCCEEDED(appt->get_IsRecurring(&recurring)) && SUCCEEDED(appt->get_Location(&location)) &&
            SUCCEEDED(appt->get_Subject(&subject));
  // Stays 0 unless the appointment is both all-day and recurring, and a 0 is not written, so the
  // value is absent for the first year of a yearly series.
  DWORD occurred = ok && allDay && recurring ? GetOccurredTimes(appt, start) : 0;
  HKEY key = ok ? CreateExportSubkey(RegKey::Appointments, index) : nullptr;
  if (key) {
    // VARIANT_TRUE is -1, so an all-day appointment is stored as 0xFF, not 1.
    BYTE allDayByte = (BYTE)(allDay & 0xFF);
    WriteExportText(key, RegValue::Subject, subject);
    WriteExportText(key, RegValue::Location, location);
    WriteExportTime(key, RegValue::StartTime, start);
    WriteExportTime(key, RegValue::EndTime, end);
    RegSetValueExW(key, RegValue::AllDayEvent, 0, REG_BINARY, &allDayByte, 1);
    if (occurred) RegSetValueExW(key, RegValue::OccurredTimes, 0, REG_DWORD, (const BYTE*)&occurred, 4);
    RegCloseKey(key);
  }
  SysFreeString(location);
  SysFreeString(subject);
  // The key is already closed here; the handle serves only as the sign that the subkey was
  // created.
  return key != nullptr;
}

}  // namespace

HRESULT PoomLogon(HWND wnd) {
  if (PimApp) return 0;
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(hr)) return hr;
  IPOutlookApp2* app = nullptr;
  hr = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2, (void**)&app);
  if (SUCCEEDED(hr) && app) hr = app->Logon((intptr_t)wnd);
  // Every failure after CoInitializeEx undoes it here, while a successful logon leaves that to
  // PoomLogoff. PimApp is set only after Logon succeeds, so the other thread cannot pick up an
  // object that is not logged on.
  if (FAILED(hr) || !app) {
    if (app) app->Release();
    CoUninitialize();
    AGENT_DEBUG(u"PoomLogon failed %0X", (unsigned)hr);
    return FAILED(hr) ? hr : E_FAIL;
  }
  PimApp = app;
  return hr;
}

void PoomLogoff() {
  // The exchange takes the pointer and clears it in one step, so a second call finds null and does
  // not release again.
  IPOutlookApp2* app = PimApp.exchange(nullptr);
  if (!app) return;
  app->Logoff();
  app->Release();
  CoUninitialize();
}

HRESULT SubNotify(int folder, int flag) {
  IPOutlookApp2* app = PimApp;
  if (!app) return E_FAIL;
  if (!flag) return E_INVALIDARG;
  Held<IFolder> f;
  Held<IItem> item;
  HRESULT hr = app->GetDefaultFolder(folder, &f);
  if (SUCCEEDED(hr)) hr = f->QueryInterface(IID_IItem, (void**)&item);
  if (FAILED(hr)) return hr;
  CEPROPVAL prop = {};
  prop.propid = PIMPR_FOLDERNOTIFICATIONS;
  prop.val.ulVal = (ULONG)flag;
  return item->SetProps(0, 1, &prop);
}

void StartAptThread() { AptThread = CreateThread(nullptr, 0, GetAptEvent, nullptr, 0, nullptr); }

// An auto-reset event that is set, not pulsed: a request made while the thread is busy
// stays signalled until the thread waits again.
void SetAptTrigger() {
  // Until GetAptEvent has published its event, a request does nothing.
  if (HANDLE trigger = AptTriggerEvent) EventModify(trigger, EVENT_SET);
}

// ExportAppointments clears this flag as it starts, so it acts only on an export already running.
void AbortAptExport() { AbortExport = 1; }

bool IsAptExportBusy() { return ExportBusy != 0; }

DWORD WINAPI GetAptEvent(LPVOID) {
  HANDLE trigger = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  AptTriggerEvent = trigger;
  HANDLE waits[2] = {trigger, AptQuitEvent};
  // Only the trigger, at index 0, continues the loop; the quit event or a failed wait ends it.
  // When both events are signalled the lower index wins, so a pending request is served before the
  // quit.
  while (trigger && WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
    AGENT_DEBUG(u"Start Get Apt");
    ExportAppointments(agent::ShowAppointment, agent::AppointmentDays, agent::ShowAllDay);
    AGENT_DEBUG(u"End Get Apt");
    PostToSlide(WM_UPDATEAPPOINTMENT, 0);
  }
  // Cleared before the handle is closed, so that later SetAptTrigger calls find null.
  AptTriggerEvent = nullptr;
  if (trigger) CloseHandle(trigger);
  return 0;
}

void ExportAppointments(int count, int days, int allDay) {
  ExportBusy = 1;
  AbortExport = 0;
  IPOutlookApp2* app = PimApp;
  SYSTEMTIME st;
  GetLocalTime(&st);
  DATE now = 0, today = 0;
  SystemTimeToVariantTime(&st, &now);
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
  SystemTimeToVariantTime(&st, &today);
  // With days 7 on 2024-03-11 the limit is midnight at the start of 18 March, so an appointment at
  // 23:59 on the 17th still counts.
  DATE limit = today + days;
  Held<IPOutlookItemCollection> items;
  int n = 0;
  if (app && OpenCalendar(app, today, items, &n)) {
    // The old export is deleted only once the calendar has opened; if that fails, the earlier
    // subkeys stay.
    RegDeleteKeyW(HKEY_CURRENT_USER, RegKey::Appointments);
    int j = 0;
    // Stops once count subkeys are written (so ShowAppointment 0 writes none).
    for (int i = 1; i <= n && !AbortExport && j < count; i++) {
      Held<IAppointment> appt;
      {
        Held<IDispatch> item;
        if (FAILED(items->Item(i, &item)) || !item) break;
        if (FAILED(item->QueryInterface(IID_IAppointment, (void**)&appt)) || !appt) break;
      }
      DATE start = 0, end = 0;
      // The items are sorted by start, so none after this one can qualify. The tests on end and
      // all-day use continue instead, because later items may still pass.
      if (FAILED(appt->get_Start(&start)) || start >= limit) break;
      if (FAILED(appt->get_End(&end))) break;
      if (end < now) continue;
      VARIANT_BOOL isAllDay = VARIANT_FALSE;
      if (FAILED(appt->get_AllDayEvent(&isAllDay))) break;
      if (!allDay && isAllDay) continue;
      if (!WriteAppointment(appt.p, j, start, end, isAllDay)) break;
      // j counts only written appointments, so skipped ones leave no gap in the subkey numbers,
      // which start at 0.
      j++;
    }
    AGENT_DEBUG(u"Apt export %d of %d", j, n);
  }
  ExportBusy = 0;
}

DWORD GetOccurredTimes(IAppointment* appointment, DATE start) {
  Held<IRecurrencePattern> pattern;
  LONG type = 0;
  DATE patternStart = 0;
  SYSTEMTIME a, b;
  if (FAILED(appointment->GetRecurrencePattern(&pattern)) || !pattern) return 0;
  if (FAILED(pattern->get_RecurrenceType(&type)) || type != olRecursYearly) return 0;
  if (FAILED(pattern->get_PatternStartDate(&patternStart))) return 0;
  if (!VariantTimeToSystemTime(start, &a) || !VariantTimeToSystemTime(patternStart, &b)) return 0;
  // An occurrence in 2024 of a series that began in 1990 gives 34.
  return (DWORD)((int)a.wYear - (int)b.wYear);
}

void ExportTasks(int count) {
  IPOutlookApp2* app = PimApp;
  if (!app) return;
  Held<IFolder> folder;
  Held<IPOutlookItemCollection> items, open;
  int n = 0;
  if (FAILED(app->GetDefaultFolder(olFolderTasks, &folder)) || !folder) return;
  if (FAILED(folder->get_Items(&items)) || !items) return;
  if (FAILED(items->put_IncludeRecurrences(VARIANT_TRUE))) return;
  if (FAILED(items->Restrict(u"[Complete] = FALSE", &open)) || !open) return;
  if (FAILED(open->get_Count(&n)) || FAILED(open->Sort(u"[DueDate]", VARIANT_FALSE))) return;
  RegDeleteKeyW(HKEY_CURRENT_USER, RegKey::Tasks);
  int written = 0;
  // i is both the collection's 1-based position and the subkey's number, so task subkeys start at
  // 1. A count of 0 skips the loop and still writes TaskCount 0.
  for (int i = 1; i <= n && i <= count; i++) {
    Held<ITask> task;
    {
      Held<IDispatch> item;
      if (FAILED(open->Item(i, &item)) || !item) return;
      if (FAILED(item->QueryInterface(IID_ITask, (void**)&task)) || !task) return;
    }
    DATE due = 0;
    LONG importance = 0;
    BSTR subject = nullptr;
    // An unreadable due date is tolerated and exported as 0, whereas a failed subject or
    // importance ends the export.
    if (FAILED(task->get_DueDate(&due))) due = 0;
    bool ok = SUCCEEDED(task->get_Subject(&subject)) && SUCCEEDED(task->get_Importance(&importance));
    HKEY key = ok ? CreateExportSubkey(RegKey::Tasks, i) : nullptr;
    if (key) {
      DWORD value = (DWORD)importance;
      WriteExportText(key, RegValue::Subject, subject);
      WriteExportTime(key, RegValue::DueDate, due);
      RegSetValueExW(key, RegValue::Importance, 0, REG_DWORD, (const BYTE*)&value, 4);
      RegCloseKey(key);
    }
    SysFreeString(subject);
    // A failed step leaves the export without TaskCount.
    if (!key) return;
    written++;
  }
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::Tasks, RegValue::TaskCount, (DWORD)written);
}

DWORD GetLocalMinutes() {
  SYSTEMTIME st;
  FILETIME ft;
  GetLocalTime(&st);
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  ULARGE_INTEGER v;
  v.LowPart = ft.dwLowDateTime;
  v.HighPart = ft.dwHighDateTime;
  // FILETIME counts units of 100 ns, 600,000,000 to the minute. The division drops the seconds, so
  // 09:00:59 and 09:00:00 give the same result.
  return (DWORD)(v.QuadPart / 600000000ULL);
}
