// Who reads the program's device connection: a waiting thread reads it itself, hands
// the reading over when it stops waiting, and the reader thread reads while nobody waits.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "probe_util.h"
#include "window_thread.h"

using namespace testsupport;

namespace {

class ConnectionReading : public DeviceTest {};

constexpr UINT kSpin = WM_APP + 40;

// A window thread whose kSpin handler stops waiting (spins, reading nothing) until
// `stop` holds or 30 s pass; `whileSpinning` is set when `stop` was seen in the spin.
struct Spinner {
  std::atomic<bool> spinning{false}, whileSpinning{false};
  std::function<bool()> stop;
  WindowThread win{u"Spinner", u"Spinner", [this](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
                     if (m != kSpin) return false;
                     spinning = true;
                     auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                     while (std::chrono::steady_clock::now() < end)
                       if (stop()) {
                         whileSpinning = true;
                         break;
                       }
                     spinning = false;
                     return true;
                   }};
};

// Another thread waits for something only the device can end while the thread that read
// the connection stops waiting: the wait still ends, with that thread never back.
TEST_F(ConnectionReading, AThreadThatStopsWaitingHandsTheReadingOver) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Far", "Far", "-event", "ReadingEvent"}));
  HWND far = WaitWindow(u"Far");
  ASSERT_TRUE(far);
  struct Case {
    const char* name;
    // Runs on the waiting thread; returns when its wait has ended, true if well.
    std::function<bool(HANDLE ev, HWND mine)> wait;
    // Runs on the test's thread once the spinner spins: what ends the wait.
    std::function<void(HANDLE ev, HWND mine)> end;
  };
  const Case cases[] = {
      {"a message loop gets a post from the other program",
       [](HANDLE, HWND mine) {
         MSG m;
         while (GetMessageW(&m, mine, 0, 0) > 0)
           if (m.message == PROBE_SEQ) return true;
         return false;
       },
       [&](HANDLE, HWND mine) { PostMessageW(far, PROBE_POSTN, 1, (LPARAM)mine); }},
      {"a wait on a device event",
       [](HANDLE ev, HWND) { return WaitForSingleObject(ev, 30000) == WAIT_OBJECT_0; },
       [](HANDLE ev, HWND) { SetEvent(ev); }},
      {"a send to the other program answered late",
       [&](HANDLE, HWND) { return SendMessageW(far, PROBE_WAITEVENT, 30000, 0) == WAIT_OBJECT_0; },
       [](HANDLE ev, HWND) { SetEvent(ev); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, u"ReadingEvent");
    ASSERT_TRUE(ev);
    std::atomic<bool> waitDone{false}, waitOk{false};
    std::atomic<HWND> mine{nullptr};
    Spinner spinner;
    spinner.stop = [&] { return waitDone.load(); };
    std::thread waiter([&] {
      // The thread's own window, so that a message loop has something to wait on.
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"ReadingWaiter";
      RegisterClassW(&wc);
      HWND h = CreateWindowExW(0, u"ReadingWaiter", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      mine = h;
      waitOk = c.wait(ev, h);
      waitDone = true;
      DestroyWindow(h);
    });
    ASSERT_TRUE(Eventually([&] { return mine.load() != nullptr; }));
    // Let the waiter reach its wait behind the spinner's thread, which was waiting first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(PostMessageW(spinner.win.hwnd(), kSpin, 0, 0));
    ASSERT_TRUE(Eventually([&] { return spinner.spinning.load(); }));
    c.end(ev, mine);
    EXPECT_TRUE(Eventually([&] { return waitDone.load(); }, 20));
    waiter.join();
    EXPECT_TRUE(waitOk);
    ASSERT_TRUE(Eventually([&] { return !spinner.spinning.load(); }, 40));
    EXPECT_TRUE(spinner.whileSpinning) << "the wait ended only once the spinning thread waited again";
    ResetEvent(ev);  // the probe made it manual-reset
    CloseHandle(ev);
  }
}

// With no thread of the program waiting, what the device sends still arrives: a busy
// thread that only peeks sees a post of the other program.
TEST_F(ConnectionReading, PostsForABusyThreadArriveWhileNobodyWaits) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "Far", "Far"}));
  HWND far = WaitWindow(u"Far");
  ASSERT_TRUE(far);
  Spinner spinner;
  spinner.stop = [&] {
    MSG m;
    return PeekMessageW(&m, nullptr, PROBE_SEQ, PROBE_SEQ, PM_NOREMOVE) != 0;
  };
  ASSERT_TRUE(PostMessageW(spinner.win.hwnd(), kSpin, 0, 0));
  ASSERT_TRUE(Eventually([&] { return spinner.spinning.load(); }));
  ASSERT_TRUE(PostMessageW(far, PROBE_POSTN, 1, (LPARAM)spinner.win.hwnd()));
  EXPECT_TRUE(Eventually([&] { return !spinner.spinning.load(); }, 40));
  EXPECT_TRUE(spinner.whileSpinning);
}

// A thread waiting in poll on the connection wakes for what other threads of the program
// do: each round is one local change the waiting thread must see at once (a missed wake
// would cost it up to a second a round).
TEST_F(ConnectionReading, AThreadReadingTheConnectionWakesForLocalChanges) {
  std::atomic<int> seen{0};
  WindowThread win(u"Local", u"Local", [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_TIMER) KillTimer(h, w);
    if (m == WM_APP + 1 || m == WM_TIMER) {
      seen++;
      return true;
    }
    return false;
  });
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a post to its window", [&] { PostMessageW(win.hwnd(), WM_APP + 1, 0, 0); }},
      {"a timer set on its window", [&] { SetTimer(win.hwnd(), 7, 1, nullptr); }},
  };
  const int rounds = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This thread waits without the platform's waits, so that the window's thread is the
    // one waiting on the connection.
    seen = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < rounds; i++) {
      c.change();
      const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
      ASSERT_TRUE(Eventually([&] { return seen.load() == i + 1; }, left)) << "round " << i;
    }
  }
}

}  // namespace
