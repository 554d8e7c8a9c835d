// The lock window's procedure (lock_wndproc.h). Window thread; changes the pen position,
// GifPos, SweepCount (the rest through the handlers it calls).
#include "lock_wndproc.h"

#include "alarm_line.h"
#include "appointment_lines.h"
#include "later_screens.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_guard.h"
#include "lock_timers.h"
#include "password_pad.h"
#include "slider.h"

using namespace LockTimer;

// Leaves before the registry read when logging is off. The format must take exactly one string.
static void LogActiveApplication(const WCHAR* format) {
  if (!DebugOn) return;
  WCHAR active[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::StateShell, StateValue::ActiveApplication, active,
                               MAX_PATH)))
    active[0] = 0;
  LogPrint(format, active);
}

static void OnActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  DebugLog(u"WM_ACTIVATE %d 0x%0X S=%d", (int)wParam, (unsigned)lParam, ScreenState);
  if (Initialising) return;
  if (LOWORD(wParam) == WA_INACTIVE) {
    // Returns before KillAllTimer, so the caller screen keeps its frames when another window comes
    // to the front during a call.
    if (ScreenState == ScreenCaller && !BusySmsPending) return;
    // A zero delay puts the closing of the shutdown slider on a later timer message, after this
    // activation has been handled.
    if (ScreenState == ScreenShutDown) SetTimer(hwnd, SHUTDOWN_TIMER, 0, nullptr);
    if (!LockShown) SHFullScreen(hwnd, SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON);
    KillAllTimer(1);
    // Posted, so the activation that took the front ends first; WM_SETFOCUS 1 brings the
    // window back with its timers, as the agent's re-front does.
    if (TakesTheFrontBack()) PostMessageW(hwnd, WM_SETFOCUS, 1, 0);
    return;
  }
  UpdateTime(false);
  SweepCount = 1;
  if (ScreenState == ScreenNormal) {
    // Activation can arrive while another window is in front; then nothing is drawn and the
    // screen-off countdown is stopped.
    if (GetForegroundWindow() == hwnd) {
      DrawScreen(32, 32);
      SetOffLCD(OffLCD, ACOffLCD);
    } else {
      SetOffLCD(0, 0);
    }
  }
}

// Screens that keep the display on while they are up.
static bool StaysOn(BYTE state) {
  return state == ScreenCaller || state == ScreenDialing || state == ScreenPassword || state == ScreenEmergency ||
         state == ScreenPt || state == ScreenPtOverApp || state == ScreenShutDown;
}

