// The phone's shell: the desktop (the home screen that GetDesktopWindow returns), the
// task bar "HHTaskBar" along the top and the soft-key bar "menu_worker" along the bottom.
// phonesim starts it at boot. The desktop paints a plain home screen into the frame
// buffer whenever it comes to the front, so a screenshot of a device with nothing else
// in front shows something recognisable.
#include <vector>

#include "ce.h"

namespace {

// The shell's globals.
HWND DesktopWnd = nullptr;
HWND TaskBarWnd = nullptr;
HWND MenuWorkerWnd = nullptr;

int Scaled(int n) {
  HDC dc = GetDC(nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi >= 192 ? n * 2 : n;
}

uint16_t Colour(bool rgb555, int r, int g, int b) {
  if (rgb555) return (uint16_t)((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  return (uint16_t)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Fills a rectangle given in screen coordinates of the current orientation.
void FillScreenRect(const RawFrameBufferInfo& fb, int orientation, int x1, int y1, int x2, int y2, uint16_t c) {
  int W = fb.cxPixels, H = fb.cyPixels;
  uint8_t* base = static_cast<uint8_t*>(fb.pFramePointer);
  for (int y = y1; y < y2; y++) {
    for (int x = x1; x < x2; x++) {
      int px = x, py = y;
      if (orientation == 1) { px = y; py = H - 1 - x; }
      else if (orientation == 2) { px = W - 1 - x; py = H - 1 - y; }
      else if (orientation == 4) { px = W - 1 - y; py = x; }
      if (px < 0 || py < 0 || px >= W || py >= H) continue;
      *reinterpret_cast<uint16_t*>(base + py * fb.cyStride + px * fb.cxStride) = c;
    }
  }
}

int CurrentOrientation() {
  DEVMODEW dm{};
  dm.dmSize = 192;
  dm.dmFields = DM_DISPLAYORIENTATION;
  if (ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL) return 0;
  return (int)(dm.dmDisplayOrientation & 0xFF);
}

void PaintHomeScreen() {
  RawFrameBufferInfo fb{};
  HDC dc = GetDC(nullptr);
  int ok = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof fb, reinterpret_cast<LPSTR>(&fb));
  ReleaseDC(nullptr, dc);
  if (ok <= 0 || !fb.pFramePointer) return;
  bool rgb555 = fb.wFormat == FORMAT_555;
  int o = CurrentOrientation();
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int bar = Scaled(26);
  FillScreenRect(fb, o, 0, 0, sw, sh, Colour(rgb555, 16, 48, 96));               // wallpaper
  FillScreenRect(fb, o, 0, 0, sw, bar, Colour(rgb555, 0, 0, 0));                 // task bar
  FillScreenRect(fb, o, sw - Scaled(40), Scaled(6), sw - Scaled(6), bar - Scaled(6),
                 Colour(rgb555, 255, 255, 255));                                  // its clock
  FillScreenRect(fb, o, 0, sh - bar, sw, sh, Colour(rgb555, 64, 64, 64));        // soft-key bar
  int gap = Scaled(12), icon = (sw - 5 * gap) / 4;
  const int colours[4][3] = {{224, 64, 64}, {64, 192, 64}, {240, 200, 40}, {96, 160, 240}};
  for (int i = 0; i < 4; i++) {
    int x = gap + i * (icon + gap);
    FillScreenRect(fb, o, x, bar + gap, x + icon, bar + gap + icon,
                   Colour(rgb555, colours[i][0], colours[i][1], colours[i][2]));
  }
}

void LayOut() {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int bar = Scaled(26);
  MoveWindow(DesktopWnd, 0, 0, sw, sh, FALSE);
  // The agent moves these two off the screen while the lock screen is up; only put
  // them back where they belong when they are on it.
  RECT r;
  if (GetWindowRect(TaskBarWnd, &r) && r.left != -1 && r.top != -1) MoveWindow(TaskBarWnd, 0, 0, sw, bar, FALSE);
  if (GetWindowRect(MenuWorkerWnd, &r) && r.left != -1 && r.top != -1)
    MoveWindow(MenuWorkerWnd, 0, sh - bar, sw, bar, FALSE);
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) PaintHomeScreen();
      return 0;
    case WM_SETTINGCHANGE:
      if (wParam == SETTINGCHANGE_RESET) {
        LayOut();
        if (GetForegroundWindow() == hwnd) PaintHomeScreen();
      }
      return 0;
    case WM_CLOSE:
      return 0;  // the desktop is not closed by programs
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_HOTKEY:
      return 0;  // hardware-key shortcuts of the task bar: nothing to run on this phone
    case WM_CLOSE:
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Register(LPCWSTR cls, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  return RegisterClassW(&wc) != 0;
}

}  // namespace

int main() {
  if (!Register(u"DesktopExplorerWindow", DesktopProc) || !Register(u"HHTaskBar", BarProc) ||
      !Register(u"menu_worker", BarProc))
    return 1;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int bar = Scaled(26);
  DesktopWnd = CreateWindowExW(0, u"DesktopExplorerWindow", u"Desktop", WS_VISIBLE | WS_POPUP, 0, 0, sw, sh,
                               nullptr, nullptr, nullptr, nullptr);
  TaskBarWnd = CreateWindowExW(WS_EX_TOPMOST, u"HHTaskBar", u"", WS_VISIBLE | WS_POPUP, 0, 0, sw, bar, nullptr,
                               nullptr, nullptr, nullptr);
  MenuWorkerWnd = CreateWindowExW(WS_EX_TOPMOST, u"menu_worker", u"", WS_VISIBLE | WS_POPUP, 0, sh - bar, sw, bar,
                                  nullptr, nullptr, nullptr, nullptr);
  if (!DesktopWnd || !TaskBarWnd || !MenuWorkerWnd) return 1;
  // Programs the device started before the shell keep the front.
  HWND front = GetForegroundWindow();
  if (!front || front == DesktopWnd || front == TaskBarWnd || front == MenuWorkerWnd) {
    SetForegroundWindow(DesktopWnd);
    PaintHomeScreen();
  }
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
