// Windows and messages across real programs on a real daemon.
#include <future>
#include <mutex>
#include <thread>

#include "probe_util.h"
#include "window_thread.h"

using namespace testsupport;

namespace {

class Messages : public DeviceTest {};

TEST_F(Messages, TwoProgramsFindEachOtherAndTalk) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "ProbeA", "Alpha", "-log", "a.log"}));
  ASSERT_TRUE(StartProbe(dev(), {"-window", "ProbeB", "Beta", "-log", "b.log"}));
  HWND a = WaitWindow(u"ProbeA"), b = WaitWindow(u"ProbeB");
  ASSERT_TRUE(a && b);
  // B sends to A on our request: 3 echoed by A as 3 + 1, plus B's own 1.
  EXPECT_EQ(SendMessageW(b, PROBE_SENDBACK, 3, (LPARAM)a), 5);
  auto log = ReadProbeLog(dev(), "a.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().what, "PROBE_ECHO");
  EXPECT_EQ(log.back().wp, 3u);

  DWORD pid = 0;
  GetWindowThreadProcessId(a, &pid);
  EXPECT_NE(pid, 0u);
  EXPECT_NE(pid, GetCurrentProcessId());
  WCHAR buf[64];
  EXPECT_EQ(GetClassNameW(a, buf, 64), 6);
  EXPECT_EQ(std::u16string(buf), u"ProbeA");
  EXPECT_EQ(GetWindowTextW(b, buf, 64), 4);
  EXPECT_EQ(std::u16string(buf), u"Beta");
}

TEST_F(Messages, FindWindowMatchesClassWithoutCaseAndTitleExactly) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Finder", "Some Title"}));
  HWND h = WaitWindow(u"Finder");
  ASSERT_TRUE(h);
  testsupport::WindowThread empty(u"EmptyTitle", u"");
  struct Case {
    const char16_t* cls;
    const char16_t* title;
    HWND want;
  } cases[] = {
      {u"Finder", nullptr, h},
      {u"FINDER", nullptr, h},
      {u"Finder", u"Some Title", h},
      {u"Finder", u"some title", nullptr},
      {u"Finder", u"Some", nullptr},
      {u"Find", nullptr, nullptr},
      {nullptr, u"Some Title", h},
      {u"EmptyTitle", u"", empty.hwnd()},
      {u"Finder", u"", nullptr},
  };
  for (auto& c : cases) EXPECT_EQ(FindWindowW(c.cls, c.title), c.want);
}

TEST_F(Messages, TenThousandPostsArriveInOrder) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "SeqA", "A", "-log", "a.log"}));
  ASSERT_TRUE(StartProbe(dev(), {"-window", "SeqB", "B", "-log", "b.log"}));
  HWND a = WaitWindow(u"SeqA"), b = WaitWindow(u"SeqB");
  ASSERT_TRUE(a && b);
  const unsigned n = 10000;
  for (unsigned i = 0; i < n; i++) ASSERT_TRUE(PostMessageW(a, PROBE_SEQ, i, 0));
  // And between two device programs: A posts to B.
  ASSERT_TRUE(PostMessageW(a, PROBE_POSTN, n, (LPARAM)b));
  for (const char* name : {"a.log", "b.log"}) {
    std::vector<LogLine> log;
    ASSERT_TRUE(Eventually([&] { return CountIn(log = ReadProbeLog(dev(), name), "PROBE_SEQ") == n; }, 60))
        << name << ": " << CountIn(log, "PROBE_SEQ");
    unsigned next = 0;
    for (auto& l : log) {
      if (l.what != "PROBE_SEQ") continue;
      ASSERT_EQ(l.wp, next) << name;
      next++;
    }
  }
}

