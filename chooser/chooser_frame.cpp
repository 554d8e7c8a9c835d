// RefreshScreen and DrawView. Window thread; reads the view state and draws into Display.
#include "chooser_frame.h"

#include "chooser_bars.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "row_ring.h"
#include "viewer_zoom.h"

constexpr int kWhiteByte = 0xFF;  // every bit set is white in both pixel formats

static void FillSelection(int x1, int y1, int x2, int y2) {
  SelectBrush(Display, &SelectionBrush);
  FillRectangle(Display, x1, y1, x2, y2, 15, Display.orientation, 0);
}

void DrawGridSelection(int dx) {
  if (PressedItem != PressGridCell || ListOnly || PressedIndex < 0 || PressedIndex >= PictureCount) return;
  const int x = dx + EdgeMargin + (PressedIndex % Columns) * CellSize;
  const int y = ScrollOffset + ScaleForDisplay(50) + (PressedIndex / Columns) * CellSize;
  FillSelection(x, y, x + ThumbSize, y + ThumbSize);
}

// The pressed grid cell, folder row, title row or media row.
static void DrawSelection() {
  const int top = ScrollOffset + ScaleForDisplay(50);
  switch (PressedItem) {
    case PressGridCell:
      DrawGridSelection(0);
      break;
    case PressFolderRow:
      FillSelection(0, top + PressedIndex * FolderRowH, sysWidth, top + (PressedIndex + 1) * FolderRowH);
      break;
    case PressTitleRow:
      FillSelection(0, StatusBarH, sysWidth, StatusBarH + FolderRowH);
      break;
    case PressMediaRow:
      FillSelection(0, top + PressedIndex * MediaRowH, sysWidth, top + (PressedIndex + 1) * MediaRowH);
      break;
    default:
      // The media row whose menu or panel is open stays highlighted under its buttons.
      if (ListOnly && ChosenRow >= 0 && PopupState != PopupNone)
        FillSelection(0, top + ChosenRow * MediaRowH, sysWidth, top + (ChosenRow + 1) * MediaRowH);
      break;
  }
}

void DrawViewContent() {
  switch (ViewMode) {
    case MediaList:
      ClearScreen(Display, kWhiteByte);
      DrawMediaList(ScrollOffset);
      break;
    case FolderBrowser:
      ClearScreen(Display, kWhiteByte);
      DrawFolderList(ScrollOffset);
      break;
    default:  // the grid, also under the viewer when the hide slide composes it
      if (!DrawImage(*GridImg, Display, 0, ScrollOffset - sysHeight / 2, SRCCOPY, kAlphaFull))
        ClearScreen(Display, kWhiteByte);
      break;
  }
}

void DrawView() {
  DrawViewContent();
  DrawSelection();
  DrawListScrollBar();
  DrawChooserStatusBar();
  DrawCommandBar();
}

void RefreshScreen() {
  BeginDraw(Display);
  if (ViewMode == FullView) {
    ClearScreen(Display, 0);
    const Surface& slot = SlotImg[CurrentSlot % 3];
    DrawImage(slot, Display, (sysWidth - slot.width) / 2, (sysHeight - slot.height) / 2, SRCCOPY, kAlphaFull);
    DrawChooserStatusBar();
    DrawCommandBar();
  } else if (ViewMode == ZoomView) {
    ClearScreen(Display, 0);
    DrawZoomView();
    DrawZoomScrollBars();
    DrawChooserStatusBar();
    DrawCommandBar();
  } else {
    DrawView();
  }
  EndDraw(Display);
  Flip(Display);
}
