// The stylus on the main menu's rows and on the option pages' rows: which element a
// pen-down arms, what a tap on it edits, the value steps of every kind, and the
// hold-to-repeat of the numeric spinners.
#pragma once

#include "settings_common.h"

// Pen-down above the bottom bar: the menu arms its row and starts a drag; a page arms the
// zone of a row (a switch, a spinner's minus or plus, a path row, a link) or starts a drag.
void MenuListDown(int x, int y);
void PageRowsDown(int x, int y);
// Pen-up above the bottom bar: opens the menu row's page, or edits the armed row.
void MenuRowTap(int x, int y);
void PageRowTap(int x, int y);
// Clears the pressed part of every row of the open page.
void ClearPressedRows();

// The menu row at screen y (none above the first row or below the last: -1).
int MenuRowAt(int y);

// Every SCREEN_TIMER tick: a spinner held more than 250 ms steps once; 1 when a value
// changed.
BYTE SpinnerRepeat();
BYTE SpinnerRepeatAt(DWORD now);

// A tap's step of a row value of kind (plus or minus), clamped to the kind's range.
int32_t StepValue(BYTE kind, int32_t value, bool plus);
// The held country code's step: ten at a time, wrapping past either end.
int32_t StepCountryHeld(int32_t value, bool plus);

// The minus and plus zones of a value box whose top-left is (boxX, boxY).
bool HitMinus(int boxX, int boxY, int x, int y);
bool HitPlus(int boxX, int boxY, int x, int y);
// More than 100 ms (a press, not a brush) and 250 ms (repeat) since the pen went down.
bool IsPressHeld();
bool IsRepeatDue();
// The point lies less than S(n) from the pen-down point on both axes.
bool IsWithinTapTolerance(int x, int y, int n);
