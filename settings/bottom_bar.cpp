// The bottom bar and the confirm bar. Runs on the window thread; changes BottomPressed,
// YesPressed, NoPressed, ConfirmAction, SettingsScreen and the buttons' rectangles.
#include "bottom_bar.h"

#include "page_transitions.h"
#include "sleep_timer_page.h"
#include "theme_jobs.h"
#include "theme_page.h"
#include "list_scroll.h"
#include "main_menu.h"
#include "settings_actions.h"
#include "settings_globals.h"
#include "settings_link.h"
#include "settings_main.h"
#include "settings_timers.h"

// Places, draws and hit-tests two bars that share the foot of the screen; ConfirmAction decides
// which one is drawn. Taps take two steps: pen-down marks a button, and pen-up acts only on that
// same button. Save, Default and Exit merely set ConfirmAction, and the work waits for
// RunConfirmedAction after Yes. Drawing and hit tests read the same rectangles, so LayoutBottomBar
// must run again whenever the screen size or a button image changes.
static int S(int n) { return ScaleForDisplay(n); }

static RECT RectAt(int x, int y, const Surface& image) { return RECT{x, y, x + image.width, y + image.height}; }

static const Surface& BottomButtonImage(int button) {
  switch (button) {
    case BottomBack:
      return BackButtonImg;
    case BottomSave:
      return SaveTextImg;
    case BottomDefault:
      return DefaultTextImg;
    default:
      return ExitButtonImg;
  }
}

bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Needs ScreenWidth, BarTop and ListBottom set for the current orientation and the button images
// loaded, since their sizes go into the rectangles.
void LayoutBottomBar() {
  const int q = (ScreenWidth + S(20)) / 4;
  for (int i = 0; i < BottomButtonCount; i++) {
    const Surface& image = BottomButtonImage(i);
    // Images are centred in slots of width q. Exit is measured from the right edge, so the
    // remainder of the division by 4 does not shift it: with ScreenWidth 482, S(20) = 40 and S(10)
    // = 20, q is 130 and the Exit slot starts at 372, not at 3 * 130 - 20 = 370.
    int x = i == BottomExit ? ScreenWidth + S(10) - q + (q - image.width) / 2 : i * q + (q - image.width) / 2 - S(10);
    BottomButtonRect[i] = RectAt(x, BarTop + (S(40) - image.height) / 2, image);
  }
  YesButtonRect = RECT{S(30), ListBottom, S(30) + ConfirmButtonWidth, ListBottom + ConfirmButtonHeight};
  NoButtonRect = RECT{ScreenWidth - ConfirmButtonWidth - S(30), ListBottom, ScreenWidth - S(30),
                      ListBottom + ConfirmButtonHeight};
  DebugLog(u"Bottom bar: back %d,%d save %d,%d default %d,%d exit %d,%d yes %d,%d no %d,%d (%dx%d)",
           BottomButtonRect[0].left, BottomButtonRect[0].top, BottomButtonRect[1].left, BottomButtonRect[1].top,
           BottomButtonRect[2].left, BottomButtonRect[2].top, BottomButtonRect[3].left, BottomButtonRect[3].top,
           YesButtonRect.left, YesButtonRect.top, NoButtonRect.left, NoButtonRect.top, ConfirmButtonWidth,
           ConfirmButtonHeight);
}

bool BottomButtonActive(int button) {
  switch (button) {
    case BottomBack:
      if (SettingsScreen == ThemeScreen) return ThemePopupType == 0;
      return SettingsScreen == PageScreen || SettingsScreen == SleepTimerScreen;
    case BottomSave:
    case BottomDefault:
      return (SettingsScreen == MenuScreen || SettingsScreen == PageScreen) && ThemePopupType == 0;
    case BottomExit:
      // Never while a theme is being put in place.
      return SettingsScreen != PasswordScreen && !ThemeLoadRunning();
  }
  return false;
}

// One of the confirm bar's buttons: the normal third, its caption centred, the pressed
// third over it when pressed.
static void DrawConfirmButton(const RECT& r, int offsetX, const Surface& caption, bool pressed, int alpha) {
  const int x = offsetX + r.left;
  DrawImage(ConfirmButtonImg, Display, x, r.top, ConfirmButtonWidth, ConfirmButtonHeight, 0, 0, RopColorKey, alpha);
  // The pressed look is laid over the normal one at 28 at most, and at less while the bar itself
  // is fainter: alpha 10 gives 10, alpha 60 gives 28.
  if (pressed)
    DrawImage(ConfirmButtonImg, Display, x, r.top, ConfirmButtonWidth, ConfirmButtonHeight, ConfirmButtonWidth, 0,
              RopColorKey, alpha < 28 ? alpha : 28);
  DrawImage(caption, Display, x + (ConfirmButtonWidth - caption.width) / 2,
            r.top + (ConfirmButtonHeight - caption.height) / 2, RopColorKey, alpha);
}

