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

}  // namespace
