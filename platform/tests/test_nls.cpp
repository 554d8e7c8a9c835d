// Time and date texts of the device locale: the pictures the lock screen and the settings
// presets use, the default formats, the flags, and the buffer rules.
#include <gtest/gtest.h>

#include <string>

#include "ce.h"

namespace {

SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s) {
  SYSTEMTIME t = {};
  t.wYear = (WORD)y;
  t.wMonth = (WORD)mo;
  t.wDay = (WORD)d;
  t.wHour = (WORD)h;
  t.wMinute = (WORD)mi;
  t.wSecond = (WORD)s;
  t.wDayOfWeek = 3;  // deliberately wrong: the formatter must compute the day itself
  return t;
}

std::u16string Time(LCID lcid, DWORD flags, const SYSTEMTIME& t, const char16_t* fmt) {
  WCHAR buf[64] = {0};
  int n = GetTimeFormatW(lcid, flags, &t, fmt, buf, 64);
  EXPECT_EQ(n, n > 0 ? (int)std::char_traits<char16_t>::length(buf) + 1 : 0);
  return n > 0 ? std::u16string(buf) : u"<fail>";
}

std::u16string Date(LCID lcid, DWORD flags, const SYSTEMTIME& t, const char16_t* fmt) {
  WCHAR buf[64] = {0};
  int n = GetDateFormatW(lcid, flags, &t, fmt, buf, 64);
  return n > 0 ? std::u16string(buf) : u"<fail>";
}

struct TimeCase {
  int h, m, s;
  const char16_t* fmt;
  DWORD flags;
  const char16_t* want;
};

TEST(TimeFormat, PicturesOfThePresetsAndTheClockFolders) {
  const TimeCase cases[] = {
      {9, 5, 7, u"H':'mm", 0, u"9:05"},
      {21, 5, 7, u"H':'mm", 0, u"21:05"},
      {0, 0, 0, u"H':'mm", 0, u"0:00"},
      {9, 5, 7, u"HH':'mm", 0, u"09:05"},
      {9, 5, 7, u"hh':'mm", 0, u"09:05"},
      {21, 5, 7, u"hh':'mm", 0, u"09:05"},
      {0, 30, 0, u"hh':'mm", 0, u"12:30"},
      {12, 30, 0, u"h':'mm tt", 0, u"12:30 PM"},
      {0, 30, 0, u"h':'mm tt", 0, u"12:30 AM"},
      {23, 59, 59, u"h':'mm':'ss tt", 0, u"11:59:59 PM"},
      {9, 5, 7, u"h':'mmt", 0, u"9:05A"},
      {15, 5, 7, u"h':'mmtt", 0, u"3:05PM"},
      {15, 5, 7, u"Hmmss", 0, u"150507"},
      {9, 5, 7, u"hh:mm", 0, u"09:05"},              // unquoted separators are copied
      {9, 5, 7, u"H'h'mm", 0, u"9h05"},              // a quoted letter is not a picture
      {9, 5, 7, u"H 'o''clock'", 0, u"9 o'clock"},   // '' inside quotes is one quote
      {9, 5, 7, u"H'' mm", 0, u"9 05"},              // '' outside quotes is an empty literal
      {9, 5, 7, u"H':'mm 'unterminated", 0, u"9:05 unterminated"},
      {9, 5, 7, nullptr, 0, u"9:05:07 AM"},           // the locale's own format
      {21, 5, 7, nullptr, TIME_NOSECONDS, u"9:05 PM"},
      {21, 5, 7, nullptr, TIME_NOSECONDS | TIME_FORCE24HOURFORMAT, u"21:05 PM"},
      {21, 5, 7, nullptr, TIME_NOMINUTESORSECONDS, u"9 PM"},
      {21, 5, 7, nullptr, TIME_NOTIMEMARKER, u"9:05:07"},
      {21, 5, 7, u"h':'mm':'ss tt", TIME_NOSECONDS, u"9:05 PM"},
  };
  for (const TimeCase& c : cases) {
    SYSTEMTIME t = At(2026, 12, 18, c.h, c.m, c.s);
    std::u16string fmt = c.fmt ? c.fmt : u"(null)";
    EXPECT_EQ(Time(LOCALE_EN_US, c.flags, t, c.fmt), c.want) << Utf16ToUtf8(fmt.c_str()) << " flags " << c.flags;
  }
}

// Each flag leaves out its element together with the separator that ties it to the
// rest; 24-hour format changes the hours and keeps any marker.
TEST(TimeFormat, FlagsLeaveOutElementsWithTheirSeparators) {
  const TimeCase cases[] = {
      {8, 56, 7, u"tt HH':'mm", TIME_FORCE24HOURFORMAT, u"AM 08:56"},
      {20, 56, 7, u"h':'mm tt", TIME_FORCE24HOURFORMAT, u"20:56 PM"},
      {20, 56, 7, u"h':'mm tt", TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, u"20:56"},
      {8, 56, 7, u"tt HH':'mm", TIME_NOTIMEMARKER, u"08:56"},
      {8, 56, 7, u"tt' 'h':'mm", TIME_NOTIMEMARKER, u"8:56"},          // a quoted separator goes too
      {8, 56, 7, u"h':'mm' 'tt", TIME_NOTIMEMARKER, u"8:56"},
      {8, 56, 7, u"h tt':'mm", TIME_NOTIMEMARKER, u"8:56"},            // in the middle: the one before
      {8, 56, 7, u"'at 'tt h:mm", TIME_NOTIMEMARKER, u"at 8:56"},       // text before the first element stays
      {8, 56, 7, u"tt", TIME_NOTIMEMARKER, u""},
      {8, 56, 7, u"h:mm:ss' sec'", TIME_NOSECONDS, u"8:56 sec"},
      {8, 56, 7, u"ss:h", TIME_NOSECONDS, u"8"},                        // a leading element takes what follows
      {8, 56, 7, u"h'h'mm'm'ss", TIME_NOMINUTESORSECONDS, u"8"},
      {20, 56, 7, u"hh:mm:ss tt", TIME_NOMINUTESORSECONDS | TIME_NOTIMEMARKER, u"08"},
      {20, 56, 7, nullptr, TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT, u"20:56"},
  };
  for (const TimeCase& c : cases) {
    SYSTEMTIME t = At(2026, 12, 18, c.h, c.m, c.s);
    std::u16string fmt = c.fmt ? c.fmt : u"(null)";
    EXPECT_EQ(Time(LOCALE_EN_US, c.flags, t, c.fmt), c.want) << Utf16ToUtf8(fmt.c_str()) << " flags " << c.flags;
  }
}

