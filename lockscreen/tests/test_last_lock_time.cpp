// "LastLockTime" as it is stored: REG_BINARY of exactly 8 bytes, 0 after an unlock.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "lock_globals.h"
#include "lock_time.h"

namespace {

struct Stored {
  LONG rc = -1;
  DWORD type = 0, size = 0;
  BYTE bytes[16] = {0};
};

Stored ReadStored() {
  Stored s;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return s;
  s.size = sizeof(s.bytes);
  s.rc = RegQueryValueExW(key, RegValue::LastLockTime, nullptr, &s.type, s.bytes, &s.size);
  RegCloseKey(key);
  return s;
}

using LastLockTimeTest = testsupport::DeviceTest;

TEST_F(LastLockTimeTest, SavedAsEightBytesAndReadBack) {
  EXPECT_EQ(LoadLastLockTime(), 0);  // neither key nor value yet
  SaveLastLockTime(13442108400LL);   // creates the key
  Stored s = ReadStored();
  ASSERT_EQ(s.rc, ERROR_SUCCESS);
  EXPECT_EQ(s.type, (DWORD)REG_BINARY);
  ASSERT_EQ(s.size, 8u);
  const BYTE expected[8] = {240, 75, 54, 33, 3, 0, 0, 0};
  for (int i = 0; i < 8; i++) EXPECT_EQ(s.bytes[i], expected[i]) << i;
  EXPECT_EQ(LoadLastLockTime(), 13442108400LL);

  SaveLastLockTime(0);  // what an unlock stores
  s = ReadStored();
  ASSERT_EQ(s.size, 8u);
  for (int i = 0; i < 8; i++) EXPECT_EQ(s.bytes[i], 0) << i;
  EXPECT_EQ(LoadLastLockTime(), 0);
}

// A value of another size is not a lock time: it reads as "no lock", so the PIN is due.
TEST_F(LastLockTimeTest, OtherSizesReadAsNoLock) {
  SaveLastLockTime(100);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  DWORD four = 1234;
  RegSetValueExW(key, RegValue::LastLockTime, 0, REG_DWORD, (const BYTE*)&four, 4);
  EXPECT_EQ(LoadLastLockTime(), 0);
  BYTE twelve[12] = {1};
  RegSetValueExW(key, RegValue::LastLockTime, 0, REG_BINARY, twelve, 12);
  EXPECT_EQ(LoadLastLockTime(), 0);
  RegCloseKey(key);
}

// The current second is the device's local time: moving the device clock moves it.
TEST_F(LastLockTimeTest, CurrentSecondFollowsTheDeviceClock) {
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T23:00:00"}).status, 0);
  int64_t a = GetCurrentSec();
  EXPECT_GE(a, 13442108400LL);
  EXPECT_LT(a, 13442108400LL + 60);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T22:00:00"}).status, 0);
  int64_t b = GetCurrentSec();
  EXPECT_LT(b, a);
  // With the clock set back an hour the PIN is due although less than PasswordTime passed.
  EXPECT_TRUE(PasswordDue(true, b, a, 86400));
}

}  // namespace