// A post to another program's window is answered at once, without waiting for the daemon:
// from the moment that program's DestroyWindow returned it fails, and a handle the device
// never gave out fails too.
TEST_F(Messages, PostsToGoneOrUnknownWindowsFail) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Keep", "K", "-window", "Gone", "G", "-log", "g.log"}));
  HWND keep = WaitWindow(u"Keep"), gone = WaitWindow(u"Gone");
  ASSERT_TRUE(keep && gone);
  EXPECT_TRUE(PostMessageW(gone, PROBE_SEQ, 7, 0));
  ASSERT_TRUE(Eventually([&] { return CountIn(ReadProbeLog(dev(), "g.log"), "PROBE_SEQ") == 1; }));
  SendMessageW(gone, WM_CLOSE, 0, 0);  // the window is destroyed before the send returns
  SetLastError(0);
  EXPECT_FALSE(PostMessageW(gone, PROBE_SEQ, 8, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  const HWND never = (HWND)(uintptr_t)((uintptr_t)keep + 4 * 100000);
  SetLastError(0);
  EXPECT_FALSE(PostMessageW(never, PROBE_SEQ, 9, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_TRUE(PostMessageW(keep, PROBE_SEQ, 10, 0));
  std::vector<LogLine> log;
  ASSERT_TRUE(Eventually([&] { return CountIn(log = ReadProbeLog(dev(), "g.log"), "PROBE_SEQ") == 2; }));
  std::vector<unsigned long long> seen;
  for (const LogLine& l : log)
    if (l.what == "PROBE_SEQ") seen.push_back(l.wp);
  EXPECT_EQ(seen, (std::vector<unsigned long long>{7, 10}));
}

// Replies and pushes share one connection: whichever thread reads hands each record to
// its place. Eight threads make calls at once while another program posts to a window of
// this one; every call gets its own answer and every post arrives, in order.
TEST_F(Messages, CallsFromManyThreadsWhilePostsArrive) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Poster", "P"}));
  HWND poster = WaitWindow(u"Poster");
  ASSERT_TRUE(poster);
  std::mutex mu;
  std::vector<WPARAM> got;
  WindowThread mine(u"Sink", u"Sink", [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == PROBE_SEQ) {
      std::lock_guard<std::mutex> lk(mu);
      got.push_back(w);
    }
    return false;
  });
  const int threads = 8, calls = 200;
  for (int t = 0; t < threads; t++)
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\Calls", (u"v" + Utf8ToUtf16(std::to_string(t))).c_str(),
                               (DWORD)(1000 + t)),
              S_OK);
  const unsigned posts = 3000;
  ASSERT_TRUE(PostMessageW(poster, PROBE_POSTN, posts, (LPARAM)mine.hwnd()));
  std::atomic<int> bad{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; t++)
    workers.emplace_back([&, t] {
      const std::u16string name = u"v" + Utf8ToUtf16(std::to_string(t));
      for (int i = 0; i < calls; i++) {
        DWORD v = 0;
        if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, u"Software\\Calls", name.c_str(), &v)) || v != (DWORD)(1000 + t))
          bad++;
      }
    });
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(bad, 0);
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lk(mu);
    return got.size() == posts;
  }, 60));
  for (unsigned i = 0; i < posts; i++) ASSERT_EQ(got[i], (WPARAM)i);
}

// Two threads of this program and two of the probe send to each other at the same time;
// every thread blocked in SendMessageW keeps answering what is sent to it.
TEST_F(Messages, SendBothWaysFromTwoThreadsEachCompletes) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "P1", "P1", "-window", "P2", "P2", "-log", "p.log"}));
  HWND p1 = WaitWindow(u"P1"), p2 = WaitWindow(u"P2");
  ASSERT_TRUE(p1 && p2);
  const int rounds = 300;
  std::atomic<int> bad{0}, done{0};
  auto handler = [&](HWND self, HWND peer) {
    return [&, self, peer](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) -> bool {
      (void)self;
      if (m == PROBE_ECHO) {
        *r = (LRESULT)(w + (WPARAM)l);
        return true;
      }
      if (m == WM_APP + 1) {
        for (int k = 0; k < rounds; k++)
          if (SendMessageW(peer, PROBE_SENDBACK, (WPARAM)k, (LPARAM)h) != k + 2) bad++;
        done++;
        return true;
      }
      return false;
    };
  };
  WindowThread t1(u"T1", u"T1", handler(nullptr, p1));
  WindowThread t2(u"T2", u"T2", handler(nullptr, p2));
  ASSERT_TRUE(PostMessageW(p1, PROBE_PING, rounds, (LPARAM)t1.hwnd()));
  ASSERT_TRUE(PostMessageW(p2, PROBE_PING, rounds, (LPARAM)t2.hwnd()));
  PostMessageW(t1.hwnd(), WM_APP + 1, 0, 0);
  PostMessageW(t2.hwnd(), WM_APP + 1, 0, 0);
  ASSERT_TRUE(Eventually([&] { return done == 2; }, 60));
  EXPECT_EQ(bad, 0);
  std::vector<LogLine> log;
  ASSERT_TRUE(Eventually([&] { return CountIn(log = ReadProbeLog(dev(), "p.log"), "ping ok") == 2; }, 60))
      << "ping bad: " << CountIn(log, "ping bad");
}

