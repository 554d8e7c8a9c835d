// The texts of the alarm and appointment lines: the countdown of the next alarm, and an
// appointment's time line (same day, tomorrow, later, longer than a day, all-day, with a
// location, around a year's end) and subject line.
#include <gtest/gtest.h>

#include <string>

#include "alarm_line.h"
#include "appointment_lines.h"
#include "ce.h"
#include "lock_globals.h"
#include "lock_texts.h"
#include "look_globals.h"
#include "look_test_support.h"

namespace {

DATE Date(int y, int mo, int d, int h = 0, int mi = 0) {
  SYSTEMTIME st{(WORD)y, (WORD)mo, 0, (WORD)d, (WORD)h, (WORD)mi, 0, 0};
  DATE v = 0;
  EXPECT_TRUE(SystemTimeToVariantTime(&st, &v));
  return v;
}

class InfoLines : public ::testing::Test {
 protected:
  void SetUp() override {
    looktest::OpenPhone(0);
    LoadLangTextsFrom(nullptr);
    wcscpy_s(AppointmentTimeFormat, u"h':'mmt");
    AppointmentDateFormat[0] = 0;
  }
  std::string Line(DATE start, DATE end, bool allDay, DATE today, const char16_t* location = u"") {
    WCHAR out[420];
    ApptTimeText(start, end, allDay, today, today + 1.0, today + 2.0, location, out, 420);
    return Utf16ToUtf8(out);
  }
};

TEST_F(InfoLines, AlarmCountdown) {
  const int64_t s = 10000000LL, m = 60 * s, h = 60 * m, d = 24 * h;
  const struct {
    int64_t ahead;
    const char* text;
  } cases[] = {
      {25 * h, " (in 1 day 1 hour)"},
      {3 * d, " (in 3 days)"},
      {2 * d + 30 * m, " (in 2 days)"},  // the minutes go once there are days
      {2 * d + 5 * h + 59 * s, " (in 2 days 5 hours)"},
      {9 * h + 12 * m, " (in 9 hours 12 minutes)"},
      {2 * h, " (in 2 hours)"},
      {1 * h + 1 * m + 30 * s, " (in 1 hour 1 minute)"},
      {59 * m + 59 * s, " (in 59 minutes)"},
      {5 * m, " (in 5 minutes)"},
      {1 * m, " (in 1 minute)"},
      {59 * s, ""},
      {0, ""},
      {-90 * s, ""},
      {-2 * h - 30 * m, ""},
      {-3 * d, ""},
  };
  for (const auto& c : cases) {
    WCHAR out[120];
    AlarmCountdown(c.ahead, out, 120);
    EXPECT_EQ(Utf16ToUtf8(out), c.text) << c.ahead / s << " s";
  }
  // The words come from the language file.
  wcscpy_s(Texts.s_In, u"dans");
  wcscpy_s(Texts.s_Hours, u"heures");
  wcscpy_s(Texts.s_Minute, u"minute");
  WCHAR out[120];
  AlarmCountdown(3 * h + 1 * m, out, 120);
  EXPECT_EQ(Utf16ToUtf8(out), " (dans 3 heures 1 minute)");
}

TEST_F(InfoLines, TimedAppointmentLines) {
  DATE today = Date(2024, 3, 11);  // Monday
  const struct {
    DATE start, end;
    const char* text;
  } cases[] = {
      {Date(2024, 3, 11, 9, 0), Date(2024, 3, 11, 10, 30), "9:00a-10:30a"},               // today
      {Date(2024, 3, 11, 9, 0), Date(2024, 3, 11, 9, 0), "9:00a"},                        // no length
      {Date(2024, 3, 12, 14, 0), Date(2024, 3, 12, 15, 0), "2:00p-3:00p"},                // tomorrow
      {Date(2024, 3, 13, 9, 0), Date(2024, 3, 13, 10, 0), "3/13/2024 9:00a-10:00a"},      // day after
      {Date(2024, 3, 10, 23, 0), Date(2024, 3, 11, 1, 0), "11:00p-1:00a"},                // started yesterday
      {Date(2024, 3, 11, 20, 0), Date(2024, 3, 13, 8, 0), "3/11/2024 8:00p-3/13/2024 8:00a"},  // over a day
      {Date(2024, 3, 12, 20, 0), Date(2024, 3, 14, 8, 0), "8:00p-3/14/2024 8:00a"},       // over a day, tomorrow
      {Date(2024, 3, 11, 8, 0), Date(2024, 3, 12, 8, 0), "8:00a-8:00a"},                  // exactly a day
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.start, c.end, false, today), c.text) << c.text;
  EXPECT_EQ(Line(Date(2024, 3, 11, 9, 0), Date(2024, 3, 11, 10, 30), false, today, u"Room 4"),
            "9:00a-10:30a (Room 4)");
  wcscpy_s(AppointmentDateFormat, u"d MMM");
  wcscpy_s(AppointmentTimeFormat, u"HH':'mm");
  EXPECT_EQ(Line(Date(2024, 3, 13, 9, 0), Date(2024, 3, 13, 17, 0), false, today), "13 Mar 09:00-17:00");
}

