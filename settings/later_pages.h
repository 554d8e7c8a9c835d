// The entries of the screens and services that the settings window hands work to and that
// are built on top of it: the option table and its texts, the option pages and the About
// page, the rows' touch handling and scrolling, the value choosers and row refreshers, the
// page transitions, the status bar, the password pad, the sleep-timer page, the theme page
// and popup and the theme jobs. Until a screen is built its entry logs "<name> not built"
// once and does nothing; the few that own state the window relies on keep it sound.
#pragma once

#include "settings_common.h"

// Option table and texts.
void LoadUiTexts();
void BuildOptionTable();
// The Default button's rows (the values into their rows, presets and value texts) and the
// Save button's (the rows back into the settings).
void PutSettingsInRows();
void CopyRowsToSettings();

// Option pages, the About page, their drawing.
int BuildOptionPage(int page);
int BuildAboutPage();
void DrawOptionPage(int offsetX, int alpha);
void DrawScrollBar(int offsetX);
void DrawMarquee();

// The lists' touch and key handling above the bottom bar.
void MenuListDown(int x, int y);
void MenuRowTap(int x, int y);
void PageRowsDown(int x, int y);
void PageRowTap(int x, int y);
void DragStep(int x, int y);
void FlingDecision();
void FlingStep();
BYTE SpinnerRepeat();
void KeyScrollDown(UINT vk);
void KeyScrollUp();
void ClearPressedRows();

// Row refreshers.
void RefreshWallpaperRow();
void RefreshWallpaperLRow();
void RefreshLockSoundRow();
void RefreshUnlockSoundRow();
void RefreshGifRows();

// Transitions.
void FadeInStart();
void SlidePageToMenu();
void SlideTimerToPage();

// Status bar.
void DrawSettingsStatusBar();
void UpdateClockText();
void RefreshOperator();
void SetBatteryStatus(BYTE percent, BYTE onAC);
void SetSignal(BYTE rawStrength);
BYTE ReadSignalStrength();

// Password pad.
void PwPressed(int x, int y);
void PwReleased(int x, int y);
void PwKeyDown(UINT vk);
void PwReleasedKey(UINT vk);
void DrawPwPad(int offsetX);
void UnloadPwGfx();

// Sleep-timer page.
void TimerPageDown(int x, int y);
void TimerPageTap(int x, int y);
void DrawSleepTimerPage();
void UnloadTimerGfx();

// Theme page, popup and jobs.
void ThemePageDown(int x, int y);
void ThemePageTap(int x, int y);
void DrawThemePage();
void DrawThemePopup();
void LoadThemeGfx();
void UnloadThemeGfx();
void BeginLoadTheme();
// The workers' jobs, run on their threads.
void SaveThemeJob();
void LoadThemeJob();
