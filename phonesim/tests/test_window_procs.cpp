// What a window procedure can rely on: the extra window bytes, the order of the messages
// of DestroyWindow, what DefWindowProcW does, and ReplyMessage / InSendMessage.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "probe_util.h"
#include "window_thread.h"

using namespace testsupport;

namespace {

class WindowProcs : public DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--shell", "0"}; }
};

// ---- a window class of this thread that records what it gets ----

std::vector<std::pair<HWND, UINT>> g_seen;
std::u16string g_customText;  // answered for WM_GETTEXT when not empty

int CopyOut(const std::u16string& s, LPWSTR buf, int size) {
  int n = std::min<int>((int)s.size(), size - 1);
  for (int i = 0; i < n; i++) buf[i] = s[i];
  buf[n] = 0;
  return n;
}

LRESULT CALLBACK RecordProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY || m == WM_NCDESTROY || m == WM_SETTEXT || m == WM_GETTEXT) g_seen.push_back({h, m});
  if (m == WM_DESTROY) {
    // The parent's handler still reaches its children; destroying itself again is harmless.
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EXPECT_TRUE(IsWindow(c));
    DestroyWindow(h);
  }
  if (m == WM_GETTEXT && !g_customText.empty()) return CopyOut(g_customText, (LPWSTR)l, (int)w);
  return DefWindowProcW(h, m, w, l);
}

HWND Make(const char16_t* cls, HWND parent = nullptr, int extra = 0, HBRUSH brush = nullptr, int x = 0, int y = 0) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordProc;
  wc.lpszClassName = cls;
  wc.cbWndExtra = extra;
  wc.hbrBackground = brush;
  RegisterClassW(&wc);
  return CreateWindowExW(0, cls, cls, parent ? WS_CHILD : WS_POPUP, x, y, 40, 30, parent, nullptr, nullptr, nullptr);
}

