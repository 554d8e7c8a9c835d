// SettingsWndProc and its message table. Runs on the window thread; changes the window
// state of window_globals.h (screen, pressed flags, status icons, orientation).
#include "settings_wndproc.h"

#include "password_pad.h"
#include "sleep_timer_page.h"
#include "status_bar.h"
#include "theme_jobs.h"
#include "theme_page.h"
#include "main_menu.h"
#include "option_input.h"
#include "list_scroll.h"
#include "page_build.h"
#include "settings_input.h"
#include "settings_link.h"
#include "settings_main.h"
#include "settings_timers.h"
#include "status_icons.h"
#include "value_choosers.h"

using namespace SettingsTimer;

void OnSettingChange() {
  BYTE angle = (BYTE)GetScreenAngle();
  if (angle == ScreenAngle) return;
  ScreenAngle = angle;
  StartAngle = CurAngle = angle;
  SetOrientation(Display, DisplayOpenMode == GdiMode ? 0 : angle);
  LayoutSettings();
  sysWidth = ScreenWidth;
  sysHeight = ScreenHeight;
  if (!BuildMainMenu()) {
    ExitSettings();
    return;
  }
  int built = 1;
  switch (SettingsScreen) {
    case PageScreen:
      built = CurrentPage == kAboutPage ? BuildAboutPage() : BuildOptionPage(CurrentPage);
      break;
    case PasswordScreen:
      // A pad open at the turn closes without finishing.
      UnloadPwGfx();
      SettingsScreen = PageScreen;
      built = BuildOptionPage(CurrentPage);
      break;
    case SleepTimerScreen:
      UnloadTimerGfx();
      SettingsScreen = PageScreen;
      built = BuildOptionPage(CurrentPage);
      break;
    case ThemeScreen:
      LoadThemeGfx();
      break;
  }
  if (!built) {
    ExitSettings();
    return;
  }
  ScrollOffset = 0;
  UnHideTaskBar();
  SetTimer(SettingsWnd, HIDE_TASKBAR_TIMER, 500, nullptr);
}

bool HandleSettingsMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const BYTE w = (BYTE)(wParam & 0xFF);
  switch (msg) {
    case WM_UpdateBattery:
      SetBatteryStatus(w, (BYTE)(lParam & 0xFF));
      break;
    case WM_CHANGE_SN_PHONESIGNALSTRENGTH:
      SetSignal(w);
      break;
    case WM_CHANGE_SN_PHONEOPERATORNAME:
      RefreshOperator();
      break;
    case WM_CHANGE_SN_PHONERINGER:
      ReadRingerMode();
      break;
    case WM_CHANGE_SN_BLUETOOTH:
      StatusIcons[1] = wParam & 1 ? 4 : 0;
      break;
    case WM_CHANGE_SN_WIFI:
      StatusIcons[2] = wParam & 2 ? 5 : 0;
      break;
    case WM_CHANGE_BT_HEADPHONE:
      StatusIcons[3] = wParam ? 8 : 0;
      break;
    case WM_CHANGE_LOCKSOUND:
      RefreshLockSoundRow();
      return true;
    case WM_CHANGE_UNLOCKSOUND:
      RefreshUnlockSoundRow();
      return true;
    case WM_CHANGE_WALLPAPER:
      RefreshWallpaperRow();
      RefreshGifRows();
      return true;
    case WM_CHANGE_WALLPAPERL:
      RefreshWallpaperLRow();
      RefreshGifRows();
      return true;
    case WM_CHANGE_CONNECTIONSCOUNT:
      StatusIcons[4] = wParam ? 7 : 0;
      RefreshOperator();
      break;
    case WM_CHANGE_BT_MSHEADPHONE:
      StatusIcons[3] = wParam & 0x10 ? 8 : 0;
      if (wParam & 0x04) StatusIcons[3] = 9;
      break;
    case WM_CHANGE_CELLSYSTEMCONNECTED:
      CellDataType = w;
      RefreshOperator();
      break;
    case WM_CHANGE_HEADPHONE:
      StatusIcons[3] = wParam ? 6 : 0;
      break;
    case WM_LoadTheme:
      BeginLoadTheme();
      return true;
    default:
      return false;
  }
  // The states the agent forwards: the status row is drawn again from the next frame on.
  DebugLog(u"State 0x%0X %d %d", msg, (int)wParam, (int)lParam);
  RequestRedraw();
  return true;
}

