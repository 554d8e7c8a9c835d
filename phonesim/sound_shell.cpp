// The shell's full-screen state per window (SHFullScreen), and `phonesim ctl shell`, which
// also restarts the home screen ("Manila", apps/manila).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "apps/manila/manila.h"
#include "ceshell.h"
#include "display/hw_ops.h"
#include "server.h"

namespace sim {

namespace {

// Works in two processes. In the daemon, OnFullScreen updates three hidden flags for a window and
// OnList sends the whole table; in the ctl process, CtlShell asks for that table over the wire and
// prints it, so it never touches the map directly. The restart-home word takes another path:
// RestartHome works with window messages and waits for a new window to show up.
struct FullScreen {
  bool taskBarHidden = false, sipHidden = false, startHidden = false;
};

std::map<uint64_t, FullScreen> windows;  // daemon loop thread only

void OnFullScreen(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint64_t hwnd = req.u64();
  uint32_t state = req.u32();
  // Refused before the lookup below, which would otherwise add an entry for window 0.
  if (req.failed() || !hwnd) {
    reply.u32(ERROR_INVALID_WINDOW_HANDLE);
    return;
  }
  // A window seen for the first time starts with everything shown.
  FullScreen& f = windows[hwnd];
  // Bits that are not set leave their flag as it was, so hiding the SIP button later keeps a
  // hidden taskbar hidden. When both bits of a pair are set, show wins because it is tested last.
  if (state & SHFS_HIDETASKBAR) f.taskBarHidden = true;
  if (state & SHFS_SHOWTASKBAR) f.taskBarHidden = false;
  if (state & SHFS_HIDESIPBUTTON) f.sipHidden = true;
  if (state & SHFS_SHOWSIPBUTTON) f.sipHidden = false;
  if (state & SHFS_HIDESTARTICON) f.startHidden = true;
  if (state & SHFS_SHOWSTARTICON) f.startHidden = false;
  LogEvent("shell fullscreen 0x%llX state=0x%X: taskbar %s, sip %s, start %s (pid %u)", (unsigned long long)hwnd, state,
           f.taskBarHidden ? "hidden" : "shown", f.sipHidden ? "hidden" : "shown", f.startHidden ? "hidden" : "shown",
           ClientPid(from));
  reply.u32(0);
}

void OnList(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  reply.u32((uint32_t)windows.size());
  // CtlShell reads this same layout: the count, then a handle and three bytes per window.
  for (auto& [hwnd, f] : windows) reply.u64(hwnd).u8(f.taskBarHidden).u8(f.sipHidden).u8(f.startHidden);
}

// Used by both the daemon's registration and the ctl call, which must agree on it.
constexpr wire::Op OpShellList = wire::Op(0x0908);

void Init(const std::string&) {
  windows.clear();
  using enum Field;
  RegisterOp(wire::OpShellFullScreen, OnFullScreen, {U64, U32});
  RegisterOp(OpShellList, OnList, {});
}

Module shellModule("shell", Init);

// A new home-screen window of "Manila": the old one destroyed and a new one made, or the
// home screen started when it does not run. Prints the new window; returns once it is
// there.
int RestartHome() {
  HWND old = FindWindowW(kManilaClass, nullptr);
  // Posting does not wait for the window to act, hence the polling below.
  if (old) PostMessageW(old, WM_MANILA_RESTART, 0, 0);
  else if (!CtlSpawn("shell", Utf16ToUtf8(kManilaPath), {}, SW_SHOWNORMAL)) return 1;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    HWND now = FindWindowW(kManilaClass, nullptr);
    // The old window can still be found until it is destroyed, so its handle does not count. With
    // no old window, any one found is new.
    if (now && now != old) {
      printf("0x%llX\n", (unsigned long long)(uintptr_t)now);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fprintf(stderr, "shell: no new home screen came\n");
  return 1;
}

int CtlShell(int argc, char** argv) {
  if (argc == 2 && !strcmp(argv[1], "restart-home")) return RestartHome();
  if (argc != 1) {
    fprintf(stderr, "usage: shell [restart-home]\n");
    return 2;
  }
  std::vector<uint8_t> reply;
  if (!wire::Call(OpShellList, wire::Writer(), reply)) {
    fprintf(stderr, "shell: no device\n");
    return 1;
  }
  wire::Reader r(reply);
  uint32_t n = r.u32();
  // A reply cut short ends the loop instead of running on to a count it cannot fill.
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    uint64_t hwnd = r.u64();
    int t = r.u8(), s = r.u8(), st = r.u8();
    printf("0x%llX taskbar=%s sip=%s start=%s\n", (unsigned long long)hwnd, t ? "hidden" : "shown",
           s ? "hidden" : "shown", st ? "hidden" : "shown");
  }
  return 0;
}

CtlCommand shellVerb("shell", "shell   (SHFullScreen state per window) | shell restart-home", CtlShell);

}  // namespace

}  // namespace sim
