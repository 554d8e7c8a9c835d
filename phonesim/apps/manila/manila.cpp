// manila.exe: the device maker's home screen of the simulated phone, a full-screen window
// of class "Manila" over the shell's desktop that paints its own home screen while it is
// in front. Such a home screen goes away and comes back as a new window (the phone
// restarts it): WM_MANILA_RESTART, which `phonesim ctl shell restart-home` posts, destroys
// the window and makes a new one, which takes the front. WM_CLOSE ends the program.
#include "manila.h"

#include "../app_screen.h"
#include "ce.h"

namespace {

HWND HomeWnd = nullptr;  // the current home-screen window

void Paint(HWND hwnd) {
  if (GetForegroundWindow() != hwnd) return;
  app::Screen s;
  if (!app::OpenScreen(s)) return;
  app::Fill(s, 0, 0, s.width, s.height, 0x203820);
  int bar = app::Scaled(26), tile = s.width / 3;
  app::Fill(s, 0, 0, s.width, bar, 0x000000);
  app::Fill(s, tile, bar + tile / 2, 2 * tile, bar + tile * 3 / 2, 0xE0E0E0);  // the clock face
}

HWND MakeHomeWindow();

LRESULT CALLBACK HomeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) Paint(hwnd);
      return 0;
    case WM_MANILA_RESTART:
      app::LogEvent("manila restarting");
      DestroyWindow(hwnd);
      HomeWnd = MakeHomeWindow();
      if (!HomeWnd) PostQuitMessage(1);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeHomeWindow() {
  HWND w = CreateWindowExW(0, kManilaClass, u"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!w) return nullptr;
  ShowWindow(w, SW_SHOW);
  SetForegroundWindow(w);
  char line[64];
  snprintf(line, sizeof line, "manila window 0x%llX", (unsigned long long)(uintptr_t)w);
  app::LogEvent(line);
  return w;
}

}  // namespace

int main() {
  if (FindWindowW(kManilaClass, nullptr)) return 0;  // one home screen
  WNDCLASSW wc{};
  wc.lpfnWndProc = HomeProc;
  wc.lpszClassName = kManilaClass;
  if (!RegisterClassW(&wc)) return 1;
  HomeWnd = MakeHomeWindow();
  if (!HomeWnd) return 1;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
