// probe.exe: a small program of the device for tests and scripts. It creates windows,
// records every message they receive in a log file, and posts or sends on request.
//
//   probe.exe [-window CLASS TITLE]... [-log FILE] [-hide] [-event NAME] [-ping CLASS]
//             [-boxtitle TEXT] [-post CLASS MSG WP LP] [-send CLASS MSG WP LP]
//             [-watch KEY VALUE MSG]
//
// -watch asks for MSG (posted to the first window, the new value in wParam) whenever
// the DWORD value VALUE of HKCU\KEY changes; the key must exist.
//
// Each -window after the first runs on its own thread. FILE is a host path; a relative
// one is taken below the device root. Log lines: "CLASS<TAB>what<TAB>wParam<TAB>lParam".
// The program ends when all its windows are closed (WM_CLOSE) or on PROBE_QUIT.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "probe.h"

namespace {

struct WindowSpec {
  std::u16string cls, title;
};

// Filled completely before the window threads start: they hold pointers to its elements, which
// would dangle if the vector grew later.
std::vector<WindowSpec> g_windows;
std::string g_logPath;
bool g_hide = false;
std::u16string g_eventName, g_pingClass, g_boxTitle = u"Probe Message";
std::u16string g_watchKey, g_watchValue;
UINT g_watchMsg = 0;
HANDLE g_event = nullptr;
FILE* g_log = nullptr;
std::mutex g_logMu;
// Windows counted across all threads; the WM_DESTROY that brings it to 0 ends the program.
LONG volatile g_open = 0;
DWORD g_mainTid = 0;

// Called from every window thread, so the mutex keeps lines whole. Each line is flushed at once
// and can be read while the program still runs or hangs.
void Log(HWND hwnd, const char* what, unsigned long long wp, long long lp) {
  if (!g_log) return;
  WCHAR cls[64] = {0};
  GetClassNameW(hwnd, cls, 64);
  std::lock_guard<std::mutex> lk(g_logMu);
  if (!g_log) return;
  fprintf(g_log, "%s\t%s\t%llu\t%lld\n", Utf16ToUtf8(cls).c_str(), what, wp, lp);
  fflush(g_log);
}

const char* Name(UINT msg) {
  switch (msg) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_TIMER: return "WM_TIMER";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_SETTINGCHANGE: return "WM_SETTINGCHANGE";
    case WM_COMMAND: return "WM_COMMAND";
    case PROBE_ECHO: return "PROBE_ECHO";
    case PROBE_SENDBACK: return "PROBE_SENDBACK";
    case PROBE_SETTIMER: return "PROBE_SETTIMER";
    case PROBE_KILLTIMER: return "PROBE_KILLTIMER";
    case PROBE_POSTN: return "PROBE_POSTN";
    case PROBE_SEQ: return "PROBE_SEQ";
    case PROBE_EVENT: return "PROBE_EVENT";
    case PROBE_WAITEVENT: return "PROBE_WAITEVENT";
    case PROBE_PING: return "PROBE_PING";
    case PROBE_MSGBOX: return "PROBE_MSGBOX";
    case PROBE_HANG: return "PROBE_HANG";
    case PROBE_QUIT: return "PROBE_QUIT";
    default: return nullptr;
  }
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const char* name = Name(msg);
  // Declared outside the if because name may point into it until the message is logged. Message
  // 0x0400, for example, has no name here and is logged as "0x0400".
  char buf[32];
  if (!name) {
    snprintf(buf, sizeof(buf), "0x%04X", msg);
    name = buf;
  }
  // WM_CREATE carries a pointer in lParam, which means nothing in a log, so 0 is written instead.
  if (msg != WM_PAINT) Log(hwnd, name, wp, msg == WM_CREATE ? 0 : lp);
  switch (msg) {
    case WM_PAINT:
      // Without this the window would stay invalid and WM_PAINT would be generated again and
      // again.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_DESTROY:
      // PostQuitMessage reaches only the calling thread's loop. When the last window belonged to
      // another thread, the main thread needs its own WM_QUIT, or main would never return.
      if (InterlockedDecrement(&g_open) == 0) {
        PostQuitMessage(0);
        if (GetCurrentThreadId() != g_mainTid) PostThreadMessageW(g_mainTid, WM_QUIT, 0, 0);
      }
      return 0;
    case PROBE_ECHO:
      return (LRESULT)(wp + (WPARAM)lp);
    case PROBE_SENDBACK:
      // A send nested in a message handler: wp 5 is echoed as 6 by the window in lp, and the
      // sender gets 7.
      return SendMessageW((HWND)lp, PROBE_ECHO, wp, 1) + 1;
    case PROBE_SETTIMER:
      return (LRESULT)SetTimer(hwnd, wp, (UINT)lp, nullptr);
    case PROBE_KILLTIMER:
      return KillTimer(hwnd, wp);
    case PROBE_POSTN:
      // The numbers 0 to wp - 1 let the receiver's log show whether posts arrived complete and in
      // order.
      for (WPARAM i = 0; i < wp; i++) PostMessageW((HWND)lp, PROBE_SEQ, i, 0);
      return 0;
    case PROBE_EVENT:
      return g_event ? EventModify(g_event, (DWORD)wp) : 0;
    case PROBE_WAITEVENT:
      // Blocks this window's thread for up to wp milliseconds, so its posted messages wait too. -1
      // means that no event was named.
      return g_event ? (LRESULT)WaitForSingleObject(g_event, (DWORD)wp) : -1;
    case PROBE_PING: {
      HWND to = lp ? (HWND)lp : FindWindowW(g_pingClass.c_str(), nullptr);
      int bad = 0;
      // The echo of i with 1 must be i + 1; each other answer counts as bad. A missing target is
      // logged as bad even when wp is 0.
      for (WPARAM i = 0; i < wp; i++)
        if (SendMessageW(to, PROBE_ECHO, i, 1) != (LRESULT)(i + 1)) bad++;
      Log(hwnd, bad || !to ? "ping bad" : "ping ok", wp, bad);
      return bad;
    }
    case PROBE_MSGBOX: {
      // Returns only once the box is closed, so a sender waits that long for the answer. For a
      // posted message the log line is the only way to learn it.
      int r = MessageBoxW(hwnd, u"probe box", g_boxTitle.c_str(), (UINT)wp);
      Log(hwnd, "msgbox answer", (unsigned long long)r, 0);
      return r;
    }
    case PROBE_HANG:
      // Never returns: the thread stops dispatching, and nothing falls through to the next case.
      for (;;) Sleep(INFINITE);
    case PROBE_QUIT:
      // Ends the loop of the thread that owns this window; on the main thread wp becomes the exit
      // code.
      PostQuitMessage((int)wp);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeWindow(const WindowSpec& w) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.lpszClassName = w.cls.c_str();
  RegisterClassW(&wc);  // a second window of one class reuses it
  // Counted before creation so that a WM_DESTROY cannot come ahead of its own count; a failed
  // creation takes it back.
  InterlockedIncrement(&g_open);
  HWND h = CreateWindowExW(0, w.cls.c_str(), w.title.c_str(), g_hide ? 0 : WS_VISIBLE, 0, 0, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  if (!h) {
    InterlockedDecrement(&g_open);
    fprintf(stderr, "probe: cannot create window %s\n", Utf16ToUtf8(w.cls).c_str());
  }
  return h;
}

int Loop() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return (int)m.wParam;
}

// The window is created here and not by the starter, because its messages go to the queue of the
// creating thread.
DWORD WINAPI WindowThread(LPVOID p) {
  if (!MakeWindow(*(WindowSpec*)p)) return 1;
  return (DWORD)Loop();
}

// Quotes toggle and are dropped, even inside a word: a"b c" gives one word, ab c. The flag any
// marks a started word, so "" yields an empty word while repeated blanks yield none.
std::vector<std::u16string> Words(const std::u16string& s) {
  std::vector<std::u16string> out;
  std::u16string cur;
  bool quoted = false, any = false;
  for (char16_t c : s) {
    if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if (c == u' ' && !quoted) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

// Reads a[i] to a[i + 3]; the caller has checked that they exist. Base 0 accepts decimal and 0x
// numbers, and LP may be negative.
void PostOrSend(bool send, const std::vector<std::u16string>& a, size_t i) {
  HWND to = FindWindowW(a[i].c_str(), nullptr);
  UINT msg = (UINT)wcstoul(a[i + 1].c_str(), nullptr, 0);
  WPARAM wp = (WPARAM)wcstoul(a[i + 2].c_str(), nullptr, 0);
  LPARAM lp = (LPARAM)wcstol(a[i + 3].c_str(), nullptr, 0);
  if (!to) {
    fprintf(stderr, "probe: no window of class %s\n", Utf16ToUtf8(a[i]).c_str());
    return;
  }
  if (send)
    printf("%lld\n", (long long)SendMessageW(to, msg, wp, lp));
  else
    PostMessageW(to, msg, wp, lp);
}

}  // namespace

int main() {
  g_mainTid = GetCurrentThreadId();
  std::vector<std::u16string> a = Words(GetCommandLineW());
  bool acted = false;
  for (size_t i = 0; i < a.size(); i++) {
    const std::u16string& o = a[i];
    // True when n words follow the option. One with too few falls through to the unknown-option
    // message, and its words are then read as options themselves.
    auto more = [&](size_t n) { return i + n < a.size(); };
    if (o == u"-window" && more(2)) {
      g_windows.push_back({a[i + 1], a[i + 2]});
      i += 2;
    } else if (o == u"-log" && more(1)) {
      g_logPath = Utf16ToUtf8(a[++i]);
    } else if (o == u"-hide") {
      g_hide = true;
    } else if (o == u"-event" && more(1)) {
      g_eventName = a[++i];
    } else if (o == u"-ping" && more(1)) {
      g_pingClass = a[++i];
    } else if (o == u"-boxtitle" && more(1)) {
      g_boxTitle = a[++i];
    } else if (o == u"-watch" && more(3)) {
      g_watchKey = a[i + 1];
      g_watchValue = a[i + 2];
      g_watchMsg = (UINT)wcstoul(a[i + 3].c_str(), nullptr, 0);
      i += 3;
    } else if ((o == u"-post" || o == u"-send") && more(4)) {
      // Runs at once, in command-line order, before this program has made its own windows, so the
      // target must already exist.
      PostOrSend(o == u"-send", a, i + 1);
      i += 4;
      acted = true;
    } else {
      fprintf(stderr, "probe: unknown option %s\n", Utf16ToUtf8(o).c_str());
    }
  }
  if (!g_logPath.empty()) {
    std::string path = g_logPath;
    const char* root = getenv("PHONESIM_ROOT");
    if (path[0] != '/' && root) path = std::string(root) + "/" + path;
    // Opened for appending, so the lines of earlier runs stay.
    g_log = fopen(path.c_str(), "a");
  }
  // A manual-reset event that starts unsignalled. It must exist before the first window does,
  // since the handlers use it without a lock.
  if (!g_eventName.empty()) g_event = CreateEventW(nullptr, TRUE, FALSE, g_eventName.c_str());
  if (g_windows.empty()) {
    if (acted) return 0;
    g_windows.push_back({u"Probe", u"Probe"});
  }
  // The first window is left to the main thread below. Closing the handle does not stop the
  // thread.
  for (size_t i = 1; i < g_windows.size(); i++) {
    HANDLE t = CreateThread(nullptr, 0, WindowThread, &g_windows[i], 0, nullptr);
    if (t) CloseHandle(t);
  }
  HWND first = MakeWindow(g_windows[0]);
  if (!first) return 1;
  HREGNOTIFY watch = nullptr;
  // Needs the first window as its target, so it comes after creation. MSG 0 means no watch; the
  // result code is logged in the lParam column.
  if (g_watchMsg) {
    HRESULT hr = RegistryNotifyWindow(HKEY_CURRENT_USER, g_watchKey.c_str(), g_watchValue.c_str(), first,
                                      g_watchMsg, 0, nullptr, &watch);
    Log(first, SUCCEEDED(hr) ? "watch ok" : "watch failed", 0, hr);
  }
  int code = Loop();
  if (watch) RegistryCloseNotification(watch);
  if (g_log) fclose(g_log);
  return code;
}
