// The registry end to end: programs, `phonesim ctl reg` and the daemon on one device.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "ipc/ops_core.h"

using testsupport::DeviceTest;
using testsupport::Eventually;

namespace {

const WCHAR kTovi[] = u"Software\\Kelo\\Tovi";

// ---- a second program: this test binary run again with TOVI_REG_CHILD set ----
// The child sets HKLM\System\State\TestWatch "Status" to the given number and exits
// with 0; with TOVI_REG_WATCH it first watches that value for the given window (message
// 0x8104). main() runs it instead of the tests.
int RegistryChild(const char* status) {
  if (const char* w = getenv("TOVI_REG_WATCH")) {
    HREGNOTIFY h;
    HWND hwnd = (HWND)(uintptr_t)strtoull(w, nullptr, 10);
    if (RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", hwnd, 0x8104, 0, nullptr,
                             &h) != S_OK)
      return 1;
  }
  return RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", (DWORD)atol(status)) == S_OK
             ? 0
             : 2;
}

int RunChild(DWORD status, HWND watchFor = nullptr) {
  pid_t pid = fork();
  if (pid == 0) {
    if (watchFor) setenv("TOVI_REG_WATCH", std::to_string((uintptr_t)watchFor).c_str(), 1);
    setenv("TOVI_REG_CHILD", std::to_string(status).c_str(), 1);
    execl("/proc/self/exe", "child", (char*)nullptr);
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// ---- a window that records what it is posted ----
std::vector<MSG> g_got;

LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 0x8000) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    g_got.push_back(m);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class RegistryTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    g_got.clear();
  }
  HWND Window() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordProc;
    wc.lpszClassName = u"RegWatcher";
    RegisterClassW(&wc);
    HWND h = CreateWindowExW(0, u"RegWatcher", u"RegWatcher", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }
  // Pumps this thread's messages until `n` recorded ones arrived (or a few seconds).
  bool WaitMessages(size_t n, double seconds = 5) {
    return Eventually(
        [&] {
          MSG m;
          while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
          return g_got.size() >= n;
        },
        seconds);
  }
  // Pumps for a moment, to show nothing more arrives.
  void Settle() { WaitMessages(1000, 0.3); }
  HKEY Create(const WCHAR* path, DWORD* disposition = nullptr) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &k, disposition),
              ERROR_SUCCESS);
    return k;
  }
};

