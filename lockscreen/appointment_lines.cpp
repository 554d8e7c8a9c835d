// The appointment lines from the agent's export. Runs on the lock window's thread;
// changes ApptSubjectImg, ApptTimeImg and ApptAlpha.
#include "appointment_lines.h"

#include <cmath>

#include "frame_render.h"
#include "lock_globals.h"
#include "look_globals.h"
#include "text_render.h"
#include "utils.h"

namespace {

int S(int n) { return ScaleForDisplay(n); }

// The time of day of an OLE date in AppointmentTimeFormat, lower case.
void TimeOf(DATE when, WCHAR* out, int size) {
  SYSTEMTIME st;
  out[0] = 0;
  // A date that cannot be converted or formatted gives an empty string, so callers can always join
  // the result into a line.
  if (!VariantTimeToSystemTime(when, &st) ||
      !GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, AppointmentTimeFormat, out, size))
    out[0] = 0;
  _wcslwr(out);
}

// The buffer needs room for 50 characters, the size FormatApptDate assumes.
void DateOf(DATE when, WCHAR* out) {
  FILETIME ft;
  out[0] = 0;
  if (VariantTimeToFileTime(when, &ft)) FormatApptDate(&ft, out);
}

// "date time" of an OLE date.
void DateTimeOf(DATE when, WCHAR* out, int size) {
  WCHAR date[50], time[50];
  DateOf(when, date);
  TimeOf(when, time, 50);
  swprintf(out, size, u"%s %s", date, time);
}

// The subkey "%s\%d" of the export; null when it is missing.
HKEY OpenAppointment(int n) {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\%d", RegKey::Appointments, n);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

// A binary value of exactly `size` bytes; a value of another size is logged as corrupt.
bool ReadExact(HKEY key, const WCHAR* name, void* data, DWORD size, int n) {
  // got goes in as the buffer's capacity and comes back as the value's size. A longer value fails
  // the query, a shorter one fails the comparison.
  DWORD type = 0, got = size;
  LONG err = RegQueryValueExW(key, name, nullptr, &type, (BYTE*)data, &got);
  if (err == ERROR_SUCCESS && got == size) return true;
  // A value that does not exist is not logged, since that is no sign of corruption.
  if (err != ERROR_FILE_NOT_FOUND) LogPrint(u"AP%d: %s is not a %d-byte value", n, name, (int)size);
  return false;
}

void RenderApptLine(Surface& target, HFONT font, const WCHAR* text) {
  // The old picture goes first, so an empty text leaves no stale line behind.
  UnloadSurface(target, 0);
  if (!text[0]) return;  // no line: the pair is the subject alone
  // AlignAppointment goes straight into the DrawText flags, where 0 is left, 1 centred and 2
  // right. Centred text gets the full screen width, the others S(12) less.
  UINT format = AlignAppointment | DT_WORDBREAK | DT_WORD_ELLIPSIS;
  int width = AlignAppointment == 1 ? sysWidth : sysWidth - S(12);
  if (TextShadow)
    DrawShadowTextFont(target, font, TextColour, text, format, width, sysHeight, 0, ShadowColour);
  else
    RenderTextWithFont(target, Display, font, TextColour, text,
                       {.format = format, .width = width, .height = sysHeight, .background = ShadowColour});
}

}  // namespace

void FormatApptDate(const FILETIME* time, WCHAR* buffer) {
  SYSTEMTIME st;
  buffer[0] = 0;
  if (!FileTimeToSystemTime(time, &st)) return;
  // GetDateFormatW accepts style flags only when no format string is given, so DATE_SHORTDATE goes
  // with the null format.
  int n = AppointmentDateFormat[0]
              ? GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, AppointmentDateFormat, buffer, 50)
              : GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 50);
  if (!n) buffer[0] = 0;
}

void ApptTimeText(DATE start, DATE end, bool allDay, DATE today, DATE tomorrow, DATE dayAfter,
                  const WCHAR* location, WCHAR* out, int size) {
  // The whole part of an OLE date is the day and the fraction the time: 45000.375 is 9:00 on day
  // 45000. Whole numbers are exact in a double, so the days can be compared with ==.
  DATE startDay = std::trunc(start);
  bool isToday = startDay == today, isTomorrow = startDay == tomorrow;
  WCHAR line[160] = {0};
  if (!allDay) {
    WCHAR t1[110], t2[110];
    // Over more than 24 hours a bare time would be ambiguous, so both ends carry a date.
    // Tomorrow's start goes without one because the subject line already says so.
    if (end - start > 1.0) {
      if (isTomorrow)
        TimeOf(start, t1, 110);
      else
        DateTimeOf(start, t1, 110);
      DateTimeOf(end, t2, 110);
    } else if (start >= dayAfter) {
      // From the day after tomorrow on, the date is needed once, before the start; the end follows
      // as a time alone.
      DateTimeOf(start, t1, 110);
      TimeOf(end, t2, 110);
    } else {
      TimeOf(start, t1, 110);
      TimeOf(end, t2, 110);
    }
    // An appointment of no length shows a single time instead of a range.
    if (start == end)
      swprintf(line, 160, u"%s", t1);
    else
      swprintf(line, 160, u"%s-%s", t1, t2);
  } else if (end - start > 1.0) {
    // The end is the midnight after the last day: the line shows that last day.
    WCHAR d1[50], d2[50];
    DateOf(start, d1);
    DateOf(end - 1.0, d2);
    swprintf(line, 160, u"%s-%s", d1, d2);
  } else if (!isToday && !isTomorrow) {
    // For a one-day event today or tomorrow the line stays empty; if there is no location either,
    // RenderApptLine then draws nothing.
    DateOf(start, line);
  }
  if (location && location[0])
    swprintf(out, size, u"%s (%s)", line, location);
  else
    swprintf(out, size, u"%s", line);
}