TEST_F(Messages, SendToAProgramThatIsKilledReturnsZero) {
  unsigned pid = StartProbe(dev(), {"-window", "Hang", "Hang", "-log", "h.log"});
  ASSERT_TRUE(pid);
  HWND h = WaitWindow(u"Hang");
  ASSERT_TRUE(h);
  auto result = std::async(std::launch::async, [&] { return SendMessageW(h, PROBE_HANG, 0, 0); });
  ASSERT_TRUE(Eventually([&] { return CountIn(ReadProbeLog(dev(), "h.log"), "PROBE_HANG") == 1; }));
  HANDLE proc = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
  ASSERT_TRUE(proc);
  ASSERT_TRUE(TerminateProcess(proc, 9));
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(result.get(), 0);
  EXPECT_EQ(WaitForSingleObject(proc, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(proc, &code));
  EXPECT_EQ(code, 9u);
  CloseHandle(proc);
  EXPECT_TRUE(Eventually([&] { return !IsWindow(h); }));  // its windows went with it
  EXPECT_FALSE(PostMessageW(h, WM_NULL, 0, 0));
}

// The WM_ACTIVATE / WM_SETFOCUS of SetForegroundWindow reach the caller's own window
// inside the call, and the other program's window as it loses them. The window that lost
// the focus belongs to another program, so WM_SETFOCUS names none (wParam 0).
TEST_F(Messages, ForegroundSendsActivationToBothWindows) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Front", "Front", "-log", "f.log"}));
  HWND probe = WaitWindow(u"Front");
  ASSERT_TRUE(probe);
  ASSERT_TRUE(Eventually([&] { return GetForegroundWindow() == probe; }));

  static std::vector<std::pair<UINT, WPARAM>> seen;
  seen.clear();
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_ACTIVATE || m == WM_SETFOCUS || m == WM_KILLFOCUS) seen.push_back({m, w});
    return DefWindowProcW(h, m, w, l);
  };
  wc.lpszClassName = u"Mine";
  RegisterClassW(&wc);
  HWND mine = CreateWindowExW(0, u"Mine", u"Mine", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(mine);
  ASSERT_TRUE(SetForegroundWindow(mine));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<UINT, WPARAM>{WM_ACTIVATE, WA_ACTIVE}));
  EXPECT_EQ(seen[1], (std::pair<UINT, WPARAM>{WM_SETFOCUS, (WPARAM)0}));
  EXPECT_EQ(GetForegroundWindow(), mine);
  EXPECT_EQ(GetFocus(), mine);
  EXPECT_EQ(dev().Ctl({"foreground"}).out, "Mine\n");
  ASSERT_TRUE(Eventually([&] {
    auto log = ReadProbeLog(dev(), "f.log");
    return CountIn(log, "WM_KILLFOCUS") == 1 && !log.empty() && log.back().what == "WM_KILLFOCUS";
  }));
  // Hiding the foreground window hands the front to the next visible one.
  ShowWindow(mine, SW_SHOW);
  ShowWindow(mine, SW_HIDE);
  EXPECT_EQ(GetForegroundWindow(), probe);
  EXPECT_FALSE(IsWindowVisible(mine));
  DestroyWindow(mine);
}