TEST_F(WindowProcs, ExtraBytesAreBytes) {
  HWND h = Make(u"Extra8", nullptr, 8);
  ASSERT_TRUE(h);
  EXPECT_EQ(SetWindowLongW(h, 0, 111), 0);
  EXPECT_EQ(SetWindowLongW(h, 4, 222), 0);
  EXPECT_EQ(GetWindowLongW(h, 0), 111);
  EXPECT_EQ(GetWindowLongW(h, 4), 222);
  EXPECT_EQ(SetWindowLongW(h, 4, -5), 222);  // the old value comes back
  EXPECT_EQ(GetWindowLongW(h, 4), -5);       // a LONG reads back signed
  EXPECT_EQ(GetWindowLongW(h, 0), 111);
  // Outside the bytes, or not on a 4-byte step: ERROR_INVALID_INDEX and 0, nothing written.
  for (int bad : {8, 12, 2, 6, -2, 100000}) {
    SetLastError(0);
    EXPECT_EQ(SetWindowLongW(h, bad, 9), 0) << bad;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX) << bad;
    SetLastError(0);
    EXPECT_EQ(GetWindowLongW(h, bad), 0) << bad;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX) << bad;
  }
  EXPECT_EQ(GetWindowLongW(h, 0), 111);
  EXPECT_EQ(GetWindowLongW(h, 4), -5);
  // A pointer-sized value needs room for itself.
  HWND big = Make(u"Extra12", nullptr, 12);
  int local = 0;
  EXPECT_EQ(SetWindowLongPtrW(big, 4, (LONG_PTR)&local), 0);
  EXPECT_EQ(GetWindowLongPtrW(big, 4), (LONG_PTR)&local);
  EXPECT_EQ(SetWindowLongPtrW(big, 8, 1), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  // No extra bytes: no offset at all.
  HWND none = Make(u"Extra0");
  EXPECT_EQ(GetWindowLongW(none, 0), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  for (HWND w : {h, big, none}) DestroyWindow(w);
}

TEST_F(WindowProcs, DestroyReachesTheParentFirstAndNcDestroyComesLast) {
  HWND parent = Make(u"DParent");
  HWND child = Make(u"DChild", parent);
  HWND grandchild = Make(u"DGrand", child);
  HWND second = Make(u"DSecond", parent);
  ASSERT_TRUE(parent && child && grandchild && second);
  g_seen.clear();
  ASSERT_TRUE(DestroyWindow(parent));
  const std::vector<std::pair<HWND, UINT>> want = {
      {parent, WM_DESTROY},         {child, WM_DESTROY},     {grandchild, WM_DESTROY},
      {second, WM_DESTROY},         {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY},
      {second, WM_NCDESTROY},       {parent, WM_NCDESTROY},
  };
  EXPECT_EQ(g_seen, want);
  for (HWND h : {parent, child, grandchild, second}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowProcs, WindowTextGoesThroughTheMessages) {
  HWND h = Make(u"TextWin");
  g_seen.clear();
  ASSERT_TRUE(SetWindowTextW(h, u"New title"));
  EXPECT_EQ(g_seen, (std::vector<std::pair<HWND, UINT>>{{h, WM_SETTEXT}}));
  EXPECT_EQ(FindWindowW(u"TextWin", u"New title"), h);  // the device's table has it
  WCHAR buf[32];
  EXPECT_EQ(GetWindowTextW(h, buf, 32), 9);
  EXPECT_EQ(std::u16string(buf), u"New title");
  EXPECT_EQ(GetWindowTextW(h, buf, 4), 3);  // cut to the buffer
  EXPECT_EQ(std::u16string(buf), u"New");
  EXPECT_EQ(GetWindowTextLengthW(h), 9);
  EXPECT_EQ(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0), 9);
  EXPECT_EQ(DefWindowProcW(h, WM_SETTEXT, 0, (LPARAM)u"Direct"), TRUE);
  EXPECT_EQ(FindWindowW(u"TextWin", u"Direct"), h);
  // A procedure that answers WM_GETTEXT itself is what GetWindowTextW reports.
  g_customText = u"Mine";
  g_seen.clear();
  EXPECT_EQ(GetWindowTextW(h, buf, 32), 4);
  EXPECT_EQ(std::u16string(buf), u"Mine");
  EXPECT_EQ(g_seen, (std::vector<std::pair<HWND, UINT>>{{h, WM_GETTEXT}}));
  g_customText.clear();
  DestroyWindow(h);
}

TEST_F(WindowProcs, DefaultProcedureCloseActivateAndTheRest) {
  HWND h = Make(u"DefWin");
  HWND child = Make(u"DefChild", h);
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(SetForegroundWindow(h));
  SetFocus(child);
  ASSERT_EQ(GetFocus(), child);
  // Activated while minimised: the focus stays.
  EXPECT_EQ(DefWindowProcW(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0), 0);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(DefWindowProcW(h, WM_ACTIVATE, WA_INACTIVE, 0), 0);
  EXPECT_EQ(GetFocus(), child);
  // Activated: the focus comes to the window.
  EXPECT_EQ(DefWindowProcW(h, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  EXPECT_EQ(GetFocus(), h);
  // A window behind that is told it is active (anyone can post that) stays behind.
  HWND behind = Make(u"DefBehind");
  ShowWindow(behind, SW_SHOWNOACTIVATE);
  ASSERT_EQ(GetForegroundWindow(), h);
  EXPECT_EQ(DefWindowProcW(behind, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  EXPECT_EQ(GetForegroundWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  DestroyWindow(behind);
  for (UINT m : {(UINT)WM_KEYDOWN, (UINT)WM_TIMER, 0x8123u, (UINT)WM_USER}) EXPECT_EQ(DefWindowProcW(h, m, 1, 2), 0);
  EXPECT_EQ(DefWindowProcW(h, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowProcs, EraseBackgroundFillsWithTheClassBrush) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HWND painted = Make(u"EraseRed", nullptr, 0, red);
  HWND bare = Make(u"EraseBare");
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 50;
  bi.bmiHeader.biHeight = -40;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bmp && bits);
  HGDIOBJ old = SelectObject(dc, bmp);
  const uint32_t* px = (const uint32_t*)bits;
  EXPECT_EQ(DefWindowProcW(bare, WM_ERASEBKGND, (WPARAM)dc, 0), 0);  // no brush: not erased
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(DefWindowProcW(painted, WM_ERASEBKGND, (WPARAM)dc, 0), 1);
  // The client area (40 x 30) is red, the rest of the bitmap is not.
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[29 * 50 + 39] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[29 * 50 + 40], 0u);
  EXPECT_EQ(px[30 * 50], 0u);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  DestroyWindow(painted);
  DestroyWindow(bare);
  DeleteObject(red);
}

// ReplyMessage inside a handler of a message sent from another thread releases the sender
// at once with its value; the handler's own result is dropped. Posted messages and a
// thread's sends to itself are not "sent" in that sense.
TEST_F(WindowProcs, ReplyMessageReleasesTheSender) {
  HANDLE returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> inSend{-1}, firstReply{-1}, secondReply{-1}, released{-1}, postedInSend{-1}, postedReply{-1};
  std::atomic<bool> done{false}, postedDone{false};
  WindowThread w(u"Replier", u"Replier", [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == 0x8001) {
      inSend = InSendMessage();
      firstReply = ReplyMessage(42);
      secondReply = ReplyMessage(43);
      // The sender goes on before this handler ends.
      released = WaitForSingleObject(returned, 3000) == WAIT_OBJECT_0;
      done = true;
      *r = 7;
      return true;
    }
    if (m == 0x8002) {
      postedInSend = InSendMessage();
      postedReply = ReplyMessage(1);
      postedDone = true;
      *r = 0;
      return true;
    }
    return false;
  });
  EXPECT_FALSE(InSendMessage());
  EXPECT_FALSE(ReplyMessage(5));  // not in any handler
  EXPECT_EQ(SendMessageW(w.hwnd(), 0x8001, 0, 0), 42);
  SetEvent(returned);
  ASSERT_TRUE(Eventually([&] { return done.load(); }));
  EXPECT_EQ(inSend, TRUE);
  EXPECT_EQ(firstReply, TRUE);
  EXPECT_EQ(secondReply, FALSE);
  EXPECT_EQ(released, 1);
  ASSERT_TRUE(PostMessageW(w.hwnd(), 0x8002, 0, 0));
  ASSERT_TRUE(Eventually([&] { return postedDone.load(); }));
  EXPECT_EQ(postedInSend, FALSE);
  EXPECT_EQ(postedReply, FALSE);
  CloseHandle(returned);
}

// From another program: its SendMessageW gets the value given to ReplyMessage.
std::atomic<int> g_remoteInSend{-1};
LRESULT CALLBACK ReplyingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == PROBE_ECHO) {
    g_remoteInSend = InSendMessage();
    ReplyMessage(40);
    return 1000;
  }
  if (m == WM_USER + 50) return InSendMessage() ? 1 : 2;  // a send from this same thread
  return DefWindowProcW(h, m, w, l);
}

TEST_F(WindowProcs, ReplyMessageAnswersAnotherProgram) {
  ASSERT_TRUE(StartProbe(dev(), {"-window", "ReplyProbe", "R", "-log", "r.log"}));
  HWND probe = WaitWindow(u"ReplyProbe");
  ASSERT_TRUE(probe);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ReplyingProc;
  wc.lpszClassName = u"Replying";
  RegisterClassW(&wc);
  HWND mine = CreateWindowExW(0, u"Replying", u"Replying", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(mine);
  EXPECT_EQ(SendMessageW(mine, WM_USER + 50, 0, 0), 2);
  // The probe sends PROBE_ECHO back to `mine` and returns that result + 1.
  EXPECT_EQ(SendMessageW(probe, PROBE_SENDBACK, 5, (LPARAM)mine), 41);
  EXPECT_EQ(g_remoteInSend, TRUE);
  DestroyWindow(mine);
}

// Another program can find a window as soon as the daemon has made it, before CreateWindow
// has returned to its maker; a post or send in that moment must reach the window.
std::atomic<int> g_earlyHits{0};

LRESULT CALLBACK EarlyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 40 || m == WM_USER + 41) {
    g_earlyHits++;
    return 7;
  }
  return DefWindowProcW(h, m, w, l);
}

TEST_F(WindowProcs, MessagesToAWindowStillBeingMadeArrive) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = EarlyProc;
  wc.lpszClassName = u"EarlyWin";
  ASSERT_TRUE(RegisterClassW(&wc));
  constexpr int kRounds = 500;
  std::atomic<int> round{-1}, posted{-1};
  std::atomic<LRESULT> sentResult{0};
  // The other side: a thread of this program goes through the daemon, as another program would.
  std::thread other([&] {
    for (int i = 0; i < kRounds; i++) {
      while (round.load() < i) std::this_thread::yield();
      std::u16string title = u"early" + Utf8ToUtf16(std::to_string(i));
      HWND h = nullptr;
      for (int spin = 0; !h && spin < 200000; spin++) h = FindWindowW(u"EarlyWin", title.c_str());
      ASSERT_TRUE(h) << i;
      EXPECT_TRUE(PostMessageW(h, WM_USER + 40, 0, 0));
      sentResult = SendMessageW(h, WM_USER + 41, 0, 0);
      posted = i;
    }
  });
  for (int i = 0; i < kRounds; i++) {
    g_earlyHits = 0;
    round = i;
    std::u16string title = u"early" + Utf8ToUtf16(std::to_string(i));
    HWND h = CreateWindowExW(0, u"EarlyWin", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(h);
    // Both arrive: the send is answered by the window, not with a 0 for "nobody there".
    for (int wait = 0; wait < 5000 && (posted.load() < i || g_earlyHits < 2); wait++) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      Sleep(1);
    }
    ASSERT_EQ(g_earlyHits.load(), 2) << "round " << i;
    EXPECT_EQ(sentResult.load(), 7);
    DestroyWindow(h);
  }
  other.join();
}

}  // namespace
