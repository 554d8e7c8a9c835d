// ChooserWndProc and the handlers of its message table that are not the stylus's. Window
// thread; changes the focus-dependent state, the view's key state, the status-bar state
// and (through the modes and the views) everything a request or a key leads to.
#include "chooser_wndproc.h"

#include "chooser_bars.h"
#include "chooser_frame.h"
#include "chooser_gfx.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_modes.h"
#include "chooser_pen.h"
#include "folder_list.h"
#include "gesture.h"
#include "gsensor_wheel.h"
#include "list_scroll.h"
#include "media_list.h"
#include "status_icons.h"
#include "thumbnail_grid.h"
#include "viewer.h"
#include "viewer_zoom.h"

using namespace ChooserTimer;

// Receives the chooser window's messages and passes them to the code of the current view.
// ChooserWndProc decodes the parameters, turning pen points and arrow keys to the layout first,
// then calls the focus and timer handlers, the key functions or the pen functions. ViewMode
// decides what a key, a timer tick or the wheel does. Gaining the focus resumes the display and
// the timers, unless a mode request is pending; losing it suspends them.
void SetBatteryState(int percent, int charging) {
  BatteryPercent = (BYTE)percent;
  // Charging at 60 percent gives 1 and at 100 gives 2, while 100 percent off the charger gives 0.
  BatteryState = !charging ? 0 : percent >= 100 ? 2 : 1;
}

