// Taps and holds on the menu's and the option pages' rows. Runs on the window thread;
// changes the rows' values and pressed parts, PressedRow, CurrentPage, SettingsScreen, the
// scroll offsets and TouchDownTime, and through the choosers the settings they show.
#include "option_input.h"

#include <algorithm>

#include "page_transitions.h"
#include "password_pad.h"
#include "sleep_timer_page.h"
#include "theme_page.h"
#include "list_scroll.h"
#include "option_table.h"
#include "page_build.h"
#include "page_draw.h"
#include "settings_globals.h"
#include "settings_link.h"
#include "settings_timers.h"
#include "value_choosers.h"

// Turns pen events into row edits in two stages. Pen-down arms a zone through pressedPart or
// PressedRow, and pen-up acts on an option row only if the pen is released on the zone that was
// armed. The option-page handlers find rows through WalkRows, so arming, tapping and repeating
// agree on where a row lies. TouchDownX, TouchDownY and TouchDownTime must describe the current
// press, because the tolerance, hold and repeat tests all measure from them. Once a row is edited,
// AfterRowEdit carries out what its kind or place calls for, such as opening a pad, a chooser or a
// page.
static int S(int n) { return ScaleForDisplay(n); }

// The right and bottom edges lie outside, so two zones that share an edge never both claim a
// point, and a zone with no width or height holds none.
static bool In(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

bool HitMinus(int boxX, int boxY, int x, int y) {
  return In(x, y, boxX, boxY, boxX + SpinnerZoneWidth, boxY + SpinnerZoneImg.height);
}

// Measured back from the right edge of the box. A point on the value between the two zones hits
// neither, so a pen-down there can still start a drag.
bool HitPlus(int boxX, int boxY, int x, int y) {
  return In(x, y, boxX + SpinnerWidth - SpinnerZoneWidth, boxY, boxX + SpinnerWidth, boxY + SpinnerZoneImg.height);
}

// The subtraction is unsigned, so the elapsed time stays right when the tick count wraps to zero.
// Exactly 100 ms does not count as held yet.
bool IsPressHeld() { return GetTickCount() - TouchDownTime > 100; }
bool IsRepeatDue() { return GetTickCount() - TouchDownTime > 250; }

bool IsWithinTapTolerance(int x, int y, int n) {
  return AbsValue(TouchDownX - x) < S(n) && AbsValue(TouchDownY - y) < S(n);
}

// Takes one step from v and returns the result without storing it. Except for the country code,
// values stop at the ends of their range.
int32_t StepValue(BYTE kind, int32_t v, bool plus) {
  auto clampTo = [&](int32_t cap) { return std::clamp(plus ? v + 1 : v - 1, 0, cap); };
  switch (kind) {
    // The values run 0, 5 to 20 by ones, then 25 to 60 by fives. Plus on 0 gives 1, which the
    // clamp lifts to 5; minus on 5 gives 4, which drops to 0, so 1 to 4 never result.
    case OPT_SECONDS:
      if (plus) return std::clamp(v < 20 ? v + 1 : v + 5, 5, 60);
      v = v < 21 ? v - 1 : v - 5;
      return v < 5 ? 0 : v;
    // The values run 0 to 5 by ones, to 20 by fives, to 60 by tens. The two directions test
    // different bounds so that a step can be undone: 5 goes up to 10 and 10 comes back to 5, 20
    // goes up to 30 and 30 comes back to 20.
    case OPT_MINUTES:
      if (plus) return std::min(v <= 4 ? v + 1 : v <= 19 ? v + 5 : v + 10, 60);
      return std::max(v <= 5 ? v - 1 : v <= 20 ? v - 5 : v - 10, 0);
    // Single days up to 7, then weeks to 21, then 30 and on by tens to 100. The jump between 21
    // and 30 is neither a week nor ten days, so each direction names it explicitly.
    case OPT_DAYS:
      if (plus) return std::min(v <= 6 ? v + 1 : v <= 20 ? v + 7 : v == 21 ? 30 : v + 10, 100);
      return std::max(v <= 7 ? v - 1 : v <= 21 ? v - 7 : v == 30 ? 21 : v - 10, 0);
    // The only kind here that wraps: 998 plus one becomes 1, and 1 minus one becomes 998.
    case OPT_COUNTRY:
      v = plus ? v + 1 : v - 1;
      return v < 1 ? 998 : v > 998 ? 1 : v;
    case OPT_CALLERID:
      return clampTo(3);
    case OPT_ANSWER:
    case OPT_BATTERY:
    case OPT_ACTION:
    case OPT_HPCLOSE:
    case OPT_SHADOW:
    case OPT_ALIGN:
    case OPT_DATEFMT:
    case OPT_TIMEFMT:
    case OPT_APTTIMEFMT:
    case OPT_APTDATEFMT:
    case OPT_TIME2FMT:
      return clampTo(2);
    case OPT_DELAYMS:
      return clampTo(40);
    case OPT_BOOTDELAY:
      return clampTo(20);
    case OPT_NUMBER10:
      return clampTo(10);
    case OPT_COUNT6:
    case OPT_PWTIME:
      return clampTo(6);
    case OPT_LED:
      return clampTo(HighestLed);
    case OPT_ALPHA:
      return clampTo(32);
    case OPT_DISPLAYMODE:
      return clampTo(1);
    case OPT_WEATHER:
      return clampTo(7);
    case OPT_CLOCKPATH:
    case OPT_CLOCK2PATH:
      return clampTo(5);
  }
  return v;
}

// A step past an end lands on the opposite end and drops the remainder: 995 goes to 1, not 7, and
// 5 goes down to 998.
int32_t StepCountryHeld(int32_t v, bool plus) {
  v = plus ? v + 10 : v - 10;
  return v < 1 ? 998 : v > 998 ? 1 : v;
}

// Kinds with a value box and its minus and plus zones.
static bool IsSpinnerKind(BYTE kind) {
  // Membership depends on the numeric order of the kind constants. A constant added or moved into
  // one of these ranges becomes a spinner and takes minus and plus taps, so renumbering kinds
  // means checking this test.
  return (kind >= OPT_SECONDS && kind <= OPT_HPCLOSE) || (kind >= OPT_BOOTDELAY && kind <= OPT_COUNTRY) ||
         kind == OPT_DISPLAYMODE || kind == OPT_ALIGN || (kind >= 30 && kind <= 35) || (kind >= 50 && kind <= 55);
}

// The numeric kinds a held minus or plus repeats.
static bool RepeatsWhenHeld(BYTE kind) {
  switch (kind) {
    case OPT_SECONDS:
    case OPT_DELAYMS:
    case OPT_BOOTDELAY:
    case OPT_NUMBER10:
    case OPT_MINUTES:
    case OPT_COUNT6:
    case OPT_DAYS:
    case OPT_LED:
    case OPT_ALPHA:
    case OPT_COUNTRY:
      return true;
  }
  return false;
}

// Walks the open page's rows from the hit-test origin; f(row, y) is asked for each row
// that takes taps (not greyed, below the top) until it returns true. Stops past the list.
template <class F>
static void WalkRows(F f) {
  // Row tops are screen positions and move with the scroll offset. If S(45) is 45 and the offset
  // is -100, the first row starts at -55 and the y > 0 test below passes over it.
  int y = S(45) + ScrollOffset;
  for (int r = 0; r < OptionTable.pages[CurrentPage].rowCount; r++) {
    const BYTE kind = OptionTable.rows[CurrentPage][r].kind;
    const bool link = kind == OPT_WEBLINK || kind == OPT_BUTTON;
    // f comes last because it changes rows, so it must not run for a row that takes no taps. Links
    // skip the greyed test.
    if ((link || !IsRowGreyed(r)) && y > 0 && f(r, y)) return;
    // Skipped rows still take up their height; without this step, each later row would be tested
    // too high.
    y += RowAdvance(kind);
    if (y > ListBottom) return;
  }
}

static bool InSwitchZone(int x, int y, int rowY) {
  return In(x, y, SwitchX, rowY, ScreenWidth - SizeMargin10, rowY + OnOffImg.height);
}

// The link's zone lies above the row's y, from S(25) to S(5) over it, while the donate button's
// zone starts S(15) below it.
static bool InWebLink(int x, int y, int rowY) {
  const int bx = (ScreenWidth - BannerWidth) / 2;
  return In(x, y, bx, rowY - S(25), bx + BannerWidth, rowY - S(5));
}

static bool InDonateButton(int x, int y, int rowY) {
  const int bx = (ScreenWidth - DonateButtonWidth) / 2;
  return In(x, y, bx, rowY + S(15), bx + DonateButtonWidth, rowY + S(15) + DonateButtonImg.height);
}

// No value changes here. The first row whose zone holds the point is armed, and only when none
// claims it does a drag start, so a press on a control does not begin scrolling the list.
void PageRowsDown(int x, int y) {
  bool hit = false;
  WalkRows([&](int r, int rowY) {
    OptionRow& row = OptionTable.rows[CurrentPage][r];
    if (row.kind == OPT_SWITCH || row.kind == OPT_PASSWORD) {
      if (!InSwitchZone(x, y, rowY)) return false;
      row.pressedPart = PressedLeft;
      PressedRow = (BYTE)r;
    } else if (IsSpinnerKind(row.kind)) {
      if (HitMinus(SpinnerX, rowY, x, y)) row.pressedPart = PressedLeft;
      else if (HitPlus(SpinnerX, rowY, x, y)) row.pressedPart = PressedRight;
      else return false;
    } else if (row.kind >= OPT_WALLPAPER && row.kind <= OPT_SLEEPTIMER) {
      // These rows are armed through PressedRow alone and leave pressedPart untouched, which is
      // why PageRowTap compares PressedRow for them.
      if (!InSwitchZone(x, y, rowY)) return false;
      PressedRow = (BYTE)r;
    } else if (row.kind == OPT_WEBLINK) {
      if (!InWebLink(x, y, rowY)) return false;
      row.pressedPart = PressedLeft;
    } else if (row.kind == OPT_BUTTON) {
      if (!InDonateButton(x, y, rowY)) return false;
      row.pressedPart = PressedLeft;
    } else {
      return false;
    }
    hit = true;
    return true;
  });
  if (hit) Redraw();
  else StartDrag(y, GetTickCount());
}

static void OpenSoundChooser(OptionRow& row, const WCHAR* value, int mode) {
  // The tap has already flipped row.value, so 0 means the user has just switched the sound off and
  // no chooser is needed.
  if (row.value == 0) {
    RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, value, u"");
    return;
  }
  // On only once the chooser has stored a sound (its change notification refreshes the row).
  row.value = 0;
  WCHAR pattern[MAX_PATH];
  swprintf(pattern, MAX_PATH, u"%s\\*.wav", ProgramFolder);
  OpenChooser(pattern, mode);
}