// wParam tells who asks: 2 is dropped unless the window is already in front, 0 on a lock not yet
// shown goes through the fade-in, and other values bring the screen back at once.
static void OnSetFocus(HWND hwnd, WPARAM wParam) {
  DebugLog(u"WM_SETFOCUS %d(S=%d)", (int)wParam, ScreenState);
  if (wParam == 2 && GetForegroundWindow() != hwnd) return;
  if (Initialising) return;
  SHFullScreen(hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  if (ScreenState != ScreenNormal) {
    // Comes first, because WakeScreenTimer refuses to start while the display is suspended.
    ResumeDisplay(Display);
    WakeScreenTimer(0);
    SetAllTimer();
    // Must follow SetAllTimer, which has just armed the screen-off timers that these screens do
    // without.
    if (StaysOn(ScreenState)) SetOffLCD(0, 0);
  } else {
    UpdateTime(false);
    if (!LockShown) SetTimer(hwnd, WEATHER_TIMER, 500, nullptr);
    SweepCount = 1;
    if (wParam != 0 || LockShown) {
      ResumeDisplay(Display);
      SetAllTimer();
    } else {
      // OnLockTimer answers this id with FadeInStart(true), after the focus change is finished.
      SetTimer(hwnd, WM_Starting, 0, nullptr);
    }
  }
  LogActiveApplication(u"WM_SETFOCUS: %s");
}

static void OnSettingChange(WPARAM wParam) {
  DebugLog(u"WM_SETTINGCHANGE (%d): Angle=%d", (int)wParam, CurAngle);
  int angle = GetDisplayOrientation();
  // The message also comes for other settings; with the angle unchanged there is nothing to lay
  // out.
  if (angle == StartAngle) return;
  StartAngle = angle;
  int mode = GetDisplayMode(Display);
  // Outside GDI mode an ignored rotation updates only the display's flag; CurAngle and the layout
  // stay as they were.
  if (IgnoreScreenRotation && mode != GdiMode) {
    SetOrientationFlag(Display, angle);
    return;
  }
  SetOrientation(Display, mode == GdiMode ? 0 : StartAngle);
  CurAngle = angle;
  // Runs after the display and CurAngle have the new angle, and before the pad, the info area and
  // the pictures are redone.
  LayoutScreen();
  if (ScreenState == ScreenPassword || ScreenState == ScreenEmergency) LayoutPasswordPad();
  if (ShowAlarm) UpdateAlarmText();
  if (ShowAppointment) {
    GetAP();
    LayoutInfoArea();
  } else if (ScreenState != ScreenCaller) {
    LayoutInfoArea();
  }
  GifPos = 1.0;
  if (AlbumArtShown)
    UpdateMusicAlbum();
  else
    LoadWallpaper();
  if (ScreenState == ScreenCaller) LoadCaller();
  // Closes the volume overlay through its own timer on a later pass, not in the middle of this
  // layout.
  if (ScreenState == ScreenVolumeControl || ScreenState == ScreenInCallVolume)
    SetTimer(LockWnd, VOLUME_CONTROL_TIMER, 0, nullptr);
}

static void StorePenPoint(LPARAM lParam) {
  // The cast to short keeps the sign: a pen dragged off the left edge can give 0xFFFB, which must
  // read as -5 and not 65531.
  PenX = (int)(short)LOWORD(lParam);
  PenY = (int)(short)HIWORD(lParam);
  RotatePoint(&PenX, &PenY);
}

LRESULT CALLBACK LockWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      OnActivate(hwnd, wParam, lParam);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(hwnd, wParam);
      return 0;
    case WM_KILLFOCUS:
      DebugLog(u"WM_KILLFOCUS");
      if (!Initialising) LogActiveApplication(u"WM_KILLFOCUS: %s");
      return 0;
    case WM_CLOSE:
    case WM_DESTROY:
      if (!CloseAllowed(msg)) return 0;
      DebugLog(u"WM_CLOSE %d(%d)", (int)msg, (int)wParam);
      // Suspends through Display, so it has to come before CloseDisplay.
      KillAllTimer(1);
      PostQuitMessage(0);
      CloseDisplay(Display);
      return 0;
    case WM_PAINT:
      // Drawing is done elsewhere, but the area must be marked valid or Windows would keep sending
      // WM_PAINT.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero tells Windows the background is done, so it does not paint over the frame.
      return 1;
    case WM_SETTINGCHANGE:
      OnSettingChange(wParam);
      return 0;
    case WM_TIMER:
      OnLockTimer((UINT_PTR)wParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      UINT vk = (UINT)wParam;
      // Turned for press and release alike, so both reach the handlers as the same key.
      RotateArrowKey(&vk);
      if (msg == WM_KEYDOWN)
        KeyDown(vk, lParam);
      else
        KeyUp(vk);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      StorePenPoint(lParam);
      TouchDown();
      return 0;
    case WM_MOUSEMOVE:
      StorePenPoint(lParam);
      DragMove();
      return 0;
    case WM_LBUTTONUP:
      StorePenPoint(lParam);
      PenUp();
      return 0;
    default:
      break;
  }
  // Asked only after the cases above, so an agent message sharing one of their numbers would not
  // get here.
  if (OnAgentMessage(hwnd, msg, wParam, lParam)) return 0;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
