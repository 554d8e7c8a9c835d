// The layout metrics of the settings window, the row boxes, and the main menu: one tall
// bitmap with the background, the title and the thirteen rows, drawn at the scroll offset.
#pragma once

#include "settings_common.h"

// Loads "<program folder>\gfx\<name>" at its own size.
bool LoadGfxFile(Surface& surface, const WCHAR* name);
// A text image into a list bitmap, keyed on its background.
void DrawTextImage(Surface& bitmap, const Surface& text, int x, int y);
// The page-title style, centred at top: with shadows one white pass, else two dark passes
// (the second secondDarkY below top) and a white one.
void DrawTitle(Surface& bitmap, const WCHAR* title, int fontSize, int top, int secondDarkY);

// Recomputes the metrics (and swaps the screen's sides when the orientation turned between
// portrait and landscape); at start and after every rotation.
void LayoutSettings();
// Sets ScrollMin, ScrollRange and ScrollBarHeight for content of height content, scrolled
// only from threshold on, with extra room below; returns the bitmap height it needs.
int SetScrollLimits(int content, int threshold, int extra);
// The three row-box images stretched to width (three slices around the column at half the
// width of "stbox.png").
void StretchRowBoxes(int width);
// Paints the box of menu row row (part 0 a single line) into the menu bitmap at (x, y).
void DrawMenuRowBox(int row, int x, int y, int part);
// 1 when the menu bitmap was made, 0 when its background could not be.
int BuildMainMenu();
void DrawMainMenu(int offsetX, int alpha);
// The highlight of row row when it is the pressed row.
void DrawPressedRow(int row, int x, int y, int alpha);
// Back on the menu: its scroll limits and offset again.
void RestoreMenuScroll();