static bool IsAt(const RowLocator& at, int r) { return at.page == CurrentPage && at.row == r; }

// What a tap on row r changes beyond its value (previous is the value before the tap).
static void AfterRowEdit(int r, int32_t previous) {
  // The rows known by their place are tested before the kinds, because the haptic row is an
  // ordinary OPT_SWITCH that its kind could not tell apart.
  OptionRow& row = OptionTable.rows[CurrentPage][r];
  if (IsAt(PasswordRowAt, r)) {
    LoadPwGfx();
    SlidePageToPad();
    SettingsScreen = PasswordScreen;
  } else if (IsAt(SleepTimerRowAt, r)) {
    // A tap does not flip this row's value, so it still tells the state before the tap: nonzero
    // cancels the timer, zero opens the timer screen.
    if (row.value) {
      CancelSleepTimer();
    } else {
      LoadTimerGfx();
      SlidePageToTimer();
      SettingsScreen = SleepTimerScreen;
    }
  } else if (IsAt(HapticRowAt, r)) {
    // Either way the switch went, the user feels the LED the row above names.
    Settings.VibrationLED = (BYTE)RowAt(VibrationLedRowAt).value;
    Vibrate(150);
  } else if (row.kind == OPT_LOCKSOUND) {
    OpenSoundChooser(row, RegValue::LockSound, ChooserLockSound);
  } else if (row.kind == OPT_UNLOCKSOUND) {
    OpenSoundChooser(row, RegValue::UnlockSound, ChooserUnlockSound);
  } else if (row.kind == OPT_WALLPAPER) {
    OpenChooser(Settings.Wallpaper, ChooserWallpaper);
  } else if (row.kind == OPT_WALLPAPERL) {
    OpenChooser(Settings.WallpaperL, ChooserWallpaperL);
  } else if (row.kind == OPT_WEBLINK) {
    OpenWebSite();
  } else if (row.kind == OPT_BUTTON) {
    OpenDonationPage();
  } else if (IsChooserKind(row.kind) && row.value != previous) {
    // A preset the setting cannot take leaves the row as it was.
    if (SelectForKind(row.kind, row.value) < 0) row.value = previous;
  }
}