TEST_F(InfoLines, AllDayLines) {
  DATE today = Date(2024, 3, 11);
  EXPECT_EQ(Line(Date(2024, 3, 11), Date(2024, 3, 12), true, today), "");  // today: the subject alone
  EXPECT_EQ(Line(Date(2024, 3, 12), Date(2024, 3, 13), true, today), "");  // tomorrow
  EXPECT_EQ(Line(Date(2024, 3, 15), Date(2024, 3, 16), true, today), "3/15/2024");
  // From the 13th to midnight of the 15th: the 13th and the 14th.
  EXPECT_EQ(Line(Date(2024, 3, 13), Date(2024, 3, 15), true, today), "3/13/2024-3/14/2024");
  EXPECT_EQ(Line(Date(2024, 3, 15), Date(2024, 3, 16), true, today, u"Home"), "3/15/2024 (Home)");
  EXPECT_EQ(Line(Date(2024, 3, 11), Date(2024, 3, 12), true, today, u"Home"), " (Home)");
}

TEST_F(InfoLines, AroundTheYearsEnd) {
  DATE today = Date(2009, 12, 31);
  // A yearly birthday on 1 January is tomorrow: no time line, and the subject says so
  // with the age.
  EXPECT_EQ(Line(Date(2010, 1, 1), Date(2010, 1, 2), true, today), "");
  EXPECT_EQ(Line(Date(2010, 1, 2), Date(2010, 1, 3), true, today), "1/2/2010");
  EXPECT_EQ(Line(Date(2009, 12, 31), Date(2010, 1, 2), true, today), "12/31/2009-1/1/2010");
  EXPECT_EQ(Line(Date(2010, 1, 1, 9, 0), Date(2010, 1, 1, 9, 30), false, today), "9:00a-9:30a");
  EXPECT_EQ(Line(Date(2010, 1, 2, 9, 0), Date(2010, 1, 2, 9, 30), false, today), "1/2/2010 9:00a-9:30a");

  WCHAR subject[300];
  ApptSubjectText(u"Ann", {.isTomorrow = true, .allDay = true}, 30, subject, 300);
  EXPECT_EQ(Utf16ToUtf8(subject), "Tomorrow: Ann (30)");
  ApptSubjectText(u"Ann", {.allDay = true}, 0, subject, 300);
  EXPECT_EQ(Utf16ToUtf8(subject), "Ann");
  // The age belongs to all-day items only.
  ApptSubjectText(u"Call", {}, 30, subject, 300);
  EXPECT_EQ(Utf16ToUtf8(subject), "Call");
  ApptSubjectText(u"Call", {.isTomorrow = true}, 0, subject, 300);
  EXPECT_EQ(Utf16ToUtf8(subject), "Tomorrow: Call");
}

}  // namespace
