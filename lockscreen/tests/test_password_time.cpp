// The PIN rule and the stored lock time.
#include <gtest/gtest.h>

#include "lock_time.h"

namespace {

TEST(PasswordTime, RuleOnATableOfTimes) {
  struct Case {
    bool lock;
    int64_t now, last, passwordTime;
    bool due;
  } cases[] = {
      {true, 160, 100, 60, false},  // exactly PasswordTime later: no PIN
      {true, 161, 100, 60, true},   // one second more: PIN
      {true, 100, 100, 0, false},
      {true, 101, 100, 0, true},
      {false, 100000, 100, 60, false},  // password lock off
      {true, 99, 100, 60, true},        // the clock was set back before the lock
      {true, 100 - 86400, 100, 86400, true},
      {true, 13442108400, 0, 86400, true},  // no lock time stored
  };
  for (const Case& c : cases)
    EXPECT_EQ(PasswordDue(c.lock, c.now, c.last, c.passwordTime), c.due)
        << c.now << " " << c.last << " " << c.passwordTime;
}

// After a forced password lock the stored time is now - PasswordTime: due one second later.
TEST(PasswordTime, ForcedLockIsDueOneSecondLater) {
  for (int64_t passwordTime : {0, 60, 86400}) {
    int64_t now = 13442108400;
    int64_t stored = now - passwordTime;
    EXPECT_FALSE(PasswordDue(true, now, stored, passwordTime));
    EXPECT_TRUE(PasswordDue(true, now + 1, stored, passwordTime));
  }
}

TEST(LastLockTime, SecondsSince1601OfTheLocalTime) {
  SYSTEMTIME t = {};
  t.wYear = 1601;
  t.wMonth = 1;
  t.wDay = 1;
  EXPECT_EQ(SecondsOfLocalTime(t), 0);
  t.wDay = 2;
  EXPECT_EQ(SecondsOfLocalTime(t), 86400);
  SYSTEMTIME leap = {2000, 2, 2, 29, 12, 30, 15, 999};  // milliseconds are dropped
  EXPECT_EQ(SecondsOfLocalTime(leap), 12596301015LL);
}

TEST(LastLockTime, EightLittleEndianBytes) {
  BYTE bytes[LAST_LOCK_TIME_SIZE];
  EncodeLockTime(13442108400LL, bytes);
  const BYTE expected[LAST_LOCK_TIME_SIZE] = {240, 75, 54, 33, 3, 0, 0, 0};
  for (int i = 0; i < LAST_LOCK_TIME_SIZE; i++) EXPECT_EQ(bytes[i], expected[i]) << i;
  EXPECT_EQ(DecodeLockTime(bytes), 13442108400LL);
  EncodeLockTime(0, bytes);
  for (BYTE b : bytes) EXPECT_EQ(b, 0);
  EncodeLockTime(-5, bytes);
  EXPECT_EQ(DecodeLockTime(bytes), -5);
}

}  // namespace
