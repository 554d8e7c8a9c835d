// Timed user notifications: set for a local time, they set their named event (or start
// their program) once the device clock gets there, and are gone; listed, read back and
// cleared before that. `ctl notify list`.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "probe_util.h"

using namespace testsupport;

namespace {

// Drives the CE user notification calls against a simulated device and moves that device's clock
// by hand, so a trigger a minute away is tested without waiting for it. Each test builds a local
// start time with LocalIn; those that expect success register it through SetAt, advance the clock
// with Ctl and look for the effect: an event set, a window opened or nothing at all. Handles
// serves as the check on what is still registered. Trigger times are taken from the clock before
// it is advanced, so that order matters.
class UserNotify : public DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--shell", "0"}; }
};

// Adds the seconds in FILETIME form, which counts 100 ns units (10,000,000 to a second), so
// minute, hour and date carry over by themselves. Dropping the milliseconds makes the result up to
// 999 ms early: LocalIn(60) lies between 59.001 and 60 seconds ahead.
SYSTEMTIME LocalIn(int seconds) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  uint64_t t = ((uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime) + (uint64_t)seconds * 10000000;
  ft = FILETIME{(DWORD)t, (DWORD)(t >> 32)};
  FileTimeToSystemTime(&ft, &st);
  st.wMilliseconds = 0;
  return st;
}

HANDLE SetAt(const SYSTEMTIME& at, const WCHAR* app, const WCHAR* args = nullptr) {
  CE_NOTIFICATION_TRIGGER t{};
  t.dwSize = CE_NOTIFICATION_TRIGGER_DEVICE_SIZE;
  t.dwType = CNT_TIME;
  t.lpszApplication = const_cast<LPWSTR>(app);
  t.lpszArguments = const_cast<LPWSTR>(args);
  t.stStartTime = at;
  return CeSetUserNotificationEx(nullptr, &t, nullptr);
}

// The first call only asks for the count; the second fills a vector of that size and is skipped
// when there is nothing to fetch.
std::vector<HANDLE> Handles() {
  DWORD n = 0;
  EXPECT_TRUE(CeGetUserNotificationHandles(nullptr, 0, &n));
  std::vector<HANDLE> h(n);
  if (n) {
    EXPECT_TRUE(CeGetUserNotificationHandles(h.data(), n, &n));
  }
  return h;
}

// The last part of the path has to match the name the tests pass to CreateEventW.
const WCHAR kTarget[] = u"\\\\.\\Notifications\\NamedEvents\\TestNotify";