TEST(TimeFormat, DefaultLocalesAreEnglish) {
  SYSTEMTIME t = At(2026, 12, 18, 15, 4, 0);
  for (LCID lcid : {(LCID)1033, (LCID)LOCALE_USER_DEFAULT, (LCID)LOCALE_SYSTEM_DEFAULT, GetSystemDefaultLCID(),
                    GetUserDefaultLCID()})
    EXPECT_EQ(Time(lcid, 0, t, u"h':'mm tt"), u"3:04 PM") << lcid;
  WCHAR buf[20];
  SetLastError(0);
  EXPECT_EQ(GetTimeFormatW(0x0407, 0, &t, u"H:mm", buf, 20), 0);  // no German on the device
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

struct DateCase {
  int y, mo, d;
  const char16_t* fmt;
  DWORD flags;
  const char16_t* want;
};

TEST(DateFormat, PicturesOfThePresets) {
  const DateCase cases[] = {
      {2026, 12, 18, u"dddd', 'd MMMM", 0, u"Friday, 18 December"},
      {2026, 12, 18, u"dddd', 'MMMM d", 0, u"Friday, December 18"},
      {2026, 12, 18, u"d MMMM', 'dddd", 0, u"18 December, Friday"},
      {2026, 1, 4, u"ddd', 'd' 'MMM", 0, u"Sun, 4 Jan"},
      {2026, 1, 4, u"d'/'M", 0, u"4/1"},
      {2026, 1, 4, u"dd.MM.yy", 0, u"04.01.26"},
      {2026, 12, 18, u"yyyyMMdd", 0, u"20261218"},
      {2026, 12, 18, u"yyyy/MM/dd|", 0, u"2026/12/18|"},
      {2026, 12, 18, u"ddd", 0, u"Fri"},
      {2024, 2, 29, u"dddd", 0, u"Thursday"},
      {2000, 3, 1, u"dddd d MMMM yyyy", 0, u"Wednesday 1 March 2000"},
      {2026, 12, 18, nullptr, DATE_SHORTDATE, u"12/18/2026"},
      {2026, 12, 18, nullptr, 0, u"12/18/2026"},
      {2026, 12, 18, nullptr, DATE_LONGDATE, u"Friday, December 18, 2026"},
      {2026, 12, 18, u"'Today is' dddd", 0, u"Today is Friday"},
  };
  for (const DateCase& c : cases) {
    SYSTEMTIME t = At(c.y, c.mo, c.d, 10, 0, 0);
    std::u16string fmt = c.fmt ? c.fmt : u"(null)";
    EXPECT_EQ(Date(LOCALE_SYSTEM_DEFAULT, c.flags, t, c.fmt), c.want) << Utf16ToUtf8(fmt.c_str());
  }
}

TEST(DateFormat, BadDatesAndFlagsFail) {
  WCHAR buf[40];
  SYSTEMTIME feb30 = At(2026, 2, 30, 0, 0, 0);
  SYSTEMTIME month13 = At(2026, 13, 1, 0, 0, 0);
  SetLastError(0);
  EXPECT_EQ(GetDateFormatW(1033, 0, &feb30, u"d", buf, 40), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetDateFormatW(1033, 0, &month13, u"d", buf, 40), 0);
  SYSTEMTIME ok = At(2026, 2, 28, 0, 0, 0);
  SetLastError(0);
  EXPECT_EQ(GetDateFormatW(1033, DATE_LONGDATE, &ok, u"d", buf, 40), 0);  // a picture and a flag
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
  SYSTEMTIME hour24 = At(2026, 2, 28, 24, 0, 0);
  EXPECT_EQ(GetTimeFormatW(1033, 0, &hour24, u"H", buf, 40), 0);
}

TEST(Formats, BufferRules) {
  SYSTEMTIME t = At(2026, 12, 18, 9, 5, 0);
  EXPECT_EQ(GetTimeFormatW(1033, 0, &t, u"H':'mm", nullptr, 0), 5);  // "9:05" + terminator
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  SetLastError(0);
  EXPECT_EQ(GetTimeFormatW(1033, 0, &t, u"H':'mm", small, 4), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  WCHAR exact[5];
  EXPECT_EQ(GetTimeFormatW(1033, 0, &t, u"H':'mm", exact, 5), 5);
  EXPECT_EQ(std::u16string(exact), u"9:05");
  WCHAR date[50];
  // A 50-character date buffer is what the lock screen passes; the longest English date of
  // the presets fits.
  SYSTEMTIME longest = At(2026, 9, 30, 0, 0, 0);
  EXPECT_GT(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &longest, u"dddd', 'd MMMM", date, 50), 0);
  EXPECT_EQ(std::u16string(date), u"Wednesday, 30 September");
}

}  // namespace
