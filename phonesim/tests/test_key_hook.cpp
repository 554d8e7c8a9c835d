// The low-level keyboard hook and the hardware keys' grab: every key reaches the hook
// first and a non-zero answer swallows it; keys stay in order; a hook that does not
// answer in time is passed over; a program that grabbed the keys gets the hardware's even
// behind another program's window. The window in front is a probe's.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "probe_util.h"
#include "window_thread.h"

using namespace testsupport;

namespace {

class KeyHook : public DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--shell", "0"}; }
  void TearDown() override {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    DeviceTest::TearDown();
  }
  HWND StartFront() {
    if (!StartProbe(dev(), {"-window", "Front", "Front", "-log", "front.log"})) return nullptr;
    HWND h = WaitWindow(u"Front");
    if (h) Eventually([&] { return GetForegroundWindow() == h; });
    return h;
  }
  // The keys the probe got: its WM_KEYDOWN / WM_KEYUP lines as "vk down|up".
  std::vector<std::string> FrontKeys() {
    std::vector<std::string> keys;
    for (const LogLine& l : ReadProbeLog(dev(), "front.log"))
      if (l.what == "WM_KEYDOWN" || l.what == "WM_KEYUP")
        keys.push_back(std::to_string(l.wp) + (l.what == "WM_KEYDOWN" ? " down" : " up"));
    return keys;
  }
  void Key(const char* name) { ASSERT_EQ(dev().Ctl({"key", name}).status, 0); }
  HHOOK hook_ = nullptr;
};

std::mutex g_mu;
std::vector<std::string> g_hooked;  // "vk down|up" as the hook saw them
std::atomic<DWORD> g_swallow{0};    // this key is swallowed, down and up
std::atomic<int> g_stallMs{0};      // the hook takes this long to answer
std::atomic<DWORD> g_hookThread{0};

LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
  auto* k = reinterpret_cast<KBDLLHOOKSTRUCT*>(lp);
  g_hookThread = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> lk(g_mu);
    bool up = (k->flags & LLKHF_UP) != 0;
    EXPECT_EQ(wp, (WPARAM)(up ? WM_KEYUP : WM_KEYDOWN));
    g_hooked.push_back(std::to_string(k->vkCode) + (up ? " up" : " down"));
  }
  if (int ms = g_stallMs) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  if (code == HC_ACTION && k->vkCode == g_swallow) return 1;
  return CallNextHookEx(nullptr, code, wp, lp);
}

std::vector<std::string> Hooked() {
  std::lock_guard<std::mutex> lk(g_mu);
  return g_hooked;
}

void Reset() {
  std::lock_guard<std::mutex> lk(g_mu);
  g_hooked.clear();
  g_swallow = 0;
  g_stallMs = 0;
}

TEST_F(KeyHook, EveryKeyReachesTheHookFirstAndANonZeroAnswerSwallowsIt) {
  ASSERT_TRUE(StartFront());
  Reset();
  hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, Hook, nullptr, 0);
  ASSERT_TRUE(hook_);
  EXPECT_TRUE(dev().WaitForEvent("key hook set by pid"));
  g_swallow = VK_TVOLUMEUP;
  Key("5");
  Key("VOLUP");
  keybd_event('7', 0, 0, 0);  // a key a program injects passes the hook as well
  keybd_event('7', 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(Eventually([&] { return FrontKeys().size() == 4; })) << dev().EventsLog();
  EXPECT_EQ(Hooked(), (std::vector<std::string>{"53 down", "53 up", "117 down", "117 up", "55 down", "55 up"}));
  EXPECT_EQ(FrontKeys(), (std::vector<std::string>{"53 down", "53 up", "55 down", "55 up"}));
  EXPECT_TRUE(dev().WaitForEvent("key 0x75 down swallowed by the hook of pid"));
  EXPECT_NE(g_hookThread.load(), GetCurrentThreadId());

  // Unhooked: keys go straight to the window again.
  ASSERT_TRUE(UnhookWindowsHookEx(hook_));
  EXPECT_FALSE(UnhookWindowsHookEx(hook_));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HOOK_HANDLE);
  hook_ = nullptr;
  Key("VOLUP");
  ASSERT_TRUE(Eventually([&] { return FrontKeys().size() == 6; }));
  EXPECT_EQ(Hooked().size(), 6u);
}