static void OnSetFocus(HWND hwnd) {
  DebugLog(u"WM_SETFOCUS %d", ModeRequestPending);
  SHFullScreen(hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
  // The taskbar is hidden even with a mode request pending, but nothing else is resumed in that
  // case.
  if (ModeRequestPending) return;
  HideRequested = 0;
  ResumeDisplay(Display);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  UpdateStatusClock();
  ResumeThumbnails();
  // The grid's start is put off by 80 ms and goes on in DeferredStart; the other views start their
  // timers at once.
  if (ViewMode == ThumbnailGrid)
    SetTimer(hwnd, START_TIMER, 80, nullptr);
  else
    SetAllTimer();
}

static void OnKillFocus(HWND hwnd) {
  DebugLog(u"WM_KILLFOCUS");
  SHFullScreen(hwnd, SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON);
  SuspendDisplay(Display);
  KillAllTimer();
}

void ChooserKeyDown(UINT vk) {
  // These keys hide the chooser in every view and return before the viewer's bars and menu are
  // touched.
  if (vk == VK_F3 || vk == VK_F4 || vk == VK_LWIN || vk == VK_RWIN) return HideChooser();
  const bool viewer = ViewMode == FullView || ViewMode == ZoomView;
  if (viewer) {
    BarsShown = BarsWanted = 0;
    MenuOpen = 0;
  }
  switch (ViewMode) {
    case ThumbnailGrid:
      if (HideRequested) return;
      // ScrollOffset is 0 at the top and goes negative down the grid, so up needs an offset below
      // 0 and down one not yet below ScrollMin.
      if (vk == VK_UP && ScrollOffset < 0) {
        // KeyScrolling marks that a key set Dragging, so that ChooserKeyUp clears it only after
        // scrolling by key.
        Dragging = KeyScrolling = 1;
        ScrollListStep(-ScaleForDisplay(34));
      } else if (vk == VK_DOWN && ScrollOffset >= ScrollMin) {
        Dragging = KeyScrolling = 1;
        ScrollListStep(ScaleForDisplay(34));
      }
      return;
    case FullView:
      if (vk == VK_LEFT || vk == VK_RIGHT) {
        DWORD now = GetTickCount();
        // Key repeats keep the time of the first press, and 0 means no arrow is held. First
        // pressed at tick 1000, a repeat at 1500 is still slow and one at 1501 is fast.
        if (!ArrowDownTime) ArrowDownTime = now;
        const bool fast = now - ArrowDownTime > 500;
        if (vk == VK_LEFT)
          PrevPicture({.fast = fast});
        else
          NextPicture({.fast = fast});
      } else if (vk == VK_UP || vk == VK_DOWN) {
        StartZoom(vk);
      }
      return;
    case ZoomView:
      if (vk == VK_RETURN) {
        EnterFullView();
      } else if (vk == VK_LEFT || vk == VK_RIGHT) {
        if (vk == VK_LEFT)
          PrevPicture({});
        else
          NextPicture({});
        EnterFullView();
      } else {
        ZoomStep(vk);
      }
      return;
    default:
      return;  // the folder browser and the media list take no keys
  }
}

void ChooserKeyUp() {
  if (ViewMode == ThumbnailGrid && KeyScrolling) {
    Dragging = 0;
    KeyScrolling = 0;
  }
  ArrowDownTime = 0;
}

void OrientationChanged() {
  const int angle = GetScreenAngle();
  // WM_SETTINGCHANGE also comes for settings other than rotation, so an unchanged angle ends here
  // before the whole layout is redone.
  if (angle == StartAngle) return;
  // In GdiMode the display is given 0 whatever the angle, yet StartAngle records the real one so
  // that the next comparison holds.
  SetOrientation(Display, GetDisplayMode(Display) == GdiMode ? 0 : angle);
  StartAngle = CurAngle = angle;
  LayoutChooser();
  if (ViewMode == FullView) ReStretchScreen(CurrentSlot);
  LayoutGrid();
  switch (ViewMode) {
    case FolderBrowser:
      ScrollOffset = 0;
      LoadFolder();
      break;
    case ThumbnailGrid:
      // An empty grid is built again too: its width and title follow the screen.
      if (PictureCount > 0)
        RefreshThumbnails();
      else
        LoadTN(1);
      break;
    case MediaList:
      MediaListGeometry(MediaCount);
      BuildMediaRows();
      break;
    default:
      ReloadViewerList();
      // Movement summed up in the old orientation means nothing in the new one.
      ClearSwipe(Pen);
      break;
  }
}

static void OnTimer(HWND hwnd, UINT_PTR id) {
  switch (id) {
    case SCREEN_TIMER:
      RefreshScreen();
      if (ViewMode == FullView || ViewMode == ZoomView) {
        RepeatZoomButton();
        RepeatArrowButton();
      }
      ListInertiaTick();
      break;
    case HIDE_TIMER:
      // A window timer repeats until killed, so this one and START_TIMER are killed first to run
      // just once.
      KillTimer(hwnd, HIDE_TIMER);
      CloseChooser(1);
      break;
    case CLOCK_TIMER:
      UpdateStatusClock();
      break;
    case START_TIMER:
      KillTimer(hwnd, START_TIMER);
      DeferredStart();
      break;
    default:
      break;
  }
}

// A point of the stylus messages in layout coordinates.
static void PenPoint(LPARAM lParam, int* x, int* y) {
  *x = (short)LOWORD(lParam);
  *y = (short)HIWORD(lParam);
  // The casts to short keep points left of or above the window negative: 0xFFFB stays -5 instead
  // of becoming 65531.
  RotatePoint(x, y);
}

LRESULT CALLBACK ChooserWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int x = 0, y = 0;
  switch (msg) {
    case WM_DESTROY:
    case WM_CLOSE:
      CloseChooser(0);
      PostQuitMessage(0);
      // Clearing the window afterwards keeps a WM_DESTROY that follows WM_CLOSE from closing the
      // display twice.
      if (Display.window) CloseDisplay(Display);
      Display.window = nullptr;
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(hwnd);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(hwnd);
      return 0;
    case WM_PAINT:
      // Without validation Windows would keep sending WM_PAINT; the screen is refreshed from
      // SCREEN_TIMER instead.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTINGCHANGE:
      OrientationChanged();
      return 0;
    case WM_KEYDOWN: {
      UINT vk = (UINT)wParam;
      RotateArrowKey(&vk);
      ChooserKeyDown(vk);
      return 0;
    }
    case WM_KEYUP:
      ChooserKeyUp();
      return 0;
    case WM_TIMER:
      OnTimer(hwnd, (UINT_PTR)wParam);
      return 0;
    case WM_MOUSEMOVE:
      PenPoint(lParam, &x, &y);
      OnPenMove(x, y);
      return 0;
    case WM_LBUTTONDOWN:
      PenPoint(lParam, &x, &y);
      OnPenDown(x, y);
      return 0;
    case WM_LBUTTONUP:
      PenPoint(lParam, &x, &y);
      OnPenUp(x, y);
      return 0;
    case WM_NAVWHEEL: {
      const WPARAM turn = wParam & 0xF00;
      if ((turn != 0x800 && turn != 0x900) || ChooserOutOfSight()) return 0;
      DebugLog(turn == 0x800 ? u"Rotate Clockwise" : u"Rotate AntiClockwise");
      const UINT key = turn == 0x800 ? VK_UP : VK_DOWN;
      if (ViewMode == FullView)
        StartZoom(key);
      else if (ViewMode == ZoomView)
        ZoomStep(key);
      return 0;
    }
    case WM_UpdateBattery:
      SetBatteryState((int)(wParam & 0xFF), (int)(lParam & 0xFF));
      return 0;
    case WM_CHANGE_SN_PHONESIGNALSTRENGTH:
      SignalBars = SignalBarsOf((DWORD)wParam);
      return 0;
    case WM_CHANGE_SN_PHONEOPERATORNAME:
      LoadOperatorInfo();
      return 0;
    case WM_CHANGE_SN_PHONERINGER:
      ReadRingerMode();
      return 0;
    case WM_CHANGE_SN_BLUETOOTH:
      StatusIcons[1] = (wParam & 1) ? 4 : 0;
      return 0;
    case WM_CHANGE_SN_WIFI:
      StatusIcons[2] = (wParam & 2) ? 5 : 0;
      return 0;
    case WM_CHANGE_BT_HEADPHONE:
      StatusIcons[3] = wParam ? 8 : 0;
      return 0;
    case WM_CHANGE_CONNECTIONSCOUNT:
      StatusIcons[4] = wParam ? 7 : 0;
      LoadOperatorInfo();
      return 0;
    case WM_CHANGE_BT_MSHEADPHONE:
      // Slot 3 is shared with the other two headphone messages, so the latest one wins. Mask 4
      // overrides mask 0x10: a wParam of 0x14 stores 9, not 8.
      StatusIcons[3] = (wParam & 0x10) ? 8 : 0;
      if (wParam & 4) StatusIcons[3] = 9;
      return 0;
    case WM_CHANGE_GSENSOR:
      GSensorChanged((DWORD)wParam);
      return 0;
    case WM_CHANGE_CELLSYSTEMCONNECTED:
      CellularLevel = (BYTE)wParam;
      LoadOperatorInfo();
      return 0;
    case WM_CHANGE_HEADPHONE:
      StatusIcons[3] = wParam ? 6 : 0;
      return 0;
    case WM_OpenChooser:
      OpenChooserMode(wParam);
      return 0;
    case WM_FILECHANGEINFO:
      DebugLog(u"WM_FILECHANGEINFO %d %d", (int)wParam, ViewMode);
      if (ViewMode == ThumbnailGrid) RefreshThumbnails();
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
