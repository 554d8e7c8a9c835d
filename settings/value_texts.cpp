// The rows' value texts and the format previews: the status-bar clock and the time rows'
// previews (every second), the date and appointment previews (when their format changes),
// and whether the lock screen can show a picture at all. Runs on the window thread;
// changes the value-text surfaces, ClockImage and LastClockText / LastClock2Text.
#include "value_texts.h"

#include "sleep_timer_page.h"
#include "settings_globals.h"
#include "settings_timers.h"
#include "text_render.h"
#include "value_choosers.h"

static int S(int n) { return ScaleForDisplay(n); }


// Marks a remembered clock text as never rendered (no formatted time is this character).
constexpr WCHAR kNotRendered = 0xFFFF;

void RenderValueText(Surface& image, const WCHAR* text) {
  if (!text || !text[0]) {
    UnloadSurface(image, 0);
    return;
  }
  RenderText(image, Display, SizeLabel14, 400, kNearBlack, text, {.format = DT_SINGLELINE, .background = kKeyGrey});
}

void RenderCaptionText(Surface& image, const WCHAR* text) {
  if (!text || !text[0]) {
    UnloadSurface(image, 0);
    return;
  }
  RenderText(image, Display, SizeLabel14, 400, kWhite, text,
             {.format = DT_SINGLELINE,
              .background = kCaptionBlue,
              .shadow = TextShadowFlags[0],
              .shadowOffset = TextShadowFlags[1]});
}

void RenderPreviewText(Surface& image, const WCHAR* format, const WCHAR* formatted) {
  WCHAR text[kPresetCap + kDateTextCap + 2];
  swprintf(text, sizeof text / sizeof text[0], u"%s\n%s", format, formatted);
  RenderText(image, Display, SizeLabel14, 400, kNearBlack, text,
             {.format = DT_CENTER, .width = ScreenWidth, .height = RowHeight, .background = kKeyGrey});
}

void RenderPathText(Surface& image, const WCHAR* path) {
  if (!path || !path[0]) {
    UnloadSurface(image, 0);
    return;
  }
  RenderText(image, Display, SizeLabel14, 400, kNearBlack, path,
             {.format = DT_CENTER | DT_WORDBREAK,
              .width = ScreenWidth - S(8),
              .height = 2 * RowHeight,
              .background = kKeyGrey});
}

// The time now in a picture, "" when the formatter refuses it.
static void FormatNow(const WCHAR* format, WCHAR* out) {
  if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, format, out, kTimeTextCap)) out[0] = 0;
}

void RenderAptTimePreview() {
  WCHAR now[kTimeTextCap];
  FormatNow(Settings.AppointmentTimeFormat, now);
  RenderPreviewText(AptTimeFormatTextImg, Settings.AppointmentTimeFormat, now);
}

void RenderAptDatePreview() {
  WCHAR today[kDateTextCap];
  int n = Settings.AppointmentDateFormat[0]
              ? GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, Settings.AppointmentDateFormat, today, kDateTextCap)
              : GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, today, kDateTextCap);
  if (!n) today[0] = 0;
  RenderPreviewText(AptDateFormatTextImg, Settings.AppointmentDateFormat, today);
}

void UpdateDatePreview() {
  WCHAR today[kDateTextCap];
  if (!GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, Settings.DateFormat, today, kDateTextCap)) today[0] = 0;
  RenderPreviewText(DateFormatTextImg, Settings.DateFormat, today);
  RequestRedraw();
}

void ForgetClockText() {
  LastClockText[0] = kNotRendered;
  LastClockText[1] = 0;
}

void ForgetClock2Text() {
  LastClock2Text[0] = kNotRendered;
  LastClock2Text[1] = 0;
}

void UpdateClockText() {
  WCHAR now[kTimeTextCap];
  FormatNow(Settings.TimeFormat, now);
  if (_wcsnicmp(now, LastClockText, kTimeTextCap) != 0) {
    wcscpy_s(LastClockText, kTimeTextCap, now);
    RequestRedraw();
    RenderText(ClockImage, Display, S(13), 400, kNearBlack, now[0] ? now : u" ",
               {.format = DT_SINGLELINE, .background = kKeyGrey});
    RenderPreviewText(TimeFormatTextImg, Settings.TimeFormat, now);
    RenderAptTimePreview();
  }
  FormatNow(Settings.Time2Format, now);
  if (_wcsnicmp(now, LastClock2Text, kTimeTextCap) != 0) {
    wcscpy_s(LastClock2Text, kTimeTextCap, now);
    RequestRedraw();
    RenderPreviewText(Time2FormatTextImg, Settings.Time2Format, now);
  }
  RefreshSleepTimerRow();
}

// The widest texts a picture can give: every number at two digits (h 10, H 22, m and s
// 59, d 27, M 12) and the longest day and month names (Wednesday, September).
static const SYSTEMTIME kWidestTime = {2023, 12, 3, 27, 22, 59, 59, 0};
static const SYSTEMTIME kWidestDates[] = {{2023, 9, 3, 27, 0, 0, 0, 0}, {2023, 12, 3, 27, 0, 0, 0, 0}};

bool TimeFormatFits(const WCHAR* format) {
  WCHAR out[kTimeTextCap];
  return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &kWidestTime, format, out, kTimeTextCap) > 0;
}

bool DateFormatFits(const WCHAR* format) {
  WCHAR out[kDateTextCap];
  for (const SYSTEMTIME& date : kWidestDates)
    if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, format, out, kDateTextCap) <= 0) return false;
  return true;
}