void PageRowTap(int x, int y) {
  if (!IsWithinTapTolerance(x, y, 15)) return;
  int edited = -1;
  int32_t previous = 0;
  WalkRows([&](int r, int rowY) {
    OptionRow& row = OptionTable.rows[CurrentPage][r];
    // Overwritten for each row visited. The walk ends at the edited row, so what remains is that
    // row's value before the tap.
    previous = row.value;
    if (row.kind == OPT_SWITCH) {
      if (!row.pressedPart || !InSwitchZone(x, y, rowY)) return false;
      row.value = 1 - row.value;
    } else if (IsSpinnerKind(row.kind)) {
      const bool minus = HitMinus(SpinnerX, rowY, x, y), plus = HitPlus(SpinnerX, rowY, x, y);
      // Pressing minus and releasing on plus, or the reverse, changes nothing.
      if (!(minus && row.pressedPart == PressedLeft) && !(plus && row.pressedPart == PressedRight)) return false;
      row.value = StepValue(row.kind, row.value, plus);
    } else if (row.kind == OPT_PASSWORD) {
      if (!row.pressedPart || !IsPressHeld() || !InSwitchZone(x, y, rowY)) return false;
    } else if (row.kind >= OPT_WALLPAPER && row.kind <= OPT_SLEEPTIMER) {
      if (PressedRow != r || !IsPressHeld() || !InSwitchZone(x, y, rowY)) return false;
      // The sound rows work as switches. The wallpaper and sleep-timer rows keep their value here
      // and leave the work to AfterRowEdit.
      if (row.kind == OPT_LOCKSOUND || row.kind == OPT_UNLOCKSOUND) row.value = 1 - row.value;
    } else if (row.kind == OPT_WEBLINK) {
      if (!row.pressedPart || !InWebLink(x, y, rowY)) return false;
    } else if (row.kind == OPT_BUTTON) {
      if (!row.pressedPart || !InDonateButton(x, y, rowY)) return false;
    } else {
      return false;
    }
    edited = r;
    return true;
  });
  if (edited < 0) return;
  // Runs after the walk has ended, since it may switch screens or change the row again.
  AfterRowEdit(edited, previous);
  RequestRedraw();
}