TEST_F(RegistryTest, ReadsNeedTheWholeValueAndLeaveShortBuffersAlone) {
  HKEY k = Create(kTovi);
  for (DWORD size : {1u, 4u, 8u, 40u, 60u, 100u, 260u, 520u}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> data(size);
    for (DWORD i = 0; i < size; i++) data[i] = (BYTE)(i * 7 + 1);
    ASSERT_EQ(RegSetValueExW(k, u"V", 0, size == 4 ? REG_DWORD : REG_BINARY, data.data(), size), ERROR_SUCCESS);
    // Just the size.
    DWORD type = 0, cb = 0;
    ASSERT_EQ(RegQueryValueExW(k, u"V", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, size);
    EXPECT_EQ(type, (DWORD)(size == 4 ? REG_DWORD : REG_BINARY));
    // The exact size and more both read the bytes.
    std::vector<BYTE> out(size + 3, 0xAB);
    cb = size + 3;
    ASSERT_EQ(RegQueryValueExW(k, u"V", nullptr, &type, out.data(), &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, size);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    EXPECT_EQ(out[size], 0xAB);
    // One byte short fails and writes nothing.
    std::vector<BYTE> small(size, 0xAB);
    cb = size - 1;
    EXPECT_EQ(RegQueryValueExW(k, u"V", nullptr, &type, small.data(), &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, size);
    EXPECT_EQ(small, std::vector<BYTE>(size, 0xAB));
  }
  // A text is stored exactly as given, with or without its terminator.
  ASSERT_EQ(RegSetValueExW(k, u"With", 0, REG_SZ, (const BYTE*)u"abc", 8), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k, u"Without", 0, REG_SZ, (const BYTE*)u"abc", 6), ERROR_SUCCESS);
  DWORD cb = 0;
  RegQueryValueExW(k, u"With", nullptr, nullptr, nullptr, &cb);
  EXPECT_EQ(cb, 8u);
  RegQueryValueExW(k, u"Without", nullptr, nullptr, nullptr, &cb);
  EXPECT_EQ(cb, 6u);
  WCHAR text[16];
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, kTovi, u"Without", text, 16), S_OK);
  EXPECT_EQ(std::u16string(text), u"abc");
  wcscpy(text, u"keep");
  EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kTovi, u"With", text, 3), HRESULT_FROM_WIN32(ERROR_MORE_DATA));
  EXPECT_EQ(std::u16string(text), u"keep");
  EXPECT_EQ(RegQueryValueExW(k, u"Missing", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(RegistryTest, StateStoreHelpers) {
  BYTE flag = 0x81;
  HKEY k = Create(kTovi);
  ASSERT_EQ(RegSetValueExW(k, u"Flag", 0, REG_BINARY, &flag, 1), ERROR_SUCCESS);
  BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(RegSetValueExW(k, u"LastLockTime", 0, REG_BINARY, eight, 8), ERROR_SUCCESS);
  RegCloseKey(k);
  // Only a REG_DWORD of four bytes is a DWORD; anything else fails and leaves the number.
  DWORD v = 5;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kTovi, u"flag", &v), E_INVALIDARG);
  EXPECT_TRUE(FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kTovi, u"LastLockTime", &v)));
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, kTovi, u"Text", u"1"), S_OK);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kTovi, u"Text", &v), E_INVALIDARG);
  k = Create(kTovi);
  BYTE two[2] = {1, 0};
  ASSERT_EQ(RegSetValueExW(k, u"Short", 0, REG_DWORD, two, 2), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kTovi, u"Short", &v), E_INVALIDARG);
  EXPECT_EQ(v, 5u);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, kTovi, u"Number", 0x81), S_OK);
  ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kTovi, u"Number", &v), S_OK);
  EXPECT_EQ(v, 0x81u);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kTovi, u"Missing", &v), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // The setters make the key when it is missing (the task count after its key was deleted).
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Tasks", u"TaskCount", 9), S_OK);
  ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"software\\kelo\\tovi\\tasks", u"taskcount", &v), S_OK);
  EXPECT_EQ(v, 9u);
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Incoming Caller Name", u"Ann"), S_OK);
  WCHAR name[32];
  ASSERT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Incoming Caller Name", name, 32), S_OK);
  EXPECT_EQ(std::u16string(name), u"Ann");
  DWORD cb = 0;
  HKEY phone;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", 0, KEY_READ, &phone), ERROR_SUCCESS);
  RegQueryValueExW(phone, u"Incoming Caller Name", nullptr, nullptr, nullptr, &cb);
  EXPECT_EQ(cb, 8u);  // written with its terminator
  RegCloseKey(phone);
}

