// Timers on the device clock.
#include "probe_util.h"
#include "window_thread.h"

using namespace testsupport;

namespace {

class Timers : public DeviceTest {
 protected:
  // Returns once the window's thread has been through its loop twice more, so a timer
  // that is due has been dispatched.
  void Sync(HWND h) {
    SendMessageW(h, WM_NULL, 0, 0);
    SendMessageW(h, WM_NULL, 0, 0);
  }
  void Advance(long ms) { ASSERT_EQ(dev().Ctl({"clock", "advance", std::to_string(ms)}).status, 0); }
};

TEST_F(Timers, ZeroPeriodFiresUntilKilled) {
  WindowThread w(u"Tz", u"Tz");
  // Set from this thread, not the window's.
  ASSERT_TRUE(SetTimer(w.hwnd(), 1, 0, nullptr));
  ASSERT_TRUE(Eventually([&] { return w.Count(WM_TIMER) >= 20; }));
  ASSERT_TRUE(KillTimer(w.hwnd(), 1));
  Sync(w.hwnd());
  size_t n = w.Count(WM_TIMER);
  for (int i = 0; i < 5; i++) Sync(w.hwnd());
  EXPECT_EQ(w.Count(WM_TIMER), n);
  EXPECT_FALSE(KillTimer(w.hwnd(), 1));
}

TEST_F(Timers, SettingARunningIdRestartsIt) {
  WindowThread w(u"Tr", u"Tr");
  ASSERT_TRUE(SetTimer(w.hwnd(), 2, 10000, nullptr));
  Advance(6000);
  ASSERT_TRUE(SetTimer(w.hwnd(), 2, 10000, nullptr));
  Advance(6000);
  Sync(w.hwnd());
  EXPECT_EQ(w.Count(WM_TIMER), 0u);  // 12 s after the first set, 6 s after the second
  Advance(5000);
  EXPECT_TRUE(Eventually([&] { return w.Count(WM_TIMER) == 1; }));
}

TEST_F(Timers, ClockAdvanceFiresALongTimerAtOnce) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "TimerProbe", "T", "-log", "t.log"}));
  HWND h = WaitWindow(u"TimerProbe");
  ASSERT_TRUE(h);
  DWORD before = GetTickCount();
  // Set inside another program: its own timer, on its own thread.
  ASSERT_EQ(SendMessageW(h, PROBE_SETTIMER, 9, 3600000), 9);
  Advance(3600000);
  EXPECT_GE(GetTickCount() - before, 3600000u);
  ASSERT_TRUE(Eventually([&] { return CountIn(ReadProbeLog(dev(), "t.log"), "WM_TIMER") >= 1; }));
  auto log = ReadProbeLog(dev(), "t.log");
  for (auto& l : log) {
    if (l.what == "WM_TIMER") {
      EXPECT_EQ(l.wp, 9u);
    }
  }
}

TEST_F(Timers, TimerProcIsCalledByDispatch) {
  static std::atomic<int> calls{0};
  WindowThread w(u"Tp", u"Tp");
  ASSERT_TRUE(SetTimer(w.hwnd(), 3, 0, [](HWND h, UINT m, UINT_PTR id, DWORD) {
    if (m == WM_TIMER && id == 3 && ++calls == 3) KillTimer(h, 3);
  }));
  ASSERT_TRUE(Eventually([&] { return calls == 3; }));
  Sync(w.hwnd());
  EXPECT_EQ(calls, 3);
}

TEST_F(Timers, DestroyingTheWindowEndsItsTimers) {
  HWND h;
  {
    WindowThread w(u"Td", u"Td");
    h = w.hwnd();
    ASSERT_TRUE(SetTimer(h, 4, 0, nullptr));
  }
  EXPECT_FALSE(KillTimer(h, 4));
  EXPECT_EQ(SetTimer(h, 4, 0, nullptr), 0u);
}

// A thread timer is named by the id SetTimer returned: setting that id again replaces
// the timer (its period starts over), and only one fires.
TEST_F(Timers, SettingAThreadTimersIdReplacesIt) {
  UINT_PTR id = SetTimer(nullptr, 0, 1000, nullptr);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SetTimer(nullptr, id, 5000, nullptr), id);
  UINT_PTR other = SetTimer(nullptr, 12345, 60000, nullptr);  // an id it never gave: a new timer
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, id);
  std::vector<WPARAM> fired;
  auto pump = [&] {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_TIMER && !m.hwnd) fired.push_back(m.wParam);
  };
  Advance(1500);
  pump();
  EXPECT_TRUE(fired.empty());  // the 1 s period is gone
  Advance(4000);
  ASSERT_TRUE(Eventually([&] {
    pump();
    return !fired.empty();
  }));
  pump();
  EXPECT_EQ(fired, std::vector<WPARAM>{id});
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_TRUE(KillTimer(nullptr, other));
}

}  // namespace
