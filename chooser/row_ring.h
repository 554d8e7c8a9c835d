// The lists as they are drawn: the ring of row images (only rows that enter the view are
// rendered), the folder and media rows, the title band, and the list title image. Window
// thread; changes Ring, VisibleRows and ListTitleImg, and draws into Display.
#pragma once

#include <functional>

#include "chooser_globals.h"

// VisibleRows := min(RowsInView, rows); the ring gets a slot for every row that fits the
// screen and is rendered again in full at the next draw.
void SetVisibleRows(int rows);
// Brings the ring to `first` (the first row in view) with `visible` slots in use: rows
// that entered the view are rendered into the slots of the rows that left it; a jump of
// `visible` rows or more, or a ring marked for a full render, renders every slot.
void MoveRing(RowRing& ring, int first, int visible, const std::function<void(int row, int slot)>& render);
// The ring brought to `first` with the folder rows / the media rows.
void RenderFolderRow(int first);
void RenderMediaRow(int first);
// The list at that offset: its rows from the ring, then the title band with the title.
void DrawFolderList(int offset);
void DrawMediaList(int offset);
// The list title (BrowseFolder, or the media list's "%s (%d)") into ListTitleImg.
void RenderListTitle(const WCHAR* text);
