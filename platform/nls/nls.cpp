// GetTimeFormatW / GetDateFormatW for the device's one locale, English (United States).
#include <string>

#include "ce.h"
#include "cenls.h"

namespace {

const char16_t* const kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kDayAbbr[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t* const kMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                         u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kMonthAbbr[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

bool KnownLocale(LCID locale) {
  // Sort and sublanguage bits above the language id do not change the texts.
  LCID lang = locale & 0xFFFF;
  return lang == LOCALE_EN_US || lang == LOCALE_USER_DEFAULT || lang == LOCALE_SYSTEM_DEFAULT ||
         lang == LOCALE_NEUTRAL || lang == LOCALE_INVARIANT;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// 0 = Sunday (Sakamoto's rule).
int DayOfWeek(int y, int m, int d) {
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

void AppendNumber(std::u16string& out, int value, int minDigits) {
  char16_t digits[12];
  int n = 0;
  unsigned v = (unsigned)value;
  do {
    digits[n++] = (char16_t)(u'0' + v % 10);
    v /= 10;
  } while (v && n < 12);
  for (int i = n; i < minDigits; i++) out.push_back(u'0');
  while (n) out.push_back(digits[--n]);
}

// Copies a quoted literal starting after the opening quote; returns the index after it.
// An unterminated quote runs to the end, as the system's formatter does.
size_t CopyQuoted(const char16_t* f, size_t i, std::u16string& out) {
  while (f[i]) {
    if (f[i] == u'\'') {
      if (f[i + 1] == u'\'') {
        out.push_back(u'\'');
        i += 2;
        continue;
      }
      return i + 1;
    }
    out.push_back(f[i++]);
  }
  return i;
}

size_t RunLength(const char16_t* f, size_t i) {
  size_t n = 0;
  while (f[i + n] == f[i]) n++;
  return n;
}

bool IsTimeElement(char16_t c) { return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't'; }

// Index after a quoted literal that opens at f[i] ('' inside is one quote); an
// unterminated quote runs to the end.
size_t SkipQuoted(const char16_t* f, size_t i) {
  for (i++; f[i]; i++) {
    if (f[i] != u'\'') continue;
    if (f[i + 1] != u'\'') return i + 1;
    i++;
  }
  return i;
}

// The picture without the elements the flags leave out (`drop` holds their letters),
// each together with the separator that ties it to the picture: the text (quoted or
// not) since the element before it, or, for an element that nothing precedes, the text
// up to the element after it. "h:mm:ss tt" without seconds is "h:mm tt", "tt h:mm"
// without the marker is "h:mm".
std::u16string DropElements(const char16_t* f, const char16_t* drop) {
  std::u16string out;
  size_t keptEnd = std::u16string::npos;  // where the last kept element ends in `out`
  bool skipping = false;                  // dropping the text after a leading element
  size_t i = 0;
  while (f[i]) {
    char16_t c = f[i];
    if (!IsTimeElement(c)) {
      size_t next = c == u'\'' ? SkipQuoted(f, i) : i + 1;
      if (!skipping) out.append(f + i, next - i);
      i = next;
      continue;
    }
    size_t n = RunLength(f, i);
    bool dropped = false;
    for (const char16_t* d = drop; *d; d++) dropped = dropped || *d == c;
    if (!dropped) {
      out.append(f + i, n);
      keptEnd = out.size();
      skipping = false;
    } else if (keptEnd != std::u16string::npos) {
      out.resize(keptEnd);
    } else {
      skipping = true;
    }
    i += n;
  }
  return out;
}

// Formats a picture from which DropElements took what the flags leave out; 24-hour
// format only changes what "h" shows.
std::u16string FormatTime(const SYSTEMTIME& t, const char16_t* f, bool force24) {
  std::u16string out;
  const char16_t* marker = t.wHour < 12 ? u"AM" : u"PM";
  size_t i = 0;
  while (f[i]) {
    char16_t c = f[i];
    if (c == u'\'') {
      i = CopyQuoted(f, i + 1, out);
      continue;
    }
    size_t n = RunLength(f, i);
    switch (c) {
      case u'h':
      case u'H': {
        int h = t.wHour;
        if (c == u'h' && !force24) h = h % 12 == 0 ? 12 : h % 12;
        AppendNumber(out, h, n >= 2 ? 2 : 1);
        break;
      }
      case u'm':
        AppendNumber(out, t.wMinute, n >= 2 ? 2 : 1);
        break;
      case u's':
        AppendNumber(out, t.wSecond, n >= 2 ? 2 : 1);
        break;
      case u't':
        if (n == 1)
          out.push_back(marker[0]);
        else
          out.append(marker);
        break;
      default:
        out.append(f + i, n);
        break;
    }
    i += n;
  }
  return out;
}

std::u16string FormatDate(const SYSTEMTIME& d, const char16_t* f) {
  std::u16string out;
  int dow = DayOfWeek(d.wYear, d.wMonth, d.wDay);
  size_t i = 0;
  while (f[i]) {
    char16_t c = f[i];
    if (c == u'\'') {
      i = CopyQuoted(f, i + 1, out);
      continue;
    }
    size_t n = RunLength(f, i);
    switch (c) {
      case u'd':
        if (n == 1)
          AppendNumber(out, d.wDay, 1);
        else if (n == 2)
          AppendNumber(out, d.wDay, 2);
        else if (n == 3)
          out.append(kDayAbbr[dow]);
        else
          out.append(kDayNames[dow]);
        break;
      case u'M':
        if (n == 1)
          AppendNumber(out, d.wMonth, 1);
        else if (n == 2)
          AppendNumber(out, d.wMonth, 2);
        else if (n == 3)
          out.append(kMonthAbbr[d.wMonth - 1]);
        else
          out.append(kMonthNames[d.wMonth - 1]);
        break;
      case u'y':
        if (n == 1)
          AppendNumber(out, d.wYear % 100, 1);
        else if (n == 2)
          AppendNumber(out, d.wYear % 100, 2);
        else
          AppendNumber(out, d.wYear, 4);
        break;
      case u'g':
        out.append(u"A.D.");
        break;
      default:
        out.append(f + i, n);
        break;
    }
    i += n;
  }
  return out;
}

int Deliver(const std::u16string& text, LPWSTR out, int cch) {
  int need = (int)text.size() + 1;
  if (cch < 0 || (cch > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cch == 0) return need;
  if (cch < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (size_t i = 0; i < text.size(); i++) out[i] = text[i];
  out[text.size()] = 0;
  return need;
}

}  // namespace

LCID GetSystemDefaultLCID() { return LOCALE_EN_US; }
LCID GetUserDefaultLCID() { return LOCALE_EN_US; }

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int cch) {
  if (!KnownLocale(locale)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (flags & ~(DWORD)(TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  SYSTEMTIME t = {};
  if (time)
    t = *time;
  else
    GetLocalTime(&t);
  if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string drop;
  if (flags & TIME_NOMINUTESORSECONDS)
    drop = u"ms";
  else if (flags & TIME_NOSECONDS)
    drop = u"s";
  if (flags & TIME_NOTIMEMARKER) drop += u't';
  std::u16string picture = DropElements(format ? format : u"h:mm:ss tt", drop.c_str());
  return Deliver(FormatTime(t, picture.c_str(), (flags & TIME_FORCE24HOURFORMAT) != 0), out, cch);
}

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int cch) {
  if (!KnownLocale(locale)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~(DWORD)(DATE_SHORTDATE | DATE_LONGDATE)) ||
      ((flags & DATE_SHORTDATE) && (flags & DATE_LONGDATE)) || (format && flags)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  SYSTEMTIME d = {};
  if (date)
    d = *date;
  else
    GetLocalTime(&d);
  if (d.wMonth < 1 || d.wMonth > 12 || d.wDay < 1 || d.wYear < 1601 || d.wYear > 30827 ||
      d.wDay > DaysInMonth(d.wYear, d.wMonth)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char16_t* picture = format ? format : (flags & DATE_LONGDATE) ? u"dddd, MMMM d, yyyy" : u"M/d/yyyy";
  return Deliver(FormatDate(d, picture), out, cch);
}
