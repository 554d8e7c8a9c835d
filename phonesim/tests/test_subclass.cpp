// Subclassing another program's window: its messages, whoever sends them, reach this
// program's procedure first (on its callback thread), which may swallow them or pass
// them on with CallWindowProcW; taking the subclass off ends that. The window here is a
// probe's, in its own program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "probe_util.h"
#include "window_thread.h"

using namespace testsupport;

namespace {

class Subclass : public DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--shell", "0"}; }
  HWND StartOwner() {
    if (!StartProbe(dev(), {"-window", "Owned", "Owned", "-log", "owned.log"})) return nullptr;
    return WaitWindow(u"Owned");
  }
  size_t OwnerGot(const std::string& what) { return CountIn(ReadProbeLog(dev(), "owned.log"), what); }
};

// What the subclass procedures saw, and on which thread.
std::mutex g_mu;
std::vector<std::pair<char, UINT>> g_seen;  // which procedure, message
std::vector<DWORD> g_threads;
WNDPROC g_prevA = nullptr, g_prevB = nullptr;

void Saw(char who, UINT msg) {
  std::lock_guard<std::mutex> lk(g_mu);
  g_seen.push_back({who, msg});
  g_threads.push_back(GetCurrentThreadId());
}

size_t Seen(char who, UINT msg) {
  std::lock_guard<std::mutex> lk(g_mu);
  size_t n = 0;
  for (auto& s : g_seen) n += s.first == who && s.second == msg;
  return n;
}

// Swallows PROBE_SEQ, doubles what PROBE_ECHO returns, passes the rest on.
LRESULT CALLBACK ProcA(HWND h, UINT m, WPARAM w, LPARAM l) {
  Saw('A', m);
  if (m == PROBE_SEQ) return 0;
  LRESULT r = CallWindowProcW(g_prevA, h, m, w, l);
  return m == PROBE_ECHO ? r * 2 : r;
}

// Adds 1000 to PROBE_ECHO's result.
LRESULT CALLBACK ProcB(HWND h, UINT m, WPARAM w, LPARAM l) {
  Saw('B', m);
  LRESULT r = CallWindowProcW(g_prevB, h, m, w, l);
  return m == PROBE_ECHO ? r + 1000 : r;
}

void ClearSeen() {
  std::lock_guard<std::mutex> lk(g_mu);
  g_seen.clear();
  g_threads.clear();
}

TEST_F(Subclass, MessagesPassThroughTheSubclassingProgramFirst) {
  HWND h = StartOwner();
  ASSERT_TRUE(h);
  ClearSeen();
  g_prevA = reinterpret_cast<WNDPROC>(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)ProcA));
  ASSERT_NE(g_prevA, nullptr) << GetLastError();
  EXPECT_TRUE(dev().WaitForEvent("subclass 0x"));

  // A sent message: the owner's result comes back through the subclass (3 + 4, doubled).
  EXPECT_EQ(SendMessageW(h, PROBE_ECHO, 3, 4), 14);
  EXPECT_EQ(OwnerGot("PROBE_ECHO"), 1u);
  // Posted ones: swallowed ones never reach the owner, the others do, in order.
  PostMessageW(h, PROBE_SEQ, 1, 0);
  PostMessageW(h, WM_COMMAND, 7, 0);
  ASSERT_TRUE(Eventually([&] { return OwnerGot("WM_COMMAND") == 1; }));
  EXPECT_EQ(Seen('A', PROBE_SEQ), 1u);
  EXPECT_EQ(OwnerGot("PROBE_SEQ"), 0u);
  // What the device sends the window (activation) and what the owner sends itself (its
  // own procedure's PROBE_ECHO through PROBE_SENDBACK to its own window) pass too.
  WindowThread other(u"Other", u"Other");
  SetForegroundWindow(other.hwnd());
  SetForegroundWindow(h);
  EXPECT_TRUE(Eventually([&] { return Seen('A', WM_ACTIVATE) >= 2; }));
  EXPECT_TRUE(Eventually([&] { return OwnerGot("WM_ACTIVATE") >= 1; }));
  EXPECT_EQ(SendMessageW(h, PROBE_SENDBACK, 5, (LPARAM)h), (5 + 1) * 2 + 1);
  {
    // Never on the thread that set it: the program's callback thread.
    std::lock_guard<std::mutex> lk(g_mu);
    for (DWORD t : g_threads) EXPECT_NE(t, GetCurrentThreadId());
  }

  // The old procedure put back: the subclass is off, messages go straight to the owner.
  EXPECT_EQ(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)g_prevA), (LONG_PTR)ProcA);
  EXPECT_TRUE(dev().WaitForEvent("taken off by pid"));
  size_t before = Seen('A', PROBE_ECHO);
  EXPECT_EQ(SendMessageW(h, PROBE_ECHO, 3, 4), 7);
  PostMessageW(h, PROBE_SEQ, 2, 0);
  EXPECT_TRUE(Eventually([&] { return OwnerGot("PROBE_SEQ") == 1; }));
  EXPECT_EQ(Seen('A', PROBE_ECHO), before);
}

