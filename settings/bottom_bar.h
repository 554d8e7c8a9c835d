// The bottom bar (back, Save, Default, Exit) and the confirm bar that Save, Default and Exit
// open (the question with Yes and No): their places, drawing and taps.
#pragma once

#include "settings_common.h"

// The buttons' rectangles for the current screen size; part of LayoutSettings.
void LayoutBottomBar();
void DrawBottomBar(int offsetX, int alpha);

// Whether a bottom-bar button reacts on the current screen (the others are drawn dimmed).
bool BottomButtonActive(int button);
// A pen-down at or below the bar's top: arms the button under it.
void BottomBarDown(int x, int y);
// The pen-up after it: acts when the release is on the armed button.
void BottomBarUp(int x, int y);
// The confirm bar's pen-down and pen-up (only Yes and No take taps while it is up).
void ConfirmBarDown(int x, int y);
void ConfirmBarUp(int x, int y);
// Yes on the confirm bar: saves (and restarts the agent), restores the defaults or exits.
void RunConfirmedAction();

// Inside r: left and top inclusive, right and bottom exclusive.
bool InRect(const RECT& r, int x, int y);
