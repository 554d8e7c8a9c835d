// The settings window's timers, the task bar and the frame. Runs on the window thread;
// StartKeepAwake also runs on the theme workers' threads (SetTimer on the window is
// allowed from any thread of the process). Changes PressedRow, SpinnerChanged,
// ThemePopupType, ThemeProgress and the task bar's remembered place.
#include "settings_timers.h"

#include <algorithm>

#include "page_transitions.h"
#include "password_pad.h"
#include "sleep_timer_page.h"
#include "status_bar.h"
#include "theme_jobs.h"
#include "theme_page.h"
#include "main_menu.h"
#include "option_input.h"
#include "list_scroll.h"
#include "page_draw.h"
#include "settings_globals.h"
#include "settings_link.h"
#include "settings_main.h"
#include "bottom_bar.h"
#include "value_choosers.h"

using namespace SettingsTimer;

void SetAllTimer() {
  SetTimer(SettingsWnd, SCREEN_TIMER, 66, nullptr);
  SetTimer(SettingsWnd, CLOCK_TIMER, 1000, nullptr);
  DebugLog(u"SetAllTimer");
}

void KillAllTimer() {
  KillTimer(SettingsWnd, SCREEN_TIMER);
  KillTimer(SettingsWnd, CLOCK_TIMER);
  DebugLog(u"KillAllTimer");
}

void HideTaskBar() {
  if (TaskBarHidden) return;
  HWND bar = FindWindowW(u"HHTaskBar", nullptr);
  RECT r;
  if (!bar || !GetWindowRect(bar, &r)) return;
  // Already off the screen (the agent moves it too): nothing to remember or move.
  if (r.left == -1 && r.top == -1) return;
  TaskBarRect = r;
  TaskBarHidden = 1;
  MoveWindow(bar, -1, -1, 0, 0, FALSE);
  DebugLog(u"Hide TaskBar");
}

void UnHideTaskBar() {
  // Only a bar this program moved goes back, to where it was.
  if (!TaskBarHidden) return;
  TaskBarHidden = 0;
  HWND bar = FindWindowW(u"HHTaskBar", nullptr);
  if (!bar) return;
  MoveWindow(bar, TaskBarRect.left, TaskBarRect.top, TaskBarRect.right - TaskBarRect.left,
             TaskBarRect.bottom - TaskBarRect.top, FALSE);
  UpdateWindow(bar);
  DebugLog(u"UnHide TaskBar");
}

DWORD KeepAwakePeriod(DWORD battSuspend, DWORD acSuspend, DWORD battBacklight, DWORD acBacklight) {
  DWORD smallest = 999;
  for (DWORD t : {battSuspend, acSuspend, battBacklight, acBacklight}) smallest = std::min(smallest, t ? t : 999u);
  // A one-second time-out would make a zero period, a timer that never rests.
  return std::max<DWORD>(smallest * 1000 - 1000, 1000);
}

static DWORD ReadTimeout(HKEY root, const WCHAR* key, const WCHAR* value) {
  DWORD seconds = 0;
  if (FAILED(RegistryGetDWORD(root, key, value, &seconds))) return 0;
  return seconds;
}

void StartKeepAwake() {
  const WCHAR kPowerTimeouts[] = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";
  const WCHAR kBacklight[] = u"ControlPanel\\BackLight";
  DWORD period = KeepAwakePeriod(ReadTimeout(HKEY_LOCAL_MACHINE, kPowerTimeouts, u"BattSuspendTimeout"),
                                 ReadTimeout(HKEY_LOCAL_MACHINE, kPowerTimeouts, u"ACSuspendTimeout"),
                                 ReadTimeout(HKEY_CURRENT_USER, kBacklight, u"BatteryTimeout"),
                                 ReadTimeout(HKEY_CURRENT_USER, kBacklight, u"ACTimeout"));
  DebugLog(u"SuspendTimout %d", (int)period);
  SystemIdleTimerReset();
  SetTimer(SettingsWnd, KEEP_AWAKE_TIMER, period, nullptr);
}

void StopKeepAwake() { KillTimer(SettingsWnd, KEEP_AWAKE_TIMER); }