static void OnActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  DebugLog(u"WM_ACTIVATE %d 0x%0X S=%d", (int)wParam, (unsigned)lParam, (int)SettingsScreen);
  if (!Started) return;
  if (LOWORD(wParam) != WA_INACTIVE) {
    SHFullScreen(hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
    SetTimer(hwnd, HIDE_TASKBAR_TIMER, 100, nullptr);
    return;
  }
  // Whoever takes the front owns the task bar: a hide still pending must not move it.
  KillTimer(hwnd, HIDE_TASKBAR_TIMER);
  if (!ChooserLaunched) {
    UnHideTaskBar();
    SHFullScreen(hwnd, SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON);
  }
}

static void OnSetFocus(HWND hwnd, WPARAM wParam) {
  DebugLog(u"WM_SETFOCUS %d", (int)wParam);
  if (!Started) return;
  RequestRedraw();
  ChooserLaunched = 0;
  ResumeDisplay(Display);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  SetAllTimer();
  UpdateClockText();
}

static void OnKeyDown(UINT vk) {
  RotateArrowKey(&vk);
  // The pad's keys are the PIN's digits: they are never written to the log.
  if (SettingsScreen != PasswordScreen) DebugLog(u"WM_KEYDOWN %0X", vk);
  if (vk == VK_F4 || vk == VK_F3 || vk == VK_LWIN) {
    // A theme being put in place is never left half done by a key.
    if (!ThemeLoadRunning()) ExitSettings();
    return;
  }
  if (SettingsScreen == MenuScreen || SettingsScreen == PageScreen) {
    if (vk == VK_UP || vk == VK_DOWN) KeyScrollDown(vk);
  } else if (SettingsScreen == PasswordScreen) {
    PwKeyDown(vk);
  }
}

static void OnKeyUp(UINT vk) {
  RotateArrowKey(&vk);
  if (SettingsScreen == PasswordScreen) PwReleasedKey(vk);
  else if (KeyScroll) KeyScrollUp();
}

static void OnPenDown(LPARAM lParam, WPARAM wParam) {
  int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
  RotatePoint(&x, &y);
  // A touch on the pad would tell which digit was typed.
  if (SettingsScreen != PasswordScreen) DebugLog(u"x=%d, y=%d, wParam=%d", x, y, (int)wParam);
  PressedRow = kNoRow;
  HitTestDown(x, y);
}

static void OnPenUp(HWND hwnd, LPARAM lParam) {
  int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
  // The pad compares the release with the cell its pen-down armed: both in one system.
  RotatePoint(&x, &y);
  if (SettingsScreen == PasswordScreen) {
    PwReleased(x, y);
    return;
  }
  FlingDecision();
  if (SettingsScreen == MenuScreen) {
    OnMenuTap(x, y);
    PressedRow = kNoRow;
    PenIsDown = 0;
    for (BYTE& pressed : BottomPressed) pressed = 0;
    return;
  }
  if (!SpinnerChanged) OnOptionTap(x, y);
  if (PressedRow != kNoRow && ChooserLaunched) SetTimer(hwnd, HIGHLIGHT_TIMER, 1000, nullptr);
  else PressedRow = kNoRow;
  PenIsDown = 0;
  for (BYTE& pressed : BottomPressed) pressed = 0;
  ClearPressedRows();
  TouchDownX = x;
  TouchDownY = y;
}

// Input once the program is closing would act on a window that is going away.
static bool IsInput(UINT msg) {
  return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE ||
         msg == WM_LBUTTONUP;
}

LRESULT CALLBACK SettingsWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    ValidateRect(hwnd, nullptr);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  // After the teardown the window only waits for the process to end.
  if (ExitStarted || (Closing && IsInput(msg))) return msg == WM_CLOSE ? 0 : DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      SettingsWnd = hwnd;
      RegisterMediaNotify();
      return 0;
    case WM_DESTROY:
    case WM_CLOSE:
      ExitSettings();
      return 0;
    case WM_ACTIVATE:
      OnActivate(hwnd, wParam, lParam);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(hwnd, wParam);
      return 0;
    case WM_KILLFOCUS:
      DebugLog(u"WM_KILLFOCUS");
      SuspendDisplay(Display);
      KillAllTimer();
      return 0;
    case WM_SETTINGCHANGE:
      OnSettingChange();
      return 0;
    case WM_KEYDOWN:
      OnKeyDown((UINT)wParam);
      return 0;
    case WM_KEYUP:
      OnKeyUp((UINT)wParam);
      return 0;
    case WM_TIMER:
      OnSettingsTimer((UINT_PTR)wParam);
      return 0;
    case WM_LBUTTONDOWN:
      OnPenDown(lParam, wParam);
      return 0;
    case WM_MOUSEMOVE:
      if (PenIsDown) {
        int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
        RotatePoint(&x, &y);
        DragStep(x, y);
      }
      return 0;
    case WM_LBUTTONUP:
      OnPenUp(hwnd, lParam);
      return 0;
  }
  if (HandleSettingsMessage(msg, wParam, lParam)) return 0;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
