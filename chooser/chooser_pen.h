// The stylus in the chooser: the tracking shared by every view (WM_LBUTTONDOWN,
// WM_MOUSEMOVE, WM_LBUTTONUP), the pen-down and pen-up dispatch of the normal chooser,
// the list-only chooser's pen-down, the popup menu's commands and the lists' inertia.
#pragma once

#include "chooser_common.h"

// Points are in layout coordinates (after RotatePoint).
void OnPenDown(int x, int y);
void OnPenMove(int x, int y);
void OnPenUp(int x, int y);

void PenDown(int x, int y);
void PenUp(int x, int y);
void PopupPenDown(int x, int y);
void MenuCommand(int row);
// A popup menu opens (PopupState := popup): it slides up from its rest position.
void OpenMenu(BYTE popup);
// The corner box (a release within 20 pixels of the top right corner): out of sight
// without the hide slide and without bringing the settings program forward.
void CornerBox();
// The grid menu's sort rows: row 1 (by name) and row 2 (by time) switch to their key in
// ascending order, or flip the direction when their key is already the one in use.
void ChangeSortKeys(int row);
// The folder list of the folder above BrowseFolder, or of ReturnFolder when leaving the
// grid, sliding in from the left.
void BackToFolderList(bool fromGrid);
// A folder row entered: ReturnFolder := BrowseFolder, BrowseFolder += its name, the
// outgoing picture taken and the new folder listed. False (nothing changed) outside the
// list or when the path would not fit.
bool EnterFolderRow(int row);
// The release of a pressed element inside its rectangle.
bool Released(BYTE item, const RECT& r, int x, int y);
// SCREEN_TIMER: the lists' inertia (and the viewer's sums cleared while the pen is up).
void ListInertiaTick();
