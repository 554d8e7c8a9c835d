// Pen-down and pen-up by screen: the confirm bar takes every tap while it is up, the
// bottom bar those at or below its top, an open theme popup the rest, else the screen's
// own handlers. Runs on the window thread; sets the pen-down point and time and
// PressedRow.
#include "settings_input.h"

#include "bottom_bar.h"
#include "password_pad.h"
#include "sleep_timer_page.h"
#include "theme_page.h"
#include "option_input.h"

void HitTestDown(int x, int y) {
  TouchDownX = x;
  TouchDownY = y;
  TouchDownTime = GetTickCount();
  if (ConfirmAction != ConfirmNone) {
    ConfirmBarDown(x, y);
    return;
  }
  const bool onBar = y >= BarTop;
  // The theme popup is modal over whatever screen it opened on.
  if (ThemePopupType != 0 && !onBar && SettingsScreen != PasswordScreen) {
    ThemePageDown(x, y);
    PressedRow = kNoRow;
    return;
  }
  switch (SettingsScreen) {
    case MenuScreen:
      if (onBar) BottomBarDown(x, y);
      else MenuListDown(x, y);
      break;
    case PageScreen:
      if (onBar) BottomBarDown(x, y);
      else PageRowsDown(x, y);
      break;
    case PasswordScreen:
      PwPenDown(x, y);
      break;
    case SleepTimerScreen:
      if (onBar) BottomBarDown(x, y);
      else TimerPageDown(x, y);
      PressedRow = kNoRow;
      break;
    case ThemeScreen:
      if (onBar) BottomBarDown(x, y);
      else ThemePageDown(x, y);
      PressedRow = kNoRow;
      break;
  }
}

void OnMenuTap(int x, int y) {
  if (ConfirmAction != ConfirmNone) {
    ConfirmBarUp(x, y);
    return;
  }
  if (y >= BarTop) BottomBarUp(x, y);
  else if (PopupButtonPressed) ThemePageTap(x, y);
  else MenuRowTap(x, y);
}

void OnOptionTap(int x, int y) {
  if (ConfirmAction != ConfirmNone) {
    ConfirmBarUp(x, y);
    return;
  }
  if (y >= BarTop) {
    BottomBarUp(x, y);
    return;
  }
  if (PopupButtonPressed) {
    ThemePageTap(x, y);
    return;
  }
  switch (SettingsScreen) {
    case PageScreen:
      PageRowTap(x, y);
      break;
    case SleepTimerScreen:
      TimerPageTap(x, y);
      break;
    case ThemeScreen:
      ThemePageTap(x, y);
      break;
  }
}
