// The entries of the screens and services that the settings window hands work to and that
// are built on top of it: the page transitions, the status bar, the password pad, the
// sleep-timer page, the theme page and popup and the theme jobs. Until a screen is built
// its entry logs "<name> not built" once and does nothing; the few that own state the
// window relies on keep it sound.
#pragma once

#include "settings_common.h"

// Transitions.
void FadeInStart();
void SlideMenuToPage();
void SlideMenuToTheme();
void SlidePageToMenu();
void SlidePageToPad();
void SlidePageToTimer();
void SlideTimerToPage();

// Status bar.
void DrawSettingsStatusBar();
void RefreshOperator();
void SetBatteryStatus(BYTE percent, BYTE onAC);
void SetSignal(BYTE rawStrength);
BYTE ReadSignalStrength();

// Password pad.
void LoadPwGfx();
void PwPressed(int x, int y);
void PwReleased(int x, int y);
void PwKeyDown(UINT vk);
void PwReleasedKey(UINT vk);
void DrawPwPad(int offsetX);
void UnloadPwGfx();

// Sleep-timer page and its row.
void LoadTimerGfx();
void TimerPageDown(int x, int y);
void TimerPageTap(int x, int y);
void DrawSleepTimerPage();
void UnloadTimerGfx();
void DragWheel(int x, int dy);
void SnapHourWheel();
void SnapMinuteWheel();
void DeleteSleepTimer();
void RefreshSleepTimerRow();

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
