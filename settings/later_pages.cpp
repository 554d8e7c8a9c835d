// Entries of the screens built on top of the settings window. Each logs once that it is
// not built. The start-up fade keeps its part of the start (the window in front, the
// timers running, Started set), the slides into a page their settings, the pad a way back
// to the page, and the status setters keep the values they are given, so the window
// behaves as it will once these are built. Runs on the window thread, except
// the two theme jobs (their workers' threads).
#include "later_pages.h"

#include <atomic>

#include "settings_timers.h"

#define NOT_BUILT(name)                    \
  do {                                     \
    static std::atomic<bool> said{false};  \
    if (!said.exchange(true)) LogPrint(u"%s not built", u"" name); \
  } while (0)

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
// Without the slides a new screen shows from the next frame on; what the slide into a
// page sets before its frames is set here.
void SlideMenuToPage() {
  NOT_BUILT("SlideMenuToPage");
  ScrollBarAlpha = 0;
  PenIsDown = 0;
}
void SlideMenuToTheme() {
  NOT_BUILT("SlideMenuToTheme");
  ScrollBarAlpha = 0;
  PenIsDown = 0;
  ScrollOffset = MenuScrollOffset;
}
void SlidePageToMenu() { NOT_BUILT("SlidePageToMenu"); }
void SlidePageToPad() { NOT_BUILT("SlidePageToPad"); }
void SlidePageToTimer() { NOT_BUILT("SlidePageToTimer"); }
void SlideTimerToPage() { NOT_BUILT("SlideTimerToPage"); }

void DrawSettingsStatusBar() { NOT_BUILT("DrawSettingsStatusBar"); }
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

void LoadPwGfx() { NOT_BUILT("LoadPwGfx"); }
void PwPressed(int, int) { NOT_BUILT("PwPressed"); }
// Without the pad a tap leaves it as its Cancel key would: back on the page, nothing set.
void PwReleased(int, int) {
  NOT_BUILT("PwReleased");
  SettingsScreen = PageScreen;
}
void PwKeyDown(UINT) { NOT_BUILT("PwKeyDown"); }
void PwReleasedKey(UINT) { NOT_BUILT("PwReleasedKey"); }
void DrawPwPad(int) { NOT_BUILT("DrawPwPad"); }
void UnloadPwGfx() { NOT_BUILT("UnloadPwGfx"); }

void LoadTimerGfx() { NOT_BUILT("LoadTimerGfx"); }
void TimerPageDown(int, int) { NOT_BUILT("TimerPageDown"); }
void TimerPageTap(int, int) { NOT_BUILT("TimerPageTap"); }
void DrawSleepTimerPage() { NOT_BUILT("DrawSleepTimerPage"); }
void UnloadTimerGfx() { NOT_BUILT("UnloadTimerGfx"); }
void DragWheel(int, int) { NOT_BUILT("DragWheel"); }
void SnapHourWheel() { NOT_BUILT("SnapHourWheel"); }
void SnapMinuteWheel() { NOT_BUILT("SnapMinuteWheel"); }
void DeleteSleepTimer() { NOT_BUILT("DeleteSleepTimer"); }
void RefreshSleepTimerRow() { NOT_BUILT("RefreshSleepTimerRow"); }

void ThemePageDown(int, int) { NOT_BUILT("ThemePageDown"); }
void ThemePageTap(int, int) { NOT_BUILT("ThemePageTap"); }
void DrawThemePage() { NOT_BUILT("DrawThemePage"); }
void DrawThemePopup() {}  // called every frame; nothing opens a popup before it is built
void LoadThemeGfx() { NOT_BUILT("LoadThemeGfx"); }
void UnloadThemeGfx() { NOT_BUILT("UnloadThemeGfx"); }
void BeginLoadTheme() { NOT_BUILT("BeginLoadTheme"); }
void SaveThemeJob() { NOT_BUILT("SaveThemeJob"); }
void LoadThemeJob() { NOT_BUILT("LoadThemeJob"); }
