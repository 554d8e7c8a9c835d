// The animations between the settings window's screens. Each blocks the window thread for
// its frames (at least 50 ms each) and leaves the frame timer running; the caller sets
// SettingsScreen.
#pragma once

#include "settings_common.h"

void SlideMenuToPage();
void SlideMenuToTheme();
void SlidePageToMenu();
void SlidePageToTimer();
void SlideTimerToPage();
void SlidePageToPad();
void SlidePadToPage();
// One frame of the rise at start: the list moved by dy, drawn at alpha.
void DrawSlideFrame(int dy, int alpha);
void FadeInStart();
// Sleeps until the frame that began at tick t0 has lasted 50 ms.
void PaceFrame(DWORD t0);
// A screen-size copy of the back buffer, to be drawn back with DrawFullScreen.
void SnapshotBackBuffer(Surface& surface);
