// Threads, events, waits and processes; named events shared across programs.
#include <future>

#include "probe_util.h"
#include "window_thread.h"

using namespace testsupport;

namespace {

// Calls the kernel functions from the test process and brings in a probe program where a second
// process is needed. Event states are read with zero-timeout waits, which never block but do
// consume an auto-reset event that is set. Waits meant to block run on other threads, leaving the
// test thread free to set or pulse the event, advance the clock or terminate the waiter. Process
// tests install the programs first, and one test at the end runs without a device.
class Kernel : public DeviceTest {};

TEST_F(Kernel, LocalEventsAutoAndManualReset) {
  // The second argument selects manual reset and the third the initial state: a is auto-reset and
  // unset, m is manual-reset and set.
  HANDLE a = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE m = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);  // taken by the first wait
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // stays set
  HANDLE both[] = {a, m};
  // The earlier waits used up a, so only m at index 1 is set.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);  // the lowest index wins
  // The wait for either event took a and left m set, so waiting for both cannot succeed.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  ResetEvent(m);
  PulseEvent(m);  // nobody waits: lost
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  // A value that is no handle gives WAIT_FAILED, distinct from a timeout.
  EXPECT_EQ(WaitForSingleObject((HANDLE)(intptr_t)0x7777, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  CloseHandle(a);
  CloseHandle(m);
}

TEST_F(Kernel, LocalPulseReleasesTheWaiters) {
  HANDLE m = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> released{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 3; i++) ts.emplace_back([&] { released += WaitForSingleObject(m, 60000) == WAIT_OBJECT_0; });
  // A pulse reaches only threads already waiting and leaves nothing behind for late ones. It is
  // repeated until all three have counted themselves, since the first may come before some of them
  // wait.
  ASSERT_TRUE(Eventually([&] {
    PulseEvent(m);
    return released == 3;
  }));
  for (auto& t : ts) t.join();
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  CloseHandle(m);
}

TEST_F(Kernel, NamedEventAcrossPrograms) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"Vigil2Notify");
  ASSERT_TRUE(e);
  EXPECT_EQ(GetLastError(), 0u);
  // The second create returns another handle to the same event; closing it leaves the event alive
  // through e.
  HANDLE again = CreateEventW(nullptr, TRUE, FALSE, u"Vigil2Notify");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  CloseHandle(again);
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Ev", "Ev", "-event", "Vigil2Notify", "-log", "e.log"}));
  HWND p = WaitWindow(u"Ev");
  ASSERT_TRUE(p);

  // Set by the other program releases a waiter here.
  auto waiter = std::async(std::launch::async, [&] { return WaitForSingleObject(e, 600000); });
  // The event is manual-reset and stays set, so the waiter gets through even if it begins waiting
  // after this call.
  ASSERT_EQ(SendMessageW(p, PROBE_EVENT, EVENT_SET, 0), TRUE);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);

  // A pulse with no waiter is lost.
  ResetEvent(e);
  PulseEvent(e);
  EXPECT_EQ(SendMessageW(p, PROBE_WAITEVENT, 200, 0), (LRESULT)WAIT_TIMEOUT);

  // A pulse while the other program waits releases it and leaves the event reset.
  auto remote = std::async(std::launch::async, [&] { return SendMessageW(p, PROBE_WAITEVENT, 600000, 0); });
  // There is no telling when the probe has begun to wait, so the pulse is repeated until its
  // answer arrives.
  ASSERT_TRUE(Eventually([&] {
    PulseEvent(e);
    return remote.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
  }, 30));
  EXPECT_EQ(remote.get(), (LRESULT)WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST_F(Kernel, NamedAutoResetEventReleasesOneWaiterPerSet) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, u"AptTrigger");
  HANDLE quit = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> got{0}, quits{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 2; i++)
    ts.emplace_back([&] {
      // Both events are auto-reset, so each set lets one thread through. The first thread takes e
      // and ends, which leaves the other to be released by quit.
      HANDLE hs[] = {e, quit};
      DWORD r = WaitForMultipleObjects(2, hs, FALSE, 600000);
      if (r == WAIT_OBJECT_0) got++;
      if (r == WAIT_OBJECT_0 + 1) quits++;
    });
  Sleep(50);
  SetEvent(e);
  ASSERT_TRUE(Eventually([&] { return got == 1; }));
  SetEvent(quit);
  ASSERT_TRUE(Eventually([&] { return quits == 1; }));
  for (auto& t : ts) t.join();
  EXPECT_EQ(got, 1);
  // Not left set by the waiter that took the quit instead.
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  // With no thread waiting, the set is kept until one wait takes it; the second wait finds it
  // gone.
  SetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
  CloseHandle(quit);
}