void ApptSubjectText(const WCHAR* subject, ApptDay day, DWORD occurredTimes, WCHAR* out, int size) {
  if (day.isTomorrow)
    swprintf(out, size, u"%s: %s", Texts.s_Tomorrow, subject);
  else
    swprintf(out, size, u"%s", subject);
  // The count is written over the terminator with the room that is left, as in "Tomorrow: Holiday
  // (3)". A count of 0 adds nothing.
  if (day.allDay && occurredTimes) {
    size_t at = wcslen(out);
    swprintf(out + at, size - at, u" (%d)", (int)occurredTimes);
  }
}

void LoadApptTime(int n, HFONT font, DATE today, DATE tomorrow, DATE dayAfter, BYTE* allDay, bool* isTomorrow) {
  *isTomorrow = false;
  HKEY key = OpenAppointment(n);
  if (!key) return;
  FILETIME startFt, endFt;
  // The tests stop at the first failure, so with a bad start or end allDay keeps the caller's
  // value. The time line then stays empty and the subject gets no prefix, but it can still be
  // drawn.
  if (!ReadExact(key, RegValue::StartTime, &startFt, 8, n) || !ReadExact(key, RegValue::EndTime, &endFt, 8, n) ||
      !ReadExact(key, RegValue::AllDayEvent, allDay, 1, n)) {
    RegCloseKey(key);
    return;
  }
  DATE start = FileTimeToVariantTime(&startFt), end = FileTimeToVariantTime(&endFt);
  DATE startDay = std::trunc(start);
  *isTomorrow = startDay == tomorrow;
  DebugLog(u"AP%d ST=%g TT=%g T?%d", n, start, today, startDay == today ? 1 : 0);
  WCHAR location[260] = {0};
  DWORD type = 0, size = sizeof location;
  if (RegQueryValueExW(key, RegValue::Location, nullptr, &type, (BYTE*)location, &size) != ERROR_SUCCESS) size = 0;
  // Registry strings need not be terminated. The size in bytes becomes a character index, capped
  // at the last slot: a full 520 bytes give 260, so index 259 is used. After a failed read the
  // size is 0 and the location is empty.
  location[size / sizeof(WCHAR) < 259 ? size / sizeof(WCHAR) : 259] = 0;
  RegCloseKey(key);
  WCHAR text[420];
  ApptTimeText(start, end, *allDay != 0, today, tomorrow, dayAfter, location, text, 420);
  DebugLog(u"AP%d %s", n, text);
  RenderApptLine(ApptTimeImg[n], font, text);
}

// allDay and isTomorrow must be those LoadApptTime returned for the same n.
void LoadApptSubject(int n, HFONT font, BYTE allDay, bool isTomorrow) {
  WCHAR path[MAX_PATH], subject[260] = {0};
  swprintf(path, MAX_PATH, u"%s\\%d", RegKey::Appointments, n);
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, path, RegValue::Subject, subject, 260))) return;
  DWORD occurred = 0;
  // A missing count is taken as 0, which leaves the subject without a number.
  if (allDay && FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, path, RegValue::OccurredTimes, &occurred))) occurred = 0;
  WCHAR text[300];
  ApptSubjectText(subject, {.isTomorrow = isTomorrow, .allDay = allDay != 0}, occurred, text, 300);
  DebugLog(u"AP%d %s", n, text);
  RenderApptLine(ApptSubjectImg[n], font, text);
}

void GetAP() {
  DebugLog(u"GetAP");
  ApptAlpha = 0;
  SYSTEMTIME st;
  GetLocalTime(&st);
  // Today's local midnight is taken once, so all the appointments of one reload are judged against
  // the same day even if midnight passes meanwhile.
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
  DATE today = 0;
  SystemTimeToVariantTime(&st, &today);
  // OLE dates count in days, so adding 1.0 gives the next midnight.
  DATE tomorrow = today + 1.0, dayAfter = tomorrow + 1.0;
  // All six slots are emptied, not just those about to be filled, so lowering ShowAppointment
  // leaves no old lines.
  for (int i = 0; i < 6; i++) {
    UnloadSurface(ApptSubjectImg[i], 0);
    UnloadSurface(ApptTimeImg[i], 0);
  }
  HFONT subjectFont = CreateTahomaFont(FontHeight, 700);
  HFONT timeFont = CreateTahomaFont(FontHeight, 400);
  if (subjectFont && timeFont) {
    // The image arrays have six slots, so a larger setting is cut to that.
    int shown = ShowAppointment < 6 ? ShowAppointment : 6;
    for (int n = 0; n < shown; n++) {
      BYTE allDay = 0;
      bool isTomorrow = false;
      // The time line goes first because it finds out the two flags the subject needs.
      LoadApptTime(n, timeFont, today, tomorrow, dayAfter, &allDay, &isTomorrow);
      LoadApptSubject(n, subjectFont, allDay, isTomorrow);
    }
  } else {
    LogPrint(u"GetAP: no font");
  }
  // Either font may exist without the other, so each is tested separately.
  if (subjectFont) DeleteObject(subjectFont);
  if (timeFont) DeleteObject(timeFont);
}