TEST_F(RegistryTest, NamesWithoutCaseAndFirstRunDisposition) {
  DWORD disposition = 0;
  HKEY k = Create(kTovi, &disposition);
  EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  k = Create(u"SOFTWARE\\kelo\\TOVI", &disposition);
  EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(k, u"DebugOn", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  RegCloseKey(k);
  HKEY again;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\KELO\\tovi", 0, KEY_ALL_ACCESS, &again), ERROR_SUCCESS);
  DWORD v = 0, cb = 4;
  ASSERT_EQ(RegQueryValueExW(again, u"DEBUGON", nullptr, nullptr, (BYTE*)&v, &cb), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  WCHAR name[REG_MAX_NAME + 1];
  DWORD cch = REG_MAX_NAME + 1, type = 0;
  ASSERT_EQ(RegEnumValueW(again, 0, name, &cch, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"DebugOn");  // the case it was created with
  EXPECT_EQ(cch, 7u);
  cch = REG_MAX_NAME + 1;
  EXPECT_EQ(RegEnumValueW(again, 1, name, &cch, nullptr, &type, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(again);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kelo\\Nothing", 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey((HKEY)(uintptr_t)0x1234), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubkeys) {
  HKEY tovi = Create(kTovi);
  for (const WCHAR* sub : {u"Appointments\\0", u"Appointments\\1", u"Tasks", u"SMS"}) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(tovi, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    DWORD one = 1;
    RegSetValueExW(k, u"V", 0, REG_DWORD, (const BYTE*)&one, 4);
    RegCloseKey(k);
  }
  HKEY appt;
  ASSERT_EQ(RegOpenKeyExW(tovi, u"Appointments", 0, KEY_ALL_ACCESS, &appt), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Appointments"), ERROR_SUCCESS);
  HKEY gone;
  EXPECT_EQ(RegOpenKeyExW(tovi, u"Appointments\\0", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  // A handle to the deleted key fails cleanly.
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExW(appt, u"V", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_KEY_DELETED);
  RegCloseKey(appt);
  std::vector<std::u16string> names;
  for (DWORD i = 0;; i++) {
    WCHAR name[20];
    DWORD cch = 20;
    if (RegEnumKeyExW(tovi, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"SMS", u"Tasks"}));
  // A name longer than the buffer is refused whole.
  WCHAR tiny[3] = {u'x', u'y', 0};
  DWORD cch = 3;
  EXPECT_EQ(RegEnumKeyExW(tovi, 1, tiny, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(std::u16string(tiny), u"xy");
  EXPECT_EQ(RegDeleteValueW(tovi, u"Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegFlushKey(tovi), ERROR_SUCCESS);
  RegCloseKey(tovi);
}

TEST_F(RegistryTest, DeleteKeyNeedsASubKey) {
  HKEY tovi = Create(kTovi);
  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyExW(tovi, u"Tasks", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
  RegCloseKey(sub);
  // No sub-key names nothing: the open key and its subtree stay.
  EXPECT_EQ(RegDeleteKeyW(tovi, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteKeyW(tovi, u""), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Tasks", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExW(tovi, u"StillHere", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  RegCloseKey(tovi);
}

// Once a key is deleted (by this program or another), every call on a handle that was
// open on it or below it fails with ERROR_KEY_DELETED and changes nothing, also after a
// key of the same name was made again; other keys' handles go on working.
TEST_F(RegistryTest, HandlesToADeletedKeyFail) {
  HKEY gone = Create(u"Software\\Kelo\\Gone");
  HKEY below = Create(u"Software\\Kelo\\Gone\\Below");
  HKEY other = Create(u"Software\\Kelo\\Other");
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(gone, u"V", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  // Another program deletes it.
  ASSERT_EQ(dev().Ctl({"reg", "del", "HKCU\\Software\\Kelo\\Gone"}).status, 0);
  auto expectDeleted = [&](HKEY h) {
    HKEY k = (HKEY)(uintptr_t)0x1234;
    EXPECT_EQ(RegCreateKeyExW(h, u"test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyExW(h, u"test", 0, KEY_READ, &k), ERROR_KEY_DELETED);
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(RegOpenKeyExW(h, nullptr, 0, KEY_READ, &k), ERROR_KEY_DELETED);
    DWORD type = 0, v = 0, cb = 4;
    EXPECT_EQ(RegQueryValueExW(h, u"V", nullptr, &type, (BYTE*)&v, &cb), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExW(h, u"V", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValueW(h, u"V"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(h, u"test"), ERROR_KEY_DELETED);
    WCHAR name[32];
    DWORD cch = 32;
    EXPECT_EQ(RegEnumKeyExW(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    cch = 32;
    EXPECT_EQ(RegEnumValueW(h, 0, name, &cch, nullptr, &type, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegFlushKey(h), ERROR_KEY_DELETED);
    EXPECT_EQ(RegistryGetDWORD(h, nullptr, u"V", &v), HRESULT_FROM_WIN32(ERROR_KEY_DELETED));
  };
  expectDeleted(gone);
  expectDeleted(below);
  // Nothing above came back to life.
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kelo\\Gone", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  // A key of the same name made again is a new key: the old handles stay dead, a new
  // one works.
  HKEY again = Create(u"Software\\Kelo\\Gone");
  expectDeleted(gone);
  EXPECT_EQ(RegSetValueExW(again, u"V", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(other, u"V", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(other), ERROR_SUCCESS);
  // Deleting through this program's own handle works the same way.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Kelo\\Gone"), ERROR_SUCCESS);
  expectDeleted(again);
  for (HKEY h : {gone, below, other, again}) EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ErrorPathsTellTheTruth) {
  HKEY tovi = Create(kTovi);
  // A failed open leaves no stale handle behind; the code is the result, not GetLastError.
  HKEY k = (HKEY)(uintptr_t)0x1234;
  SetLastError(77);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kelo\\Nothing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  EXPECT_EQ(GetLastError(), 77u);
  // A sub-key with a leading backslash is refused everywhere, and nothing is made.
  k = (HKEY)(uintptr_t)0x1234;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"\\Software\\Kelo\\Tovi", 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
  EXPECT_EQ(k, nullptr);
  EXPECT_EQ(RegCreateKeyExW(tovi, u"\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExW(tovi, u"New", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"\\Software\\Kelo\\Tovi"), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTovi, 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
  // One variable for the type and the size: the size wins, as it is written last.
  ASSERT_EQ(RegSetValueExW(tovi, u"Text", 0, REG_SZ, (const BYTE*)u"hello", 12), ERROR_SUCCESS);
  BYTE buf[64];
  DWORD both = sizeof buf;
  EXPECT_EQ(RegQueryValueExW(tovi, u"Text", nullptr, &both, buf, &both), ERROR_SUCCESS);
  EXPECT_EQ(both, 12u);
  EXPECT_EQ(std::u16string((const WCHAR*)buf), u"hello");
  // RegEnumValueW that cannot deliver writes only the sizes: not the name, not the type.
  struct Case {
    DWORD nameCap, dataCap;
  } cases[] = {{3, 64}, {32, 4}};
  for (const Case& c : cases) {
    WCHAR name[32] = u"keep";
    DWORD cch = c.nameCap, type = 0xAAAA, cb = c.dataCap;
    EXPECT_EQ(RegEnumValueW(tovi, 0, name, &cch, nullptr, &type, buf, &cb), ERROR_MORE_DATA) << c.nameCap;
    EXPECT_EQ(std::u16string(name), u"keep");
    EXPECT_EQ(type, 0xAAAAu);
    EXPECT_EQ(cch, 4u);
    EXPECT_EQ(cb, 12u);
  }
  RegCloseKey(tovi);
}

TEST_F(RegistryTest, NotificationReachesTheWatcherWhoeverWrites) {
  HWND w = Window();
  HREGNOTIFY h = nullptr;
  // The key must exist (the value need not).
  EXPECT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", w, 0x8101, 7, nullptr, &h),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Other", 0), S_OK);
  ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", w, 0x8101, 7, nullptr, &h),
            S_OK);

  // `phonesim ctl reg set` (another process).
  auto r = dev().Ctl({"reg", "set", "HKLM\\System\\State\\TestWatch", "Status", "dword", "32"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(WaitMessages(1));
  EXPECT_EQ(g_got[0].message, 0x8101u);
  EXPECT_EQ(g_got[0].wParam, 32u);
  EXPECT_EQ(g_got[0].lParam, 7);
  // Another program of the device.
  ASSERT_EQ(RunChild(33), 0);
  ASSERT_TRUE(WaitMessages(2));
  EXPECT_EQ(g_got[1].wParam, 33u);
  // This program itself.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", 34), S_OK);
  ASSERT_TRUE(WaitMessages(3));
  EXPECT_EQ(g_got[2].wParam, 34u);
  // The same value again, or another value of the key, is no change.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", 34), S_OK);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Other", 1), S_OK);
  Settle();
  EXPECT_EQ(g_got.size(), 3u);
  // Closed: silence.
  ASSERT_EQ(RegistryCloseNotification(h), S_OK);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", 35), S_OK);
  Settle();
  EXPECT_EQ(g_got.size(), 3u);
  DestroyWindow(w);
}

TEST_F(RegistryTest, MaskedNotificationAcrossPrograms) {
  HWND w = Window();
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", 0), S_OK);
  NOTIFICATIONCONDITION cond{};
  cond.ctComparisonType = REG_CT_ANYCHANGE;
  cond.dwMask = 0x20;
  HREGNOTIFY h = nullptr;
  ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", w, 0x8102, 0, &cond, &h),
            S_OK);
  ASSERT_EQ(RunChild(0x01), 0);  // other bits only
  ASSERT_EQ(dev().Ctl({"reg", "set", "HKLM\\System\\State\\TestWatch", "Status", "dword", "0x1001"}).status, 0);
  Settle();
  EXPECT_TRUE(g_got.empty());
  ASSERT_EQ(RunChild(0x1021), 0);  // the watched bit comes
  ASSERT_TRUE(WaitMessages(1));
  EXPECT_EQ(g_got[0].wParam, 0x1021u);
  ASSERT_EQ(dev().Ctl({"reg", "set", "HKLM\\System\\State\\TestWatch", "Status", "dword", "0"}).status, 0);
  ASSERT_TRUE(WaitMessages(2));
  EXPECT_EQ(g_got[1].wParam, 0u);
  RegistryCloseNotification(h);
  DestroyWindow(w);
}

TEST_F(RegistryTest, WatchesEndWithTheProgramThatMadeThem) {
  HWND w = Window();
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", 0), S_OK);
  // The child watches the value for this window, changes it, and ends.
  ASSERT_EQ(RunChild(5, w), 0);
  ASSERT_TRUE(WaitMessages(1));
  EXPECT_EQ(g_got[0].message, 0x8104u);
  EXPECT_EQ(g_got[0].wParam, 5u);
  // Give the daemon a moment to see the child's connection close; then its watch is gone.
  Sleep(300);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\TestWatch", u"Status", 6), S_OK);
  Settle();
  EXPECT_EQ(g_got.size(), 1u);
  DestroyWindow(w);
}

TEST_F(RegistryTest, BatchedNotificationCoalesces) {
  HWND w = Window();
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Battery", u"Percent", 50), S_OK);
  HREGNOTIFY h = nullptr;
  ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\Battery", u"Percent", w, 0x8103, 0, nullptr, &h),
            S_OK);
  // Long times, so only the device clock can end the quiet time.
  ASSERT_EQ(RegistryBatchNotification(h, 60000, 120000), S_OK);
  for (DWORD v = 51; v <= 55; v++)
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Battery", u"Percent", v), S_OK);
  Settle();
  EXPECT_TRUE(g_got.empty());
  ASSERT_EQ(dev().Ctl({"clock", "advance", "61000"}).status, 0);
  ASSERT_TRUE(WaitMessages(1));
  Settle();
  ASSERT_EQ(g_got.size(), 1u);
  EXPECT_EQ(g_got[0].wParam, 55u);
  RegistryCloseNotification(h);
  DestroyWindow(w);
}

TEST_F(RegistryTest, CtlRegVerbs) {
  auto ctl = [&](std::vector<std::string> args) { return dev().Ctl(args); };
  EXPECT_EQ(ctl({"reg", "set", "HKCU\\Software\\Kelo\\Tovi", "DebugOn", "dword", "1"}).status, 0);
  EXPECT_EQ(ctl({"reg", "set", "HKCU\\Software\\Kelo\\Tovi", "Wallpaper", "sz", "\\My Documents\\p\u00e9.jpg"}).status, 0);
  EXPECT_EQ(ctl({"reg", "set", "HKEY_CURRENT_USER\\Software\\Kelo\\Tovi", "Flag", "binary", "01ff"}).status, 0);
  EXPECT_EQ(ctl({"reg", "set", "HKCU\\Software\\Kelo\\Tovi\\SMS", "Count", "dword", "4294967295"}).status, 0);
  auto r = ctl({"reg", "get", "hkcu\\software\\kelo\\tovi", "debugon"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "dword\t1\n");
  EXPECT_EQ(ctl({"reg", "get", "HKCU\\Software\\Kelo\\Tovi", "Wallpaper"}).out, "sz\t\\My Documents\\p\u00e9.jpg\n");
  EXPECT_EQ(ctl({"reg", "get", "HKCU\\Software\\Kelo\\Tovi", "Flag"}).out, "binary\t01ff\n");
  r = ctl({"reg", "list", "HKCU\\Software\\Kelo\\Tovi"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "key\tSMS\nvalue\tDebugOn\tdword\t1\nvalue\tFlag\tbinary\t01ff\n"
            "value\tWallpaper\tsz\t\\My Documents\\p\u00e9.jpg\n");
  // What a program wrote is what ctl reads, and the other way round.
  DWORD v = 0;
  ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\SMS", u"Count", &v), S_OK);
  EXPECT_EQ(v, 0xFFFFFFFFu);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, kTovi, u"Name", u"x y"), S_OK);
  EXPECT_EQ(ctl({"reg", "get", "HKCU\\Software\\Kelo\\Tovi", "Name"}).out, "sz\tx y\n");
  // Deleting: a value, then the key with what is below it.
  EXPECT_EQ(ctl({"reg", "del", "HKCU\\Software\\Kelo\\Tovi", "Flag"}).status, 0);
  r = ctl({"reg", "get", "HKCU\\Software\\Kelo\\Tovi", "Flag"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("not found"), std::string::npos);
  EXPECT_EQ(ctl({"reg", "del", "HKCU\\Software\\Kelo"}).status, 0);
  EXPECT_EQ(ctl({"reg", "list", "HKCU\\Software\\Kelo\\Tovi\\SMS"}).status, 1);
  EXPECT_EQ(ctl({"reg", "list", "HKCU\\Software"}).out, "");
  // Usage errors.
  for (std::vector<std::string> bad : {std::vector<std::string>{"reg", "get", "HKXX\\Software", "V"},
                                       {"reg", "set", "HKCU\\A", "V", "qword", "1"},
                                       {"reg", "set", "HKCU\\A", "V", "dword", "12abc"},
                                       {"reg", "set", "HKCU\\A", "V", "binary", "0g"},
                                       {"reg", "del", "HKCU"},
                                       {"reg", "frob"}}) {
    r = ctl(bad);
    EXPECT_NE(r.status, 0) << bad[1];
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.out, "");
  }
}

// As a person would script it.
TEST_F(RegistryTest, CtlRegFromAShellScript) {
  std::string script = dev().root() + "/reg.sh";
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f,
          "set -e\n"
          "ctl() { '%s/phonesim' ctl --root '%s' \"$@\"; }\n"
          "ctl reg set 'HKCU\\Software\\Kelo\\Tovi' Options dword 0x10\n"
          "test \"$(ctl reg get 'HKCU\\Software\\Kelo\\Tovi' options | cut -f2)\" = 16\n"
          "ctl reg list 'HKCU\\Software\\Kelo\\Tovi' | grep -qx 'value.Options.dword.16'\n"
          "if ctl reg get 'HKCU\\Software\\Kelo\\Tovi' Nothing 2>/dev/null; then exit 3; fi\n"
          "ctl reg del 'HKCU\\Software\\Kelo\\Tovi' Options\n"
          "test -z \"$(ctl reg list 'HKCU\\Software\\Kelo\\Tovi')\"\n",
          testsupport::BinDir().c_str(), dev().root().c_str());
  fclose(f);
  EXPECT_EQ(system(("sh '" + script + "'").c_str()), 0);
}

TEST_F(RegistryTest, AWriteSurvivesAKilledDaemon) {
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, kTovi, u"TaskCount", 77), S_OK);
  std::vector<uint8_t> reply;
  ASSERT_TRUE(wire::Call(wire::OpCtlPing, wire::Writer(), reply));
  wire::Reader rd(reply);
  pid_t daemon = (pid_t)rd.u32();
  ASSERT_GT(daemon, 1);
  ASSERT_EQ(kill(daemon, SIGKILL), 0);
  ASSERT_TRUE(Eventually([&] { return kill(daemon, 0) != 0; }));
  // The hive file alone holds the value.
  std::string cmd = "sqlite3 '" + dev().root() + "/registry.db' \"SELECT hex(data) FROM vals WHERE name='TaskCount'\"";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[64] = {};
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  pclose(p);
  EXPECT_STREQ(line, "4D000000\n");
  // And a new daemon on the same root serves it.
  ASSERT_EQ(dev().Phonesim({"start"}).status, 0);
  auto r = dev().Ctl({"reg", "get", "HKCU\\Software\\Kelo\\Tovi", "TaskCount"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "dword\t77\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* status = getenv("TOVI_REG_CHILD")) return RegistryChild(status);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