TEST_F(Kernel, WaitsAndSleepsFollowTheDeviceClock) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The wait lasts one hour and the sleep below two. The first advance of 3600000 ms ends the wait
  // only, and the second completes the sleep.
  auto wait = std::async(std::launch::async, [&] { return WaitForSingleObject(never, 3600000); });
  std::atomic<bool> slept{false};
  std::thread sleeper([&] {
    Sleep(7200000);
    slept = true;
  });
  // Lets both threads start before the clock jumps; one that started later would count its full
  // time from the new hour.
  Sleep(20);
  ASSERT_EQ(dev().Ctl({"clock", "advance", "3600000"}).status, 0);
  ASSERT_EQ(wait.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(wait.get(), WAIT_TIMEOUT);
  EXPECT_FALSE(slept);
  ASSERT_EQ(dev().Ctl({"clock", "advance", "3600000"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return slept.load(); }));
  sleeper.join();
  CloseHandle(never);
}

TEST_F(Kernel, ThreadsAndTheirExitCodes) {
  // The number travels in the pointer argument itself: 21 goes in and 42 comes back as the exit
  // code.
  HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD { return (DWORD)(uintptr_t)p * 2; }, (LPVOID)21, 0,
                          nullptr);
  ASSERT_TRUE(t);
  EXPECT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(t);
}

// TerminateThread ends a thread blocked in a wait; what it holds is released properly.
TEST_F(Kernel, TerminateThreadEndsABlockedThreadCleanly) {
  // Static because a thread procedure must be a plain function, so the lambda cannot capture
  // anything.
  static std::atomic<bool> cleaned{false};
  static HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, [](LPVOID) -> DWORD {
    // Its destructor runs only if the thread's stack is unwound, which is how the test sees that
    // termination cleans up.
    struct Guard {
      ~Guard() { cleaned = true; }
    } g;
    WaitForSingleObject(never, INFINITE);
    return 1;
  }, nullptr, 0, nullptr);
  ASSERT_TRUE(t);
  // Gives the thread time to build the guard and block before it is terminated.
  Sleep(20);
  EXPECT_TRUE(TerminateThread(t, 77));
  EXPECT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 77u);
  EXPECT_TRUE(cleaned);
  CloseHandle(t);
}

TEST_F(Kernel, ProcessesStartWaitAndAppearInTheSnapshot) {
  ASSERT_TRUE(dev().Install());
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  // A writable array, because CreateProcessW takes the command line as a non-const pointer.
  WCHAR args[] = u"-window Snap Snap";
  ASSERT_TRUE(CreateProcessW(u"\\WINDOWS\\Probe.exe", args, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND h = WaitWindow(u"Snap");
  ASSERT_TRUE(h);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  EXPECT_EQ(owner, pi.dwProcessId);

  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  ASSERT_NE(snap, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 pe{};
  // Process32First needs the structure size filled in beforehand.
  pe.dwSize = sizeof(pe);
  bool found = false;
  // Runs on after a match, so that the final Process32Next fails and leaves the
  // ERROR_NO_MORE_FILES checked below.
  for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
    if (pe.th32ProcessID == pi.dwProcessId) found = std::u16string(pe.szExeFile) == u"probe.exe";
  EXPECT_TRUE(found);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  CloseToolhelp32Snapshot(snap);
  // Started as \WINDOWS\Probe.exe but listed as \Windows\probe.exe: lookup ignores case, and the
  // listing does not echo the caller's spelling.
  EXPECT_NE(dev().Ctl({"ps"}).out.find("probe.exe\t\\Windows\\probe.exe"), std::string::npos);

  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  dev().AllowBadExit("probe.exe");  // the code of its own, on purpose
  // The 7 is the exit code the probe is to end with, read back below.
  PostMessageW(h, PROBE_QUIT, 7, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  EXPECT_FALSE(CreateProcessW(u"\\Windows\\missing.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // A path that climbs above the device's root is refused with access denied, not reported as
  // missing.
  EXPECT_FALSE(CreateProcessW(u"\\Windows\\..\\..\\etc\\passwd", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST_F(Kernel, ShellExecuteAcceptsTheDeviceLayout) {
  ASSERT_TRUE(dev().Install());
  SHELLEXECUTEINFO sei{};
  sei.cbSize = 60;
  // Asks for the process handle to be returned in hProcess; the caller then has to close it.
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.lpFile = u"\\Windows\\probe.exe";
  sei.lpParameters = u"-window SeProbe Se -hide";
  sei.nShow = SW_HIDE;
  ASSERT_TRUE(ShellExecuteExW(&sei));
  // ShellExecute reports success by a value above 32.
  EXPECT_GT((intptr_t)sei.hInstApp, 32);
  ASSERT_TRUE(sei.hProcess);
  HWND h = WaitWindow(u"SeProbe");
  ASSERT_TRUE(h);
  EXPECT_FALSE(IsWindowVisible(h));
  ASSERT_TRUE(TerminateProcess(sei.hProcess, 3));
  EXPECT_EQ(WaitForSingleObject(sei.hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(sei.hProcess);
  // One byte less than the accepted 60 makes the call fail, so the size field is checked.
  sei.cbSize = 59;
  EXPECT_FALSE(ShellExecuteExW(&sei));
}

TEST(KernelNoDevice, GetModuleFileNameGivesACePath) {
  WCHAR buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(buf[0], u'\\');
  // A buffer of three holds two characters and the terminator. The return value is then the buffer
  // size, and the last error tells that the path was cut.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 3), 3u);
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
