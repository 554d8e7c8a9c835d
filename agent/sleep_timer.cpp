// The sleep timer's notification: armed and cleared on the main thread (start-up,
// WM_ADD_SLEEPTIMER, tear-down), checked by the timer-event listener on its own thread.
// Reads and deletes the value SleepTimer; changes nothing else of the agent.
#include "sleep_timer.h"

#include <vector>

#include "agent_log.h"

namespace {

// Longer than kDueSlack, so a timer that has just been armed is not due at once.
constexpr uint64_t kFiveSeconds = 50000000;  // in 100 ns units
// A notification fires once the clock is at its moment; a little slack for a clock read
// just before.
constexpr uint64_t kDueSlack = 20000000;

// With this prefix the system signals a named event at the set time instead of starting a program.
const WCHAR kNamedEvents[] = u"\\\\.\\Notifications\\NamedEvents\\";

// The high half is widened before the shift; 32 bits shifted by 32 would lose it.
uint64_t Ticks(const FILETIME& ft) { return (uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime; }

// The conversion applies no time zone, so the result stays local time, as the trigger's start time
// must be.
uint64_t LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  return Ticks(ft);
}

// SleepTimer, 8 bytes exactly; false when it is missing or of another size.
bool ReadSleepTimer(HKEY key, uint64_t* when) {
  BYTE data[8];
  DWORD size = sizeof data, type = 0;
  if (RegQueryValueExW(key, RegValue::SleepTimer, nullptr, &type, data, &size) != ERROR_SUCCESS || size != 8)
    return false;
  uint64_t v = 0;
  // The lowest byte is stored first, so the loop runs from the last: bytes 0, 1 and six zeros give
  // 256.
  for (int i = 7; i >= 0; i--) v = v << 8 | data[i];
  *when = v;
  return true;
}

}  // namespace

// With now at 1,000,000,000 the earliest moment accepted is 1,050,000,000, five seconds on.
bool SleepTimeArmable(uint64_t sleepTime, uint64_t now) { return sleepTime >= now + kFiveSeconds; }

HRESULT AddTimer(const WCHAR* eventName) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return E_FAIL;
  uint64_t when = 0;
  if (!ReadSleepTimer(key, &when)) {
    RegCloseKey(key);
    return E_FAIL;
  }
  // A moment that is past or too near is deleted as well, or SleepTimerDue would go on reporting
  // it as due.
  if (!SleepTimeArmable(when, LocalNow())) {
    RegDeleteValueW(key, RegValue::SleepTimer);
    RegCloseKey(key);
    return E_FAIL;
  }
  FILETIME ft{(DWORD)when, (DWORD)(when >> 32)};
  SYSTEMTIME st{};
  FileTimeToSystemTime(&ft, &st);
  AGENT_DEBUG(u"AddTimer %d.%d.%d", st.wHour, st.wMinute, st.wSecond);
  WCHAR app[MAX_PATH];
  swprintf(app, MAX_PATH, u"%s%s", kNamedEvents, eventName);
  CE_NOTIFICATION_TRIGGER trigger{};
  trigger.dwSize = CE_NOTIFICATION_TRIGGER_DEVICE_SIZE;
  trigger.dwType = CNT_TIME;
  trigger.lpszApplication = app;
  trigger.stStartTime = st;
  // The null handle adds a new notification and replaces none; earlier ones go through
  // ClearTimerNotification. SleepTimer stays stored on success, because SleepTimerDue reads it.
  HANDLE n = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
  if (!n) {
    RegDeleteValueW(key, RegValue::SleepTimer);
    RegCloseKey(key);
    LogPrint(u"AddTimer failed");
    return E_FAIL;
  }
  RegCloseKey(key);
  AGENT_DEBUG(u"AddTimer %s(%d)", app, (int)(uintptr_t)n);
  return 0;
}

int ClearTimerNotification(const WCHAR* eventName, int) {
  AGENT_DEBUG(u"Clearing TimerNotification");
  DWORD count = 0;
  if (!CeGetUserNotificationHandles(nullptr, 0, &count)) {
    LogPrint(u"CeGetUserNotificationHandles failed <%d>!", (int)GetLastError());
    return 0;
  }
  if (count == 0) return 1;
  AGENT_DEBUG(u"Clearing TimerNotification %d", (int)count);
  std::vector<HANDLE> handles(count);
  if (!CeGetUserNotificationHandles(handles.data(), count, &count)) {
    LogPrint(u"CeGetUserNotificationHandles failed <%d>!", (int)GetLastError());
    return 0;
  }
  // The second call may report fewer handles than the first; the rest of the vector would be null
  // handles.
  handles.resize(std::min<size_t>(count, handles.size()));
  for (HANDLE h : handles) {
    DWORD size = 0;
    CeGetUserNotification(h, 0, &size, nullptr);  // the size it needs
    if (size == 0) {
      LogPrint(u"CeGetUserNotification failed!");
      continue;
    }
    std::vector<BYTE> record(size);
    if (!CeGetUserNotification(h, size, &size, record.data())) {
      LogPrint(u"CeGetUserNotification failed!");
      continue;
    }
    auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(record.data());
    if (!info->pcent || !info->pcent->lpszApplication) {
      LogPrint(u"lpBuffer is NULL!");
      continue;
    }
    // A substring match, since AddTimer puts the prefix before the event name. An event name
    // contained in another matches both.
    if (!wcsstr(info->pcent->lpszApplication, eventName)) continue;
    if (!CeClearUserNotification(h)) {
      LogPrint(u"CeClearUserNotification <%s> failed <%d>!", info->pcent->lpszApplication, (int)GetLastError());
      // Stops at the first failure, so later matches stay set.
      return 0;
    }
  }
  AGENT_DEBUG(u"Cleared TimerNotification");
  return 1;
}

bool SleepTimerDue() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  uint64_t when = 0;
  bool set = ReadSleepTimer(key, &when);
  RegCloseKey(key);
  // A moment of 1,000,000,000 counts as due from 980,000,000, two seconds early. The value is only
  // read here, not deleted.
  return set && when <= LocalNow() + kDueSlack;
}
