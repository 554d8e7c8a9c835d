// Where the chooser's bars, buttons, popup menu and confirmation panels are, in pixels of
// the layout orientation, and the hit tests on them. LayoutChooser runs on the window
// thread at start and after each orientation change; it changes Layout (and swaps
// sysWidth / sysHeight when the layout turns between upright and sideways).
#pragma once

#include "chooser_common.h"

struct ChooserLayout {
  int barH = 0;        // the bar band's height (40 scaled)
  int listBottom = 0;  // the list area ends here (H - 50 scaled)
  int bottomBarY = 0;  // H - barH
  RECT back{}, menu{}, close{};           // the bottom bar's three buttons
  RECT topBack{}, topMenu{}, topClose{};  // the viewer's top bar
  RECT zoomOut{}, prev{}, next{}, zoomIn{};  // the viewer's bottom bar
  int menuX = 0, menuRestTop = 0;
  int confirmBandY = 0, confirmButtonY = 0, confirmTitleY = 0;
  int confirm3X[3] = {}, confirm2X[2] = {};
  bool sideways = false;  // the layout orientation LayoutChooser last laid out (1 or 4)
};
extern ChooserLayout Layout;

void LayoutChooser();
// The grid's metrics: Columns (W / 60 scaled, at least 1), CellSize, ThumbSize, the
// viewer's tap thirds and the list's RowsInView.
void LayoutGrid();

bool InRect(const RECT& r, int x, int y);
// Rows of the open popup menu (2 picture, 4 grid, 3 sound; 0 without a menu).
int MenuRows();
// The menu's top when fully open for that many rows.
int MenuOpenTop(int rows);
// A menu row's rectangle with the menu's top at `top`; row == rows is the Cancel row.
RECT MenuRowRect(int top, int row, int rows);
// The confirmation buttons: three (Portrait / Landscape / Cancel, Lock / Unlock / Cancel)
// or two (OK / Cancel); i counts from the left.
RECT ConfirmButtonRect(int i, int count);