void ClearPressedRows() {
  for (OptionRow& row : OptionTable.rows[CurrentPage]) row.pressedPart = PressedNone;
}

int MenuRowAt(int y) {
  // Undoes the scroll and the S(40) above the first row. With S(40) = 40, a row height of 50 and
  // an offset of -100, y = 60 gives 120, which is row 2. A negative result has to be refused
  // before the division, which would round -10 / 50 to row 0.
  const int from = y - ScrollOffset - S(40);
  // Above the first row (the title, the status bar) is no row.
  if (from < 0 || RowHeight == 0) return -1;
  const int row = from / RowHeight;
  return row < kPageCount ? row : -1;
}

// Starts a drag and arms the row together, because only the pen-up shows which of the two was
// meant.
void MenuListDown(int, int y) {
  StartDrag(y, GetTickCount());
  const int row = MenuRowAt(y);
  if (row >= 0) PressedRow = (BYTE)row;
}

void MenuRowTap(int x, int y) {
  if (!IsWithinTapTolerance(x, y, 15) || !IsPressHeld()) return;
  const int row = MenuRowAt(y);
  if (row < 0) return;
  CurrentPage = (BYTE)row;
  // Saved before the offset is cleared for the new page; in the other order the menu's position
  // would be lost. The fling is stopped as well, so that its remaining motion does not carry over.
  MenuScrollOffset = ScrollOffset;
  ScrollOffset = 0;
  FlingDistance = 0.0;
  FlingTime = 0;
  DebugLog(u"Pressed %s", OptionTable.pages[row].title);
  if (row == kThemePage) {
    LoadThemeGfx();
    SettingsScreen = ThemeScreen;
    SlideMenuToTheme();
    return;
  }
  // A page that cannot be built opens as it stands.
  if (row == kAboutPage) BuildAboutPage();
  else BuildOptionPage(row);
  SettingsScreen = PageScreen;
  SlideMenuToPage();
}

BYTE SpinnerRepeat() { return SpinnerRepeatAt(GetTickCount()); }

BYTE SpinnerRepeatAt(DWORD now) {
  if (SettingsScreen != PageScreen || now - TouchDownTime <= 250) return 0;
  bool changed = false;
  WalkRows([&](int r, int rowY) {
    OptionRow& row = OptionTable.rows[CurrentPage][r];
    if (row.pressedPart == PressedNone || !RepeatsWhenHeld(row.kind)) return false;
    // Tests the pen-down point, not where the pen is now, so a small drift during the hold does
    // not stop the repeat.
    const bool minus = HitMinus(SpinnerX, rowY, TouchDownX, TouchDownY);
    const bool plus = HitPlus(SpinnerX, rowY, TouchDownX, TouchDownY);
    if (!minus && !plus) return false;
    const int32_t before = row.value;
    row.value = row.kind == OPT_COUNTRY ? StepCountryHeld(row.value, plus) : StepValue(row.kind, row.value, plus);
    changed = row.value != before;
    return true;
  });
  // At the end of a range the value stays put, so no redraw is requested and the touch time is
  // left alone.
  if (!changed) return 0;
  // Backdating the press by 200 ms shortens the wait for the next step from over 250 ms to over
  // 50: after a step at 10000 the time becomes 9800, and the next is due from 10051.
  TouchDownTime = now - 200;
  RequestRedraw();
  return 1;
}
