// The shell's notification window, class and title "WinCENotify", never shown. WM_COMMAND
// 0x200B (lParam 0xF000) closes the bubble on the screen: the daemon takes the newest
// notification away (a reminder's goes with its reminder). The shell's thread; no globals.
#include <vector>

#include "ce.h"
#include "mapi/messages_wire.h"
#include "notify_window.h"

namespace {

constexpr WPARAM kDismissBubble = 0x200B;

LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kDismissBubble) {
        std::vector<uint8_t> reply;
        wire::Call(wire::OpShellBubbleDismiss, wire::Writer(), reply);
      }
      return 0;
    case WM_CLOSE:
      return 0;  // the shell's own window stays
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CreateNotifyWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = NotifyProc;
  wc.lpszClassName = u"WinCENotify";
  if (!RegisterClassW(&wc)) return false;
  return CreateWindowExW(0, u"WinCENotify", u"WinCENotify", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                         nullptr) != nullptr;
}