static void ThemeFilePath(const WCHAR* name) { swprintf(PathBuffer, MAX_PATH, u"%s\\%s", ProgramFolder, name); }

static void OnThemeSaved() {
  // A failed save keeps its popup (type 3) until its button is pressed.
  const bool failed = ThemePopupType == 3;
  if (!failed) ThemePopupType = 0;
  StopKeepAwake();
  if (SaveAbort || failed) {
    // The unfinished package; the one saved before stays as it was.
    ThemeFilePath(kThemeTempName);
    DeleteFileW(PathBuffer);
    ThemeProgress = 0.0;
  } else {
    ThemeProgress = 100.0;
  }
  ThemeFilePath(u"theme.reg");
  DeleteFileW(PathBuffer);
}

static void OnThemeLoaded() {
  // The invalid-theme popup stays until its button is pressed.
  BYTE type = ThemePopupType;
  if (type == 1 || type == 2) ThemePopupType = 0;
  StopKeepAwake();
  if (LoadAbort) {
    ThemeProgress = 0.0;
    return;
  }
  ThemeProgress = 100.0;
  RestartVigil2();
  FinishSettings();
}

void OnSettingsTimer(UINT_PTR id) {
  switch (id) {
    case SCREEN_TIMER:
      if (RedrawFlag) RedrawAll();
      SpinnerChanged = SpinnerRepeat();
      FlingStep();
      break;
    case CLOSE_TIMER:
      KillTimer(SettingsWnd, id);
      ExitSettings();
      break;
    case CLOCK_TIMER:
      UpdateClockText();
      break;
    case WM_Starting:
      DebugLog(u"WM_Starting");
      KillTimer(SettingsWnd, id);
      FadeInStart();
      break;
    case HIGHLIGHT_TIMER:
      KillTimer(SettingsWnd, id);
      PressedRow = kNoRow;
      break;
    case HIDE_TASKBAR_TIMER:
      KillTimer(SettingsWnd, id);
      // Only while this window is in front: the bar belongs to whoever is.
      if (GetForegroundWindow() == SettingsWnd) HideTaskBar();
      break;
    case THEME_SAVED_TIMER:
      KillTimer(SettingsWnd, id);
      OnThemeSaved();
      break;
    case THEME_LOADED_TIMER:
      KillTimer(SettingsWnd, id);
      OnThemeLoaded();
      break;
    case KEEP_AWAKE_TIMER:
      keybd_event(0xFC, 0, KEYEVENTF_KEYUP, 0);
      SystemIdleTimerReset();
      break;
  }
}

void RequestRedraw() { RedrawFlag = 1; }

void Redraw() { RedrawAll(); }

void DimBackBuffer(DisplayEngine& display) {
  if (!display.backBuffer) return;
  const unsigned s = display.spreadShift;
  const uint32_t m = display.spreadMask;
  uint16_t* p = display.backBuffer;
  for (uint32_t i = 0; i < display.pixelCount; i++) p[i] = DimPixel(p[i], 16, s, m);
}

void DrawCurrentScreen(int offsetX, int alpha) {
  switch (SettingsScreen) {
    case MenuScreen:
      DrawMainMenu(offsetX, alpha);
      DrawScrollBar(offsetX);
      break;
    case PageScreen:
      DrawOptionPage(offsetX, alpha);
      DrawScrollBar(offsetX);
      break;
    case PasswordScreen:
      DrawPwPad(offsetX);
      break;
    case SleepTimerScreen:
      DrawSleepTimerPage();
      break;
    case ThemeScreen:
      DrawThemePage();
      break;
  }
}

void RedrawAll() {
  // A frame drawn while the program closes would go to a display being torn down.
  if (ExitStarted) return;
  BeginDraw(Display);
  DrawCurrentScreen(0, kAlphaFull);
  DrawSettingsStatusBar();
  if (ConfirmAction != ConfirmNone || ThemePopupType != 0) DimBackBuffer(Display);
  if (SettingsScreen != PasswordScreen) DrawBottomBar(0, kAlphaFull);
  DrawThemePopup();
  DrawMarquee();
  EndDraw(Display);
  Flip(Display);
}
