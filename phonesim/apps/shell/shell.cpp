// The phone's shell: the desktop (the home screen that GetDesktopWindow returns), the
// task bar "HHTaskBar" along the top and the soft-key bar "menu_worker" along the bottom.
// phonesim starts it at boot. While the desktop is in front it paints the home screen
// into the frame buffer: the time in the task bar and a labelled tile for each program
// installed on the device, which a tap starts.
#include <vector>

#include "ce.h"
#include "notify_window.h"

namespace {

// The shell's globals.
HWND DesktopWnd = nullptr;
HWND TaskBarWnd = nullptr;
HWND MenuWorkerWnd = nullptr;
int PressedTile = -1;      // the tile under the last pen-down, -1 none
WORD PaintedMinute = 0xFFFF;  // the minute and the tiles the screen shows now
unsigned PaintedTiles = 0;
constexpr UINT_PTR kClockTimer = 1;

// The programs the home screen offers, each shown when its executable is installed.
struct Program {
  const WCHAR* label;
  const WCHAR* path;
  const WCHAR* runningClass;  // a program that must not run twice: its window, when it runs
  BYTE r, g, b;
};
const Program kPrograms[] = {
    {u"Tovi Settings", u"\\Program Files\\Tovi\\ToviSettings.exe", nullptr, 224, 64, 64},
    {u"Pictures", u"\\Program Files\\Tovi\\tovic.exe", nullptr, 64, 192, 64},
    {u"Phone", u"\\Windows\\phone.exe", u"MSCprog", 96, 160, 240},
};
constexpr int kProgramCount = (int)(sizeof(kPrograms) / sizeof(kPrograms[0]));

int Scaled(int n) {
  HDC dc = GetDC(nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi >= 192 ? n * 2 : n;
}

int CurrentOrientation() {
  DEVMODEW dm{};
  dm.dmSize = 192;
  dm.dmFields = DM_DISPLAYORIENTATION;
  if (ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL) return 0;
  return (int)(dm.dmDisplayOrientation & 0xFF);
}

bool Installed(const Program& p) { return GetFileAttributesW(p.path) != INVALID_FILE_ATTRIBUTES; }

// The installed programs as bits (bit i: kPrograms[i]).
unsigned InstalledTiles() {
  unsigned bits = 0;
  for (int i = 0; i < kProgramCount; i++)
    if (Installed(kPrograms[i])) bits |= 1u << i;
  return bits;
}

// Where the tiles stand on a screen of sw: three a row below the task bar, each a square
// with its label under it. The n-th installed program takes the n-th place.
struct TileLayout {
  int bar, gap, side, labelHeight;
};

TileLayout Layout(int sw) {
  TileLayout t;
  t.bar = Scaled(26);
  t.gap = Scaled(12);
  t.side = (sw - 4 * t.gap) / 3;
  t.labelHeight = Scaled(18);
  return t;
}

RECT TileRect(const TileLayout& t, int place) {
  int col = place % 3, row = place / 3;
  int x = t.gap + col * (t.side + t.gap);
  int y = t.bar + t.gap + row * (t.side + t.labelHeight + t.gap);
  return RECT{x, y, x + t.side, y + t.side + t.labelHeight};
}

// The program whose tile holds the point, -1 for none.
int TileAt(int x, int y) {
  TileLayout t = Layout(GetSystemMetrics(SM_CXSCREEN));
  unsigned tiles = InstalledTiles();
  int place = 0;
  for (int i = 0; i < kProgramCount; i++) {
    if (!(tiles & 1u << i)) continue;
    RECT r = TileRect(t, place++);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

HFONT MakeFont(int height, int weight) {
  LOGFONTW lf{};
  lf.lfHeight = -height;
  lf.lfWeight = weight;
  wcscpy_s(lf.lfFaceName, LF_FACESIZE, u"Tahoma");
  return CreateFontIndirectW(&lf);
}

// The home screen in a 32-bit picture of the screen in its current orientation.
void ComposeHomeScreen(HDC dc, int sw, int sh, const SYSTEMTIME& now, unsigned tiles) {
  TileLayout t = Layout(sw);
  Fill(dc, RECT{0, 0, sw, sh}, RGB(16, 48, 96));                 // wallpaper
  Fill(dc, RECT{0, 0, sw, t.bar}, RGB(0, 0, 0));                 // task bar
  Fill(dc, RECT{0, sh - t.bar, sw, sh}, RGB(64, 64, 64));        // soft-key bar
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  HFONT clockFont = MakeFont(Scaled(14), FW_NORMAL);
  HGDIOBJ old = SelectObject(dc, clockFont);
  WCHAR clock[16];
  swprintf(clock, 16, u"%d:%02d", (int)now.wHour, (int)now.wMinute);
  RECT clockRect{0, 0, sw - Scaled(6), t.bar};
  DrawTextW(dc, clock, -1, &clockRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  HFONT labelFont = MakeFont(Scaled(12), FW_NORMAL);
  SelectObject(dc, labelFont);
  int place = 0;
  for (int i = 0; i < kProgramCount; i++) {
    if (!(tiles & 1u << i)) continue;
    const Program& p = kPrograms[i];
    RECT r = TileRect(t, place++);
    Fill(dc, RECT{r.left, r.top, r.right, r.top + t.side}, RGB(p.r, p.g, p.b));
    RECT label{r.left - t.gap / 2, r.top + t.side, r.right + t.gap / 2, r.bottom};
    DrawTextW(dc, p.label, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
  DeleteObject(clockFont);
  DeleteObject(labelFont);
}

uint16_t Colour(bool rgb555, uint32_t rgb) {
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  if (rgb555) return (uint16_t)((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  return (uint16_t)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Copies the picture (sw x sh of the current orientation) onto the panel.
void Present(const RawFrameBufferInfo& fb, int orientation, const uint32_t* picture, int sw, int sh) {
  int W = fb.cxPixels, H = fb.cyPixels;
  bool rgb555 = fb.wFormat == FORMAT_555;
  uint8_t* base = static_cast<uint8_t*>(fb.pFramePointer);
  for (int y = 0; y < sh; y++) {
    for (int x = 0; x < sw; x++) {
      int px = x, py = y;
      if (orientation == 1) { px = y; py = H - 1 - x; }
      else if (orientation == 2) { px = W - 1 - x; py = H - 1 - y; }
      else if (orientation == 4) { px = W - 1 - y; py = x; }
      if (px < 0 || py < 0 || px >= W || py >= H) continue;
      *reinterpret_cast<uint16_t*>(base + py * fb.cyStride + px * fb.cxStride) = Colour(rgb555, picture[y * sw + x]);
    }
  }
}

void PaintHomeScreen() {
  RawFrameBufferInfo fb{};
  HDC screen = GetDC(nullptr);
  int ok = ExtEscape(screen, GETRAWFRAMEBUFFER, 0, nullptr, sizeof fb, reinterpret_cast<LPSTR>(&fb));
  ReleaseDC(nullptr, screen);
  if (ok <= 0 || !fb.pFramePointer) return;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = sw;
  info.bmiHeader.biHeight = -sh;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP picture = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (picture && bits) {
    HGDIOBJ old = SelectObject(dc, picture);
    SYSTEMTIME now;
    GetLocalTime(&now);
    PaintedMinute = now.wMinute;
    PaintedTiles = InstalledTiles();
    ComposeHomeScreen(dc, sw, sh, now, PaintedTiles);
    Present(fb, CurrentOrientation(), static_cast<const uint32_t*>(bits), sw, sh);
    SelectObject(dc, old);
  }
  if (picture) DeleteObject(picture);
  if (dc) DeleteDC(dc);
}

// The clock's minute or the installed programs changed while the home screen is up.
void RefreshIfChanged() {
  if (GetForegroundWindow() != DesktopWnd) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  if (now.wMinute != PaintedMinute || InstalledTiles() != PaintedTiles) PaintHomeScreen();
}

void StartProgram(const Program& p) {
  if (p.runningClass && FindWindowW(p.runningClass, nullptr)) return;
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof(info);
  info.lpFile = p.path;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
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
    case WM_TIMER:
      if (wParam == kClockTimer) RefreshIfChanged();
      return 0;
    case WM_LBUTTONDOWN:
      PressedTile = TileAt((short)LOWORD(lParam), (short)HIWORD(lParam));
      return 0;
    case WM_LBUTTONUP: {
      int tile = TileAt((short)LOWORD(lParam), (short)HIWORD(lParam));
      if (tile >= 0 && tile == PressedTile) StartProgram(kPrograms[tile]);
      PressedTile = -1;
      return 0;
    }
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
  // Programs the device started before the shell keep the front.
  HWND front = GetForegroundWindow();
  DesktopWnd = CreateWindowExW(0, u"DesktopExplorerWindow", u"Desktop", WS_POPUP, 0, 0, sw, sh, nullptr, nullptr,
                               nullptr, nullptr);
  TaskBarWnd = CreateWindowExW(WS_EX_TOPMOST, u"HHTaskBar", u"", WS_POPUP, 0, 0, sw, bar, nullptr, nullptr, nullptr,
                               nullptr);
  MenuWorkerWnd = CreateWindowExW(WS_EX_TOPMOST, u"menu_worker", u"", WS_POPUP, 0, sh - bar, sw, bar, nullptr,
                                  nullptr, nullptr, nullptr);
  if (!DesktopWnd || !TaskBarWnd || !MenuWorkerWnd) return 1;
  CreateNotifyWindow();
  // The bars show without taking the front, and the desktop comes to the front last and
  // once: `phonesim start` returns when it is there, so nothing of the shell's start-up
  // can take the front from a program after that.
  ShowWindow(TaskBarWnd, SW_SHOWNA);
  ShowWindow(MenuWorkerWnd, SW_SHOWNA);
  if (!front) {
    ShowWindow(DesktopWnd, SW_SHOW);
    PaintHomeScreen();
  } else {
    ShowWindow(DesktopWnd, SW_SHOWNA);
  }
  SetTimer(DesktopWnd, kClockTimer, 1000, nullptr);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