TEST_F(UserNotify, FiresItsNamedEventAtItsTimeOnTheDeviceClockAndIsGone) {
  // Manual reset, so the event stays set once fired and a wait that starts later still sees it.
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, u"TestNotify");
  ASSERT_TRUE(ev);
  SYSTEMTIME at = LocalIn(60);
  HANDLE n = SetAt(at, kTarget);
  ASSERT_TRUE(n) << GetLastError();
  ASSERT_EQ(Handles(), std::vector<HANDLE>{n});

  // Read back: the record's size first, then the record with its texts inside the buffer.
  DWORD needed = 0;
  EXPECT_FALSE(CeGetUserNotification(n, 0, &needed, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  ASSERT_GT(needed, (DWORD)sizeof(CE_NOTIFICATION_INFO_HEADER));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(CeGetUserNotification(n, needed, &needed, buf.data()));
  auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buf.data());
  EXPECT_EQ(info->hNotification, n);
  ASSERT_TRUE(info->pcent);
  EXPECT_EQ(info->pcent->dwType, (DWORD)CNT_TIME);
  EXPECT_EQ(std::u16string(info->pcent->lpszApplication), kTarget);
  EXPECT_EQ(info->pcent->stStartTime.wHour, at.wHour);
  EXPECT_EQ(info->pcent->stStartTime.wMinute, at.wMinute);
  EXPECT_EQ(info->pcent->stStartTime.wSecond, at.wSecond);
  // The text pointer has to land inside the caller's own buffer, from its first byte up to but not
  // including its end.
  EXPECT_GE((uintptr_t)info->pcent->lpszApplication, (uintptr_t)buf.data());
  EXPECT_LT((uintptr_t)info->pcent->lpszApplication, (uintptr_t)buf.data() + buf.size());

  CtlResult list = dev().Ctl({"notify", "list"});
  ASSERT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("NamedEvents\\TestNotify"), std::string::npos) << list.out;

  // Not before its time; at it, the event is set and the notification is gone.
  ASSERT_EQ(dev().Ctl({"clock", "advance", "50000"}).status, 0);
  // The trigger is 59 to 60 seconds after the setup, so 50 seconds leave about nine to go.
  EXPECT_EQ(WaitForSingleObject(ev, 300), WAIT_TIMEOUT);
  // Now 61 seconds in total, past the trigger even without the rounding.
  ASSERT_EQ(dev().Ctl({"clock", "advance", "11000"}).status, 0);
  EXPECT_EQ(WaitForSingleObject(ev, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(Handles().empty());
  EXPECT_TRUE(dev().WaitForEvent("notify fired"));
  EXPECT_EQ(dev().Ctl({"notify", "list"}).out, "");
  CloseHandle(ev);
}

TEST_F(UserNotify, AClearedOneDoesNotFire) {
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, u"TestNotify");
  HANDLE n = SetAt(LocalIn(30), kTarget);
  ASSERT_TRUE(n);
  EXPECT_TRUE(CeClearUserNotification(n));
  // The first clear removed the record, so the same handle is refused the second time.
  EXPECT_FALSE(CeClearUserNotification(n));
  EXPECT_TRUE(Handles().empty());
  ASSERT_EQ(dev().Ctl({"clock", "advance", "40000"}).status, 0);
  EXPECT_EQ(WaitForSingleObject(ev, 500), WAIT_TIMEOUT);
  CloseHandle(ev);
}

// Its program is started at the time when the target is not a named event.
TEST_F(UserNotify, AProgramTargetIsStartedWithItsArguments) {
  ASSERT_TRUE(dev().Install());
  ASSERT_TRUE(SetAt(LocalIn(20), u"\\Windows\\probe.exe", u"-window Woken Woken"));
  ASSERT_EQ(dev().Ctl({"clock", "advance", "21000"}).status, 0);
  EXPECT_TRUE(WaitWindow(u"Woken", u"Woken"));
}

TEST_F(UserNotify, OtherKindsAndBadTriggersAreRefused) {
  CE_NOTIFICATION_TRIGGER t{};
  t.dwSize = CE_NOTIFICATION_TRIGGER_DEVICE_SIZE;
  t.dwType = CNT_EVENT;
  t.lpszApplication = const_cast<LPWSTR>(kTarget);
  EXPECT_EQ(CeSetUserNotificationEx(nullptr, &t, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  // One field is spoiled at a time and the previous one put right first, so each refusal has a
  // single cause.
  t.dwType = CNT_TIME;
  t.dwSize = 12;
  EXPECT_EQ(CeSetUserNotificationEx(nullptr, &t, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  t.dwSize = CE_NOTIFICATION_TRIGGER_DEVICE_SIZE;
  t.lpszApplication = nullptr;
  EXPECT_EQ(CeSetUserNotificationEx(nullptr, &t, nullptr), nullptr);
  // A handle the device does not know.
  EXPECT_FALSE(CeClearUserNotification((HANDLE)(uintptr_t)0x7777));
  DWORD needed = 0;
  // For a known handle this size query gives ERROR_INSUFFICIENT_BUFFER; an unknown one must be
  // reported as such instead.
  EXPECT_FALSE(CeGetUserNotification((HANDLE)(uintptr_t)0x7777, 0, &needed, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_TRUE(Handles().empty());
}

}  // namespace