TEST_F(Subclass, AChainPassesDownThroughEverySubclassAndLosesOneTakenOffInTheMiddle) {
  HWND h = StartOwner();
  ASSERT_TRUE(h);
  ClearSeen();
  g_prevA = reinterpret_cast<WNDPROC>(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)ProcA));
  g_prevB = reinterpret_cast<WNDPROC>(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)ProcB));
  ASSERT_TRUE(g_prevA && g_prevB);
  EXPECT_NE(g_prevA, g_prevB);
  // B is newest: B(A(owner)) = (3 + 4) * 2 + 1000.
  EXPECT_EQ(SendMessageW(h, PROBE_ECHO, 3, 4), 1014);
  {
    // Only the echo's order: the device's own messages to the window may pass meanwhile.
    std::lock_guard<std::mutex> lk(g_mu);
    std::string order;
    for (auto& s : g_seen)
      if (s.second == PROBE_ECHO) order += s.first;
    EXPECT_EQ(order, "BA");
  }
  // A, below B, taken off: B now passes straight to the owner.
  EXPECT_EQ(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)g_prevA), (LONG_PTR)ProcA);
  EXPECT_EQ(SendMessageW(h, PROBE_ECHO, 3, 4), 1007);
  EXPECT_EQ(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)g_prevB), (LONG_PTR)ProcB);
  EXPECT_EQ(SendMessageW(h, PROBE_ECHO, 3, 4), 7);
}

// The subclass never waits for the thread that set it: that thread asleep, not pumping,
// or itself inside a SendMessageW to the owner whose handling sends to the subclassed
// window, the messages still go through.
TEST_F(Subclass, RunsWhileTheSettingThreadIsBusy) {
  HWND h = StartOwner();
  ASSERT_TRUE(h);
  ClearSeen();
  g_prevA = reinterpret_cast<WNDPROC>(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)ProcA));
  ASSERT_TRUE(g_prevA);
  std::atomic<bool> asleep{true}, seenAsleep{false};
  std::thread watcher([&] {
    while (asleep && !seenAsleep) {
      if (Seen('A', PROBE_SEQ) == 5) seenAsleep = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (int i = 0; i < 5; i++) PostMessageW(h, PROBE_SEQ, i, 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  asleep = false;
  watcher.join();
  EXPECT_TRUE(seenAsleep);
  // PROBE_PING makes the owner send PROBE_ECHO to its own window 20 times while this
  // thread waits for it; each echo comes back doubled, so all 20 count as bad.
  EXPECT_EQ(SendMessageW(h, PROBE_PING, 20, (LPARAM)h), 20);
  EXPECT_EQ(Seen('A', PROBE_ECHO), 20u);
  SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)g_prevA);
}

TEST_F(Subclass, RefusedForWindowsThatDoNotExistAndForNoProcedure) {
  HWND h = StartOwner();
  ASSERT_TRUE(h);
  SetLastError(0);
  EXPECT_EQ(SetWindowLongW((HWND)(uintptr_t)0x7FFF0, GWL_WNDPROC, (LONG_PTR)ProcA), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SetWindowLongW(h, GWL_WNDPROC, 0), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SendMessageW(h, PROBE_ECHO, 1, 2), 3);
}

// The owner's window destroyed under the subclass: what it sends on the way (WM_DESTROY)
// still comes by, and the subclass is gone with the window.
TEST_F(Subclass, TheWindowsDestructionComesThroughAndEndsTheSubclass) {
  HWND h = StartOwner();
  ASSERT_TRUE(h);
  ClearSeen();
  g_prevA = reinterpret_cast<WNDPROC>(SetWindowLongW(h, GWL_WNDPROC, (LONG_PTR)ProcA));
  ASSERT_TRUE(g_prevA);
  PostMessageW(h, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Eventually([&] { return Seen('A', WM_DESTROY) == 1; }));
  EXPECT_TRUE(Eventually([&] { return OwnerGot("WM_DESTROY") == 1; }));
  EXPECT_TRUE(dev().WaitForEvent("exit \"\\\\Windows\\\\probe.exe\""));
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
