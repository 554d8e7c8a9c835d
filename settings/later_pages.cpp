// Entries of the screens built on top of the settings window. Each logs once that it is
// not built. The start-up fade keeps its part of the start (the window in front, the
// timers running, Started set) and the status setters keep the values they are given, so
// the window behaves as it will once these are built. Runs on the window thread, except
// the two theme jobs (their workers' threads).
#include "later_pages.h"

#include <atomic>

#include "settings_timers.h"

#define NOT_BUILT(name)                    \
  do {                                     \
    static std::atomic<bool> said{false};  \
    if (!said.exchange(true)) LogPrint(u"%s not built", u"" name); \
  } while (0)

void LoadUiTexts() { NOT_BUILT("LoadUiTexts"); }
void BuildOptionTable() { NOT_BUILT("BuildOptionTable"); }
void PutSettingsInRows() { NOT_BUILT("PutSettingsInRows"); }
void CopyRowsToSettings() { NOT_BUILT("CopyRowsToSettings"); }

int BuildOptionPage(int) {
  NOT_BUILT("BuildOptionPage");
  return 0;
}
int BuildAboutPage() {
  NOT_BUILT("BuildAboutPage");
  return 0;
}
void DrawOptionPage(int, int) { NOT_BUILT("DrawOptionPage"); }
void DrawScrollBar(int) { NOT_BUILT("DrawScrollBar"); }
void DrawMarquee() { NOT_BUILT("DrawMarquee"); }

void MenuListDown(int, int) { NOT_BUILT("MenuListDown"); }
void MenuRowTap(int, int) { NOT_BUILT("MenuRowTap"); }
void PageRowsDown(int, int) { NOT_BUILT("PageRowsDown"); }
void PageRowTap(int, int) { NOT_BUILT("PageRowTap"); }
void DragStep(int, int) { NOT_BUILT("DragStep"); }
void FlingDecision() { NOT_BUILT("FlingDecision"); }
void FlingStep() { NOT_BUILT("FlingStep"); }
BYTE SpinnerRepeat() {
  NOT_BUILT("SpinnerRepeat");
  return 0;
}
void KeyScrollDown(UINT) { NOT_BUILT("KeyScrollDown"); }
void KeyScrollUp() {
  NOT_BUILT("KeyScrollUp");
  KeyScroll = 0;
  PenIsDown = 0;
}
void ClearPressedRows() { NOT_BUILT("ClearPressedRows"); }

void RefreshWallpaperRow() { NOT_BUILT("RefreshWallpaperRow"); }
void RefreshWallpaperLRow() { NOT_BUILT("RefreshWallpaperLRow"); }
void RefreshLockSoundRow() { NOT_BUILT("RefreshLockSoundRow"); }
void RefreshUnlockSoundRow() { NOT_BUILT("RefreshUnlockSoundRow"); }
void RefreshGifRows() { NOT_BUILT("RefreshGifRows"); }

// Without the slide-in the window still comes up as it does after it: in front, the task
// bar away, the display running, the frame and clock timers on.
void FadeInStart() {
  NOT_BUILT("FadeInStart");
  HideTaskBar();
  ShowWindow(SettingsWnd, SW_SHOW);
  SetForegroundWindow(SettingsWnd);
  ResumeDisplay(Display);
  Started = 1;
  RequestRedraw();
  SetAllTimer();
}
void SlidePageToMenu() { NOT_BUILT("SlidePageToMenu"); }
void SlideTimerToPage() { NOT_BUILT("SlideTimerToPage"); }

void DrawSettingsStatusBar() { NOT_BUILT("DrawSettingsStatusBar"); }
void UpdateClockText() { NOT_BUILT("UpdateClockText"); }
void RefreshOperator() { NOT_BUILT("RefreshOperator"); }
void SetBatteryStatus(BYTE percent, BYTE onAC) {
  NOT_BUILT("SetBatteryStatus");
  BatteryPercent = percent;
  OnAC = onAC;
}
void SetSignal(BYTE rawStrength) {
  NOT_BUILT("SetSignal");
  SignalBars = (BYTE)(((rawStrength + 5) & 0xFF) / 20);
}
BYTE ReadSignalStrength() {
  NOT_BUILT("ReadSignalStrength");
  return 0;
}

void PwPressed(int, int) { NOT_BUILT("PwPressed"); }
void PwReleased(int, int) { NOT_BUILT("PwReleased"); }
void PwKeyDown(UINT) { NOT_BUILT("PwKeyDown"); }
void PwReleasedKey(UINT) { NOT_BUILT("PwReleasedKey"); }
void DrawPwPad(int) { NOT_BUILT("DrawPwPad"); }
void UnloadPwGfx() { NOT_BUILT("UnloadPwGfx"); }

void TimerPageDown(int, int) { NOT_BUILT("TimerPageDown"); }
void TimerPageTap(int, int) { NOT_BUILT("TimerPageTap"); }
void DrawSleepTimerPage() { NOT_BUILT("DrawSleepTimerPage"); }
void UnloadTimerGfx() { NOT_BUILT("UnloadTimerGfx"); }

void ThemePageDown(int, int) { NOT_BUILT("ThemePageDown"); }
void ThemePageTap(int, int) { NOT_BUILT("ThemePageTap"); }
void DrawThemePage() { NOT_BUILT("DrawThemePage"); }
void DrawThemePopup() {}  // called every frame; nothing opens a popup before it is built
void LoadThemeGfx() { NOT_BUILT("LoadThemeGfx"); }
void UnloadThemeGfx() { NOT_BUILT("UnloadThemeGfx"); }
void BeginLoadTheme() { NOT_BUILT("BeginLoadTheme"); }
void SaveThemeJob() { NOT_BUILT("SaveThemeJob"); }
void LoadThemeJob() { NOT_BUILT("LoadThemeJob"); }
