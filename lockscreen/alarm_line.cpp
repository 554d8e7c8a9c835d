// The next-alarm line. Runs on the lock window's thread; changes AlarmTime,
// AlarmTimeText, AlarmText, AlarmImg and AlarmX.
#include "alarm_line.h"

#include "frame_render.h"
#include "lock_globals.h"
#include "look_globals.h"

namespace {

// Reads the next alarm's time from the registry, formats it with a countdown and renders the line,
// centred, into AlarmImg. LoadNextAlarm fetches the time and then calls UpdateAlarmText, which can
// also be called alone to refresh the countdown. An empty AlarmTimeText is the shared sign that
// there is no alarm. Times are counted in FILETIME units of 100 ns.
constexpr int64_t kMinute = 600000000LL;
constexpr int64_t kHour = 36000000000LL;
constexpr int64_t kDay = 864000000000LL;

int64_t Ticks(const FILETIME& ft) { return (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime); }

// " <n> <unit>" with the singular for 1.
void AppendCount(WCHAR* out, int size, int64_t n, const WCHAR* one, const WCHAR* many) {
  size_t at = wcslen(out);
  swprintf(out + at, size - at, u" %d %s", (int)n, n == 1 ? one : many);
}

}  // namespace

void AlarmCountdown(int64_t d, WCHAR* out, int size) {
  out[0] = 0;
  // Each part is rounded down. 1 day, 2 hours and 30 minutes show as days and hours only; under a
  // minute, or a time already past, leaves out empty.
  int64_t days = d / kDay, hours = (d / kHour) % 24, minutes = (d / kMinute) % 60;
  if (days >= 1) {
    swprintf(out, size, u" (%s", Texts.s_In);
    AppendCount(out, size, days, Texts.s_Day, Texts.s_Days);
    if (hours > 0) AppendCount(out, size, hours, Texts.s_Hour, Texts.s_Hours);
  } else if (hours > 0) {
    swprintf(out, size, u" (%s", Texts.s_In);
    AppendCount(out, size, hours, Texts.s_Hour, Texts.s_Hours);
    if (minutes > 0) AppendCount(out, size, minutes, Texts.s_Minute, Texts.s_Minutes);
  } else if (minutes > 0) {
    swprintf(out, size, u" (%s", Texts.s_In);
    AppendCount(out, size, minutes, Texts.s_Minute, Texts.s_Minutes);
  } else {
    return;
  }
  size_t at = wcslen(out);
  swprintf(out + at, size - at, u")");
}

void LoadNextAlarm() {
  AlarmTimeText[0] = 0;
  HKEY key = nullptr;
  FILETIME next = {0, 0};
  DWORD type = 0, size = sizeof next;
  bool read = false;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::StateAlarms, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    LONG err = RegQueryValueExW(key, StateValue::Next, nullptr, &type, (BYTE*)&next, &size);
    read = err == ERROR_SUCCESS && type == REG_BINARY && size == sizeof next;
    // A missing value just means no alarm and is not logged; a wrong type or size is.
    if (err != ERROR_FILE_NOT_FOUND && !read) LogPrint(u"Next alarm: not an 8-byte time; no alarm line");
    RegCloseKey(key);
  }
  // The old picture and text are dropped too, so a removed alarm does not stay on screen.
  if (!read) {
    UnloadSurface(AlarmImg, 0);
    AlarmText[0] = 0;
    return;
  }
  AlarmTime = next;
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&AlarmTime, &st) ||
      !GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, AppointmentTimeFormat, AlarmTimeText, 20)) {
    // Emptying the time text makes later calls of UpdateAlarmText return at once.
    AlarmTimeText[0] = 0;
    UnloadSurface(AlarmImg, 0);
    AlarmText[0] = 0;
    return;
  }
  _wcslwr(AlarmTimeText);
  UpdateAlarmText();
}

void UpdateAlarmText() {
  if (!AlarmTimeText[0]) return;
  SYSTEMTIME st;
  FILETIME now = {0, 0};
  // The stored time is shown without a zone change, so it is compared with local time.
  GetLocalTime(&st);
  SystemTimeToFileTime(&st, &now);
  WCHAR countdown[120];
  AlarmCountdown(Ticks(AlarmTime) - Ticks(now), countdown, 120);
  swprintf(AlarmText, 260, u"%s%s", AlarmTimeText, countdown);
  RenderLockText(AlarmImg, FontHeight, 400, TextColour, AlarmText, DT_SINGLELINE);
  // The width is known only after rendering: a 200-pixel line on a 480-pixel screen starts at 140.
  AlarmX = (sysWidth - AlarmImg.width) / 2;
  DebugLog(u"Next alarm: %s", AlarmText);
}
