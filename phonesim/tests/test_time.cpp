// Time conversions (no device needed) and the device clock's controls.
#include "device_fixture.h"
#include "ce.h"

using namespace testsupport;

namespace {

// Checks date conversions in both directions against fixed values, then the rounding of MulDiv,
// all as plain calls without a device. The Clock fixture brings up a device, moves its clock with
// ctl verbs and reads the effect through GetLocalTime and GetTickCount.
TEST(Time, SystemTimeFileTimeRoundTrip) {
  // ft counts 100 ns units from the start of 1601: 1970 is 134774 days later, or 11644473600 s,
  // times 10000000. The third SYSTEMTIME field is the weekday, with Sunday as 0.
  struct Case {
    SYSTEMTIME st;
    uint64_t ft;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
      {{2000, 2, 2, 29, 12, 30, 15, 250}, 125963010152500000ULL},
      {{2026, 12, 5, 18, 23, 59, 59, 999}, 134421119999990000ULL},
  };
  for (auto& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime, c.ft) << c.st.wYear;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek) << "day of week of " << c.st.wYear;
    EXPECT_EQ(back.wHour, c.st.wHour);
    EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
  }
  // Not a leap year, month 13, hour 24, and the day before the FILETIME epoch.
  SYSTEMTIME bad[] = {{2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0}, {2024, 1, 0, 1, 24, 0, 0, 0},
                      {1600, 12, 0, 31, 0, 0, 0, 0}};
  for (auto& st : bad) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
  }
}

TEST(Time, VariantTime) {
  // Whole days count from 1899-12-30 and the fraction is the time of day, even below zero: -1.25
  // is 29 December at 06:00, not 28 December at 18:00.
  struct Case {
    SYSTEMTIME st;
    double vt;
  } cases[] = {
      {{1899, 12, 0, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 0, 1, 6, 0, 0, 0}, 2.25},
      {{2026, 12, 0, 18, 18, 0, 0, 0}, 46374.75},
      {{1899, 12, 0, 29, 6, 0, 0, 0}, -1.25},
  };
  for (auto& c : cases) {
    DATE vt;
    ASSERT_TRUE(SystemTimeToVariantTime(&c.st, &vt));
    EXPECT_DOUBLE_EQ(vt, c.vt);
    SYSTEMTIME back;
    ASSERT_TRUE(VariantTimeToSystemTime(c.vt, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wHour, c.st.wHour);
  }
}

TEST(Time, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(5, 3, 2), 8);
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  EXPECT_EQ(MulDiv(5, 3, -2), -8);
  EXPECT_EQ(MulDiv(100, 192, 96), 200);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  // The quotient 4294967294 does not fit in an int, so the result is -1, as for a zero divisor.
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 4, 2), -1);
}

class Clock : public DeviceTest {};

TEST_F(Clock, StartsAtBootAndMovesByCtl) {
  DWORD t0 = GetTickCount();
  EXPECT_LT(t0, 60000u);  // a fresh device has just booted
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-03-04T05:06:07"}).status, 0);
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 4);
  EXPECT_EQ(st.wHour, 5);
  EXPECT_EQ(st.wMinute, 6);
  EXPECT_EQ(st.wDayOfWeek, 3);
  EXPECT_LT(GetTickCount() - t0, 60000u);  // setting the date leaves the tick count
  // One day in milliseconds; unlike set, advance moves the date and the tick count together.
  ASSERT_EQ(dev().Ctl({"clock", "advance", "86400000"}).status, 0);
  GetLocalTime(&st);
  EXPECT_EQ(st.wDay, 5);
  EXPECT_GE(GetTickCount() - t0, 86400000u);
  EXPECT_NE(dev().Ctl({"clock", "set", "2026-02-30"}).status, 0);
  EXPECT_NE(dev().Ctl({"clock", "advance", "-5"}).status, 0);
  EXPECT_TRUE(dev().WaitForEvent("clock advanced 86400000 ms"));
}

}  // namespace