TEST_F(Messages, CreateRunsWmCreateInsideTheCall) {
  static HWND inCreate = nullptr;
  static bool foundDuringCreate = false;
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) {
      inCreate = h;
      foundDuringCreate = FindWindowW(u"Creator", u"C") == h;
    }
    return DefWindowProcW(h, m, w, l);
  };
  wc.lpszClassName = u"Creator";
  RegisterClassW(&wc);
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  HWND h = CreateWindowExW(0, u"Creator", u"C", WS_DISABLED, -1, -1, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(inCreate, h);
  EXPECT_TRUE(foundDuringCreate);
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(GetWindowLongW(h, GWL_STYLE) & WS_DISABLED);
  EnableWindow(h, TRUE);
  EXPECT_TRUE(IsWindowEnabled(h));
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Messages, TopMostAndZOrder) {
  auto make = [](const char16_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Z";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"Z", title, WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  };
  HWND a = make(u"a"), b = make(u"b"), c = make(u"c");
  // This program's windows in the device's z-order (the shell's bars are there too).
  auto order = [] {
    std::vector<HWND> v;
    EnumWindows([](HWND h, LPARAM p) -> BOOL {
      DWORD pid = 0;
      GetWindowThreadProcessId(h, &pid);
      if (pid == GetCurrentProcessId()) ((std::vector<HWND>*)p)->push_back(h);
      return TRUE;
    }, (LPARAM)&v);
    return v;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  // The lock screen's way to the top-most band: its extended style.
  SetWindowLongW(a, GWL_EXSTYLE, 0x60000008);
  EXPECT_EQ(GetWindowLongW(a, GWL_EXSTYLE), 0x60000008);
  SetForegroundWindow(b);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  SetWindowLongW(a, GWL_EXSTYLE, 0x60000000);
  SetWindowPos(b, HWND_BOTTOM, -1, -1, 0, 0, SWP_HIDEWINDOW);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  EXPECT_FALSE(IsWindowVisible(b));
  RECT r;
  ASSERT_TRUE(GetWindowRect(b, &r));
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.right, -1);
  MoveWindow(c, 5, 6, 70, 80, FALSE);
  ASSERT_TRUE(GetWindowRect(c, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{5, 6, 75, 86}));
  for (HWND h : {a, b, c}) DestroyWindow(h);
}

TEST_F(Messages, OtherProgramsWindowsCannotBeDestroyedHere) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Theirs", "T", "-log", "t.log"}));
  HWND h = WaitWindow(u"Theirs");
  ASSERT_TRUE(h);
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // They are closed by WM_CLOSE, and the program ends with its last window.
  ASSERT_TRUE(PostMessageW(h, WM_CLOSE, 0, 0));
  EXPECT_TRUE(Eventually([&] { return !IsWindow(h); }));
  EXPECT_TRUE(dev().WaitForEvent("exit \"\\\\Windows\\\\probe.exe\""));
}

// UpdateWindow of another program's window answers whether it exists (it paints in its
// own program) and never waits.
TEST_F(Messages, UpdateWindowOfAnotherProgramsWindow) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Theirs", "T", "-log", "t.log"}));
  HWND h = WaitWindow(u"Theirs");
  ASSERT_TRUE(h);
  EXPECT_TRUE(UpdateWindow(h));
  EXPECT_FALSE(UpdateWindow((HWND)(uintptr_t)0x7FFF0));
}

TEST_F(Messages, PostedMessagesComeBeforePaintAndTimers) {
  WindowThread w(u"Order", u"Order", [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_APP) {
      // Queued from inside a handler: all posted messages first, then the paint, then
      // the timer that is due all along.
      SetTimer(h, 7, 0, nullptr);
      InvalidateRect(h, nullptr, FALSE);
      for (int i = 0; i < 3; i++) PostMessageW(h, WM_APP + 1, 0, 0);
    }
    if (m == WM_TIMER) KillTimer(h, 7);
    return false;
  });
  PostMessageW(w.hwnd(), WM_APP, 0, 0);
  ASSERT_TRUE(Eventually([&] { return w.Count(WM_TIMER) == 1; }));
  std::vector<UINT> got;
  for (UINT m : w.Messages())
    if (m == WM_APP + 1 || m == WM_PAINT || m == WM_TIMER) got.push_back(m);
  EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1, WM_APP + 1, WM_APP + 1, WM_PAINT, WM_TIMER}));
}

}  // namespace