// A storm of keys through a hook that answers slowly: each key waits its turn, none is
// lost or reordered.
TEST_F(KeyHook, AStormStaysInOrder) {
  ASSERT_TRUE(StartFront());
  Reset();
  g_stallMs = 5;
  hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, Hook, nullptr, 0);
  ASSERT_TRUE(hook_);
  std::vector<std::string> want;
  for (int i = 0; i < 40; i++) {
    BYTE vk = (BYTE)('0' + i % 10);
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    want.push_back(std::to_string(vk) + " down");
    want.push_back(std::to_string(vk) + " up");
  }
  ASSERT_TRUE(Eventually([&] { return FrontKeys().size() == want.size(); }, 30)) << FrontKeys().size();
  EXPECT_EQ(FrontKeys(), want);
  EXPECT_EQ(Hooked(), want);
}

// A hook that does not answer within 2 s is passed over: the key goes on, and so do the
// keys behind it without waiting, until the hook answers again.
TEST_F(KeyHook, AHookThatDoesNotAnswerInTimeIsPassedOver) {
  ASSERT_TRUE(StartFront());
  Reset();
  g_stallMs = 4000;
  g_swallow = '5';
  hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, Hook, nullptr, 0);
  ASSERT_TRUE(hook_);
  keybd_event('5', 0, 0, 0);
  keybd_event('6', 0, 0, 0);
  ASSERT_TRUE(dev().WaitForEvent("did not answer in time", 10));
  ASSERT_TRUE(Eventually([&] { return FrontKeys().size() == 2; }, 10)) << dev().EventsLog();
  EXPECT_EQ(FrontKeys(), (std::vector<std::string>{"53 down", "54 down"}));
  EXPECT_EQ(Hooked(), (std::vector<std::string>{"53 down"}));  // the second key did not wait for it
  // Once it has answered, it is asked again.
  g_stallMs = 0;
  std::this_thread::sleep_for(std::chrono::seconds(3));  // its late answer comes in
  Key("5");
  ASSERT_TRUE(Eventually([&] { return Hooked().size() == 3; }, 10)) << dev().EventsLog();
  EXPECT_EQ(FrontKeys().size(), 2u);  // swallowed this time
}

TEST_F(KeyHook, OnlyTheLowLevelKeyboardHookIsOffered) {
  SetLastError(0);
  EXPECT_EQ(SetWindowsHookExW(2 /* WH_KEYBOARD */, Hook, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, nullptr, nullptr, 0), nullptr);
  // The agent reaches the hook through coredll.dll.
  HMODULE core = LoadLibraryW(u"coredll.dll");
  ASSERT_TRUE(core);
  EXPECT_EQ(GetProcAddressW(core, u"SetWindowsHookExW"), reinterpret_cast<FARPROC>(&SetWindowsHookExW));
  EXPECT_NE(GetProcAddressW(core, u"UnhookWindowsHookEx"), nullptr);
  EXPECT_NE(GetProcAddressW(core, u"CallNextHookEx"), nullptr);
}

// The program that grabbed the hardware keys gets them even with another program's window
// in front of its own; keys a program injects still go to the window in front.
TEST_F(KeyHook, TheGrabbingProgramGetsTheHardwareKeys) {
  WindowThread mine(u"Mine", u"Mine");
  ShowWindow(mine.hwnd(), SW_SHOW);
  HWND front = StartFront();
  ASSERT_TRUE(front);
  ASSERT_TRUE(AllKeys(TRUE));
  Key("5");
  keybd_event('6', 0, 0, 0);
  ASSERT_TRUE(Eventually([&] { return mine.Count(WM_KEYDOWN) == 1; })) << dev().EventsLog();
  ASSERT_TRUE(Eventually([&] { return FrontKeys().size() == 1; }));
  EXPECT_EQ(FrontKeys(), (std::vector<std::string>{"54 down"}));
  EXPECT_EQ(mine.Count(WM_KEYUP), 1u);
  // Given back: the hardware's keys go to the window in front again.
  ASSERT_TRUE(AllKeys(FALSE));
  Key("7");
  ASSERT_TRUE(Eventually([&] { return FrontKeys().size() == 3; }));
  EXPECT_EQ(mine.Count(WM_KEYDOWN), 1u);
}

}  // namespace