static void DrawConfirmBar(int offsetX, int alpha) {
  DrawBand(BottomStripImg, Display, 0, VisibleHeight - S(20), ScreenWidth, 0, RopBlend, alpha);
  DrawConfirmButton(YesButtonRect, offsetX, YesTextImg, YesPressed || Closing, alpha);
  DrawConfirmButton(NoButtonRect, offsetX, NoTextImg, NoPressed, alpha);
  const Surface& question = ConfirmAction == ConfirmSave      ? SaveTextImg
                            : ConfirmAction == ConfirmDefault ? DefaultTextImg
                                                              : CancelTextImg;
  // Question and suffix are centred as one piece: widths 60 and 20 on a 480 screen start at 200,
  // with the suffix at 260, when offsetX is 0.
  const int x = offsetX + (ScreenWidth - question.width - ConfirmSuffixImg.width) / 2;
  const int y = VisibleHeight - S(15);
  DrawImage(question, Display, x, y, RopColorKey, alpha);
  DrawImage(ConfirmSuffixImg, Display, x + question.width, y, RopColorKey, alpha);
}

void DrawBottomBar(int offsetX, int alpha) {
  if (ConfirmAction != ConfirmNone) {
    DrawConfirmBar(offsetX, alpha);
    return;
  }
  // The strip ignores offsetX and alpha, so it stays put at full strength while the buttons slide
  // or fade over it.
  DrawBand(BottomStripImg, Display, 0, BarTop, ScreenWidth, 0, RopBlend, kAlphaFull);
  for (int i = 0; i < BottomButtonCount; i++) {
    const RECT& r = BottomButtonRect[i];
    const int x = offsetX + r.left;
    DrawImage(BottomButtonImage(i), Display, x, r.top, RopColorKey, BottomButtonActive(i) ? alpha : alpha / 4);
    if (BottomPressed[i])
      DrawImage(PPressedImg, Display, x + (r.right - r.left - PPressedImg.width) / 2,
                r.top + (r.bottom - r.top - PPressedImg.height) / 2, RopColorKey, alpha);
  }
}

void BottomBarDown(int x, int y) {
  // Clearing the marks first keeps at most one button armed, even when the last press was released
  // elsewhere.
  for (BYTE& pressed : BottomPressed) pressed = 0;
  for (int i = 0; i < BottomButtonCount; i++) {
    if (BottomButtonActive(i) && InRect(BottomButtonRect[i], x, y)) {
      BottomPressed[i] = 1;
      Redraw();
      return;
    }
  }
}

static void GoBack() {
  switch (SettingsScreen) {
    case PageScreen:
    case ThemeScreen: {
      const bool theme = SettingsScreen == ThemeScreen;
      // DrawMainMenu places its bitmap by ScrollOffset, so the menu's scroll state is put back
      // before the menu comes into view.
      RestoreMenuScroll();
      SlidePageToMenu();
      SettingsScreen = MenuScreen;
      if (theme) UnloadThemeGfx();
      ScrollOffset = MenuScrollOffset;
      // A move of zero pixels runs the end checks of MoveWithSpringBack on the restored offset;
      // with ScrollMin at 0 it does nothing.
      ScrollList(0);
      break;
    }
    case SleepTimerScreen:
      SlideTimerToPage();
      UnloadTimerGfx();
      SettingsScreen = PageScreen;
      break;
  }
}

void BottomBarUp(int x, int y) {
  for (int i = 0; i < BottomButtonCount; i++) {
    // Activity is tested again because the screen or a theme load can change between pen-down and
    // pen-up.
    if (!BottomPressed[i] || !BottomButtonActive(i) || !InRect(BottomButtonRect[i], x, y)) continue;
    switch (i) {
      case BottomBack:
        GoBack();
        break;
      case BottomSave:
        ConfirmAction = ConfirmSave;
        break;
      case BottomDefault:
        ConfirmAction = ConfirmDefault;
        break;
      case BottomExit:
        ConfirmAction = ConfirmExit;
        break;
    }
    return;
  }
}

void ConfirmBarDown(int x, int y) {
  YesPressed = NoPressed = 0;
  if (InRect(YesButtonRect, x, y)) {
    YesPressed = 1;
    Redraw();
  } else if (InRect(NoButtonRect, x, y)) {
    NoPressed = 1;
    Redraw();
  }
}

void RunConfirmedAction() {
  switch (ConfirmAction) {
    case ConfirmSave: {
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      const bool saved = SaveSettings();
      if (saved) RestartVigil2();
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      if (!saved) {
        // What could not be stored is still on the screen; the agent keeps the old values.
        ReportSaveFailure();
        break;
      }
      // Returns without resetting ConfirmAction, as the program is finishing. A failed save and
      // Default reach the reset at the end instead, which closes the confirm bar.
      FinishSettings();
      return;
    }
    case ConfirmDefault:
      ResetDefaults();
      break;
    case ConfirmExit:
      FinishSettings();
      return;
  }
  ConfirmAction = ConfirmNone;
}

void ConfirmBarUp(int x, int y) {
  if (YesPressed) {
    // Cleared before the action runs, so the mark is gone whichever way RunConfirmedAction
    // returns. A release outside Yes only disarms it, and the question stays up.
    YesPressed = 0;
    if (InRect(YesButtonRect, x, y)) RunConfirmedAction();
  } else if (NoPressed) {
    NoPressed = 0;
    if (InRect(NoButtonRect, x, y)) ConfirmAction = ConfirmNone;
  }
}
