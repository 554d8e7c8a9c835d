// The chooser's stylus handling: tracking, PenDown / PenUp, PopupPenDown, MenuCommand and
// the lists' inertia. Window thread; changes Pen, Dragging, Overscroll, the pressed item,
// the popup and menu state, and (through the views) the folders and the view.
#include "chooser_pen.h"

#include "choose_results.h"
#include "chooser_bars.h"
#include "chooser_frame.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_main.h"
#include "chooser_modes.h"
#include "folder_list.h"
#include "gesture.h"
#include "list_scroll.h"
#include "list_slides.h"
#include "media_pen.h"
#include "thumbnail_grid.h"
#include "thumbnail_worker.h"
#include "viewer.h"
#include "viewer_zoom.h"

// Turns pen events into presses, drags, taps and commands. OnPenDown records the point and hands
// it to PopupPenDown in list-only mode, else to PenDown; these set PressedItem and PressedIndex,
// and Dragging when the press may scroll or swipe. OnPenMove works only while Dragging is set.
// OnPenUp first settles spring-back or inertia, then lets MediaPenUp or PenUp compare the release
// with the press, and only then clears that state. ListInertiaTick carries a list on after the pen
// has left.
static int S(int n) { return ScaleForDisplay(n); }

static bool IsViewer() { return ViewMode == FullView || ViewMode == ZoomView; }

// Sets what the pen went down on and redraws at once.
static void Press(BYTE item, int index = -1) {
  PressedItem = item;
  PressedIndex = index;
  RefreshScreen();
}

// A button acts only when the pen went down on it and also leaves inside it, so sliding off
// cancels. PressedIndex is not compared; menu rows check that themselves.
bool Released(BYTE item, const RECT& r, int x, int y) { return PressedItem == item && InRect(r, x, y); }

static void StartDragging(int x, int y) {
  // Dragging also holds off ListInertiaTick. Clearing the swipe stops a list that is still
  // coasting, and the previous point starts at the pen so that the first move is measured from
  // here.
  Dragging = 1;
  ClearSwipe(Pen);
  Pen.prevX = x;
  Pen.prevY = y;
}

// ---- pen down ----

static void PressMenuRows(int x, int y) {
  const int rows = MenuRows();
  for (int i = 0; i < rows; i++) {
    if (InRect(MenuRowRect(MenuTop, i, rows), x, y)) return Press(PressMenuRow, i);
  }
  // Index rows is the Cancel row. The gaps between rows press nothing.
  if (InRect(MenuRowRect(MenuTop, rows, rows), x, y)) Press(PressMenuCancel);
}

// Portrait / Landscape / Cancel and Lock / Unlock / Cancel have three buttons; the
// others OK and Cancel.
static int ConfirmButtons() {
  return PopupState == PopupWallpaperConfirm || PopupState == PopupFolderConfirm ||
                 PopupState == PopupSoundChoice
             ? 3
             : 2;
}

static void PressConfirm(int x, int y) {
  const int count = ConfirmButtons();
  // With two buttons, index 1 is already the right one, so Cancel is PressConfirmRight in either
  // kind of panel.
  const BYTE items[3] = {PressConfirmLeft, count == 3 ? PressConfirmMiddle : PressConfirmRight, PressConfirmRight};
  for (int i = 0; i < count; i++) {
    if (InRect(ConfirmButtonRect(i, count), x, y)) return Press(items[i]);
  }
}

static void PressBottomBar(int x, int y, bool withMenu) {
  if (InRect(Layout.back, x, y))
    Press(PressBack);
  else if (withMenu && InRect(Layout.menu, x, y))
    Press(PressMenu);
  else if (InRect(Layout.close, x, y))
    Press(PressClose);
}

static void PressFolderBrowser(int x, int y) {
  if (y >= Layout.bottomBarY) return PressBottomBar(x, y, false);
  // listBottom lies 10 scaled above the bottom bar; that strip belongs to neither the list nor the
  // bar.
  if (y < StatusBarH || y >= Layout.listBottom) {
    Pen.downX = Pen.downY = -1000;  // no tap can start out here
    return;
  }
  // The title row returns before StartDragging, so it never scrolls the list, and PenUp has to
  // test it without Dragging.
  if (y < StatusBarH + FolderRowH) return Press(PressTitleRow);
  // The rows start 50 scaled below the list's offset.
  if (y < ScrollOffset + S(50)) return;
  StartDragging(x, y);
  // With S(50) = 50, ScrollOffset -100 and rows of 40, y 170 gives 220 / 40 = row 5. The check
  // above keeps the dividend from going negative; -1 / 40 would round to 0 and hit the first row.
  int row = (y - S(50) - ScrollOffset) / FolderRowH;
  // The arrow zone, the right 40 scaled, starts a drag but highlights no row. PenUp works the row
  // out again, so a tap there still enters the folder.
  if (row >= 0 && row < FolderCount && x < sysWidth - S(40)) Press(PressFolderRow, row);
}

// The cell under (x, y); a point right of the last column counts for the last column.
static int GridCellAt(int x, int y) {
  int column = x / CellSize;
  // Needed because CellSize is rounded down: with 4 columns of 122, x 489 gives column 4, which
  // would be the first cell of the next row.
  if (column >= Columns) column = Columns - 1;
  return ((y - S(50) - ScrollOffset) / CellSize) * Columns + column;
}

static void PressGrid(int x, int y) {
  if (y >= Layout.bottomBarY) return PressBottomBar(x, y, true);
  if (y < StatusBarH || y >= Layout.listBottom || y < ScrollOffset + S(50)) return;
  StartDragging(x, y);
  int index = GridCellAt(x, y);
  DebugLog(u"Pressed TN:%d (%d)", index, PictureCount);
  // The blank space after the last picture can still be dragged, but presses no cell.
  if (index >= 0 && index < PictureCount) Press(PressGridCell, index);
}

static void PressViewer(int x, int y) {
  if (BarsShown) {
    if (y >= StatusBarH && y < StatusBarH + Layout.barH) {
      if (InRect(Layout.topBack, x, y))
        Press(PressTopBack);
      else if (InRect(Layout.topMenu, x, y))
        Press(PressTopMenu);
      else if (InRect(Layout.topClose, x, y))
        Press(PressTopClose);
      // A press in a shown bar ends here even between the buttons, so it never starts a swipe or a
      // pan.
      return;
    }
    if (y >= Layout.bottomBarY) {
      if (InRect(Layout.zoomOut, x, y))
        Press(PressZoomOut);
      else if (InRect(Layout.zoomIn, x, y))
        Press(PressZoomIn);
      else if (InRect(Layout.prev, x, y))
        Press(PressPrev);
      else if (InRect(Layout.next, x, y))
        Press(PressNext);
      return;
    }
  }
  StartDragging(x, y);
}

void PenDown(int x, int y) {
  // OpenMenu sets both MenuOpen and PopupState, so the menu has to be tested before the panels.
  if (MenuOpen) return PressMenuRows(x, y);
  if (PopupState != PopupNone) return PressConfirm(x, y);
  switch (ViewMode) {
    case FolderBrowser: return PressFolderBrowser(x, y);
    case ThumbnailGrid: return PressGrid(x, y);
    case FullView:
    case ZoomView: return PressViewer(x, y);
    default: return;  // the media list is always list-only
  }
}

void PopupPenDown(int x, int y) {
  if (MenuOpen) return PressMenuRows(x, y);
  if (PopupState != PopupNone) return PressConfirm(x, y);
  if (ViewMode == FolderBrowser) return PressFolderBrowser(x, y);
  if (ViewMode != MediaList) return;
  if (y >= Layout.bottomBarY) return PressBottomBar(x, y, false);
  if (y < S(56) || y >= Layout.listBottom) return;
  // The drag starts before the test for the first row, so the blank space above an overscrolled
  // list can be dragged too, unlike in the grid.
  StartDragging(x, y);
  if (y < ScrollOffset + S(50)) return;
  int row = (y - ScrollOffset - S(50)) / MediaRowH;
  if (row >= 0 && row < MediaCount) Press(PressMediaRow, row);
}

// ---- pen up ----

void CornerBox() {
  // The fade comes first because it still needs the running display.
  FadeOut(Display, S(2));
  SuspendDisplay(Display);
  ShowWindow(ChooserWnd, SW_MINIMIZE);
}

static void CloseMenuAtOnce() {
  // Clearing MenuOpen alone lets the menu slide out; resetting MenuTop as well skips the slide
  // when a panel takes the menu's place.
  MenuOpen = 0;
  MenuTop = Layout.menuRestTop;
}

void BackToFolderList(bool fromGrid) {
  if (fromGrid) {
    StopDrawThumbnail();
    ClearSwipe(Pen);
    Overscroll = 0;
    ViewMode = FolderBrowser;
    // ReturnFolder was saved on the way into the grid, by EnterFolderRow or by the tap on the
    // title row.
    wcscpy_s(BrowseFolder, ReturnFolder);
  } else {
    // Cuts the last part: "\A\B" becomes "\A". In "\A" the only backslash is the first character,
    // so the root is written instead of an empty path.
    WCHAR* last = wcsrchr(BrowseFolder, u'\\');
    if (last && last != BrowseFolder)
      *last = 0;
    else
      wcscpy_s(BrowseFolder, u"\\");
  }
  // Taken before LoadFolder replaces the rows, as in EnterFolderRow.
  SnapshotScreen();
  LoadFolder();
  ScrollOffset = 0;
  SlideFolderList(2);
  BarsShown = 1;
  ScrollFade = 0;
}

bool EnterFolderRow(int row) {
  const WCHAR* name = FolderRowName(row);
  if (!name) return false;
  DebugLog(u"pressed folder %d(%d)", row, FolderCount);
  const bool atRoot = wcscmp(BrowseFolder, u"\\") == 0;
  // The terminator needs a place too: with MAX_PATH 260, 200 + 59 characters fit and 200 + 60 are
  // refused. At the root the name replaces the path, so only its own length counts. A refusal
  // leaves the folders unchanged.
  if ((atRoot ? 0 : wcslen(BrowseFolder)) + wcslen(name) >= MAX_PATH) {
    LogPrint(u"path too long: %s%s", BrowseFolder, name);
    return false;
  }
  // Has to be saved before BrowseFolder changes, as BackToFolderList returns here from the grid.
  wcscpy_s(ReturnFolder, BrowseFolder);
  if (atRoot)
    wcscpy_s(BrowseFolder, name);
  else
    wcscat_s(BrowseFolder, name);
  SnapshotScreen();
  LoadFolder();
  return true;
}

// A tap on a folder row: into that folder, its subfolders from the right when the tap was
// in the arrow zone and it has some, else its grid.
static void EnterFolder(int row, int x) {
  if (!EnterFolderRow(row)) return;
  // FolderCount is already that of the folder just entered, because EnterFolderRow has loaded it.
  if (x >= sysWidth - S(40) && FolderCount > 0)
    SlideFolderList(1);
  else
    SlideToBrowse(true);
}

void OpenMenu(BYTE popup) {
  PopupState = popup;
  MenuOpen = 1;
  MenuTop = Layout.menuRestTop;
  RenderPopupRows();
}

// Confirmation panels (PopupState 1, 2, 4): true when the release was theirs.
static bool ConfirmReleased(int x, int y) {
  const int count = ConfirmButtons();
  const RECT left = ConfirmButtonRect(0, count), right = ConfirmButtonRect(count - 1, count);
  // With two buttons this is the same rectangle as right; only the three-button panels test it.
  const RECT middle = ConfirmButtonRect(1, count);
  switch (PopupState) {
    case PopupWallpaperConfirm:
    case PopupFolderConfirm: {
      const WCHAR* value = nullptr;
      const WCHAR* bitmap = nullptr;
      if (Released(PressConfirmLeft, left, x, y)) {
        value = RegValue::Wallpaper;
        bitmap = u"pixap.bmp";
      } else if (Released(PressConfirmMiddle, middle, x, y)) {
        value = RegValue::WallpaperL;
        bitmap = u"pixal.bmp";
      } else if (Released(PressConfirmRight, right, x, y)) {
        PopupState = PopupNone;
        return true;
      }
      // A release beside the buttons is used up and the panel stays open.
      if (!value) return true;
      if (PopupState == PopupWallpaperConfirm)
        SetAsWallpaper(bitmap, value);
      else if (!SetWallpaperFolder(value))
        ShowNotSaved(GetLastError());
      PopupState = PopupNone;
      HideChooser();
      return true;
    }
    case PopupDeleteConfirm:
      if (Released(PressConfirmLeft, left, x, y)) {
        DWORD error = 0;
        if (!DeletePicture(&error))
          ShowErrorBox(ChooserWnd, error, u"Deletion Failed - %s", u"", u"Message", false);
      } else if (Released(PressConfirmRight, right, x, y)) {
        PopupState = PopupNone;
      }
      return true;
    case PopupNone:
      // The only case that lets PenUp go on to the view beneath.
      return false;
    default:
      return true;  // a menu sliding out, or a panel of the list-only chooser
  }
}

static void ViewerReleased(int x, int y, DWORD now) {
  if (BarsShown) {
    if (Released(PressTopBack, Layout.topBack, x, y)) return BackToGrid();
    if (Released(PressTopMenu, Layout.topMenu, x, y)) return OpenMenu(PopupPictureMenu);
    if (Released(PressTopClose, Layout.topClose, x, y)) return HideChooser();
    const bool zoomOut = Released(PressZoomOut, Layout.zoomOut, x, y);
    if (zoomOut || Released(PressZoomIn, Layout.zoomIn, x, y)) {
      const UINT key = zoomOut ? VK_DOWN : VK_UP;
      // The same key starts the zoom from the full view and steps it once zoomed.
      return ViewMode == FullView ? StartZoom(key) : ZoomStep(key);
    }
    const bool prev = Released(PressPrev, Layout.prev, x, y);
    if (prev || Released(PressNext, Layout.next, x, y)) {
      if (prev)
        PrevPicture({.keepBars = true});
      else
        NextPicture({.keepBars = true});
      // The new picture is shown in full view, not at the old zoom.
      if (ViewMode == ZoomView) EnterFullView();
      return;
    }
  }
  // PressNone means no button was pressed, so sliding off a button does not toggle the bars.
  if (PressedItem == PressNone && IsNearPenDown(Pen, x, y, S(10)) && PressedOver(Pen, now, 200)) {
    BarsWanted = !BarsWanted;
    BarsShown = BarsWanted;
  }
}

void PenUp(int x, int y) {
  const DWORD now = GetTickCount();
  // Tested before the menu, the panels and the views, so the corner works over all of them. The 20
  // pixels are not scaled.
  if (y < 20 && x > sysWidth - 20) return CornerBox();
  if (MenuOpen) {
    const int rows = MenuRows();
    // The release has to be on the row that was pressed, not merely on some row. Elsewhere the
    // menu stays open.
    if (PressedItem == PressMenuRow && InRect(MenuRowRect(MenuTop, PressedIndex, rows), x, y))
      MenuCommand(PressedIndex);
    else if (Released(PressMenuCancel, MenuRowRect(MenuTop, rows, rows), x, y))
      MenuOpen = 0;  // the menu slides out
    return;
  }
  if (ConfirmReleased(x, y)) return;

  if (!IsViewer() && BarsShown && y >= Layout.bottomBarY) {
    if (Released(PressBack, Layout.back, x, y)) {
      if (ViewMode == ThumbnailGrid)
        BackToFolderList(true);
      else if (ViewMode == FolderBrowser)
        BackToFolderList(false);
    } else if (ViewMode == ThumbnailGrid && Released(PressMenu, Layout.menu, x, y)) {
      OpenMenu(PopupGridMenu);
    } else if (Released(PressClose, Layout.close, x, y)) {
      HideChooser();
    }
    return;
  }

  // Dragging is set only by presses in the scrolling or picture area, so a press on a bar cannot
  // end as a tap on a row.
  const bool tap = Dragging && IsNearPenDown(Pen, x, y, S(10));
  switch (ViewMode) {
    case FolderBrowser:
      if (PressedItem == PressTitleRow && IsNearPenDown(Pen, x, y, S(10))) {
        // Back from this folder's grid then returns to the same folder.
        wcscpy_s(ReturnFolder, BrowseFolder);
        SlideToBrowse(false);
      } else if (tap && PressedOver(Pen, now, 80) && y >= ScrollOffset + S(50)) {
        // Taken from the release point, because PressedIndex is -1 after a press in the arrow
        // zone.
        int row = (y - S(50) - ScrollOffset) / FolderRowH;
        if (row >= 0 && row < FolderCount) EnterFolder(row, x);
      }
      break;
    case ThumbnailGrid:
      if (tap && PressedOver(Pen, now, 80) && y >= ScrollOffset + S(50)) {
        int index = GridCellAt(x, y);
        DebugLog(u"Select TN:%d (%d)", index, PictureCount);
        if (index >= 0 && index < PictureCount) OpenGridPicture(index);
      }
      break;
    case FullView:
    case ZoomView:
      ViewerReleased(x, y, now);
      break;
    default:
      break;
  }
}

void ChangeSortKeys(int row) {
  const BYTE byTime = row == 2 ? 1 : 0;
  // A new key starts ascending and the same key again reverses it. From SortByTime 0, row 2 gives
  // time ascending, row 2 again time descending, and row 1 then SortByTime 0 ascending.
  if (SortByTime != byTime) {
    SortByTime = byTime;
    FileSortAscending = 1;
  } else {
    FileSortAscending = !FileSortAscending;
  }
}

void MenuCommand(int row) {
  if (PopupState == PopupGridMenu) {
    switch (row) {
      case 0:
        PopupState = PopupFolderConfirm;
        CloseMenuAtOnce();
        RenderConfirmTexts(Texts.ToviWallpaperFolder);
        break;
      case 1:
      case 2:
        if (PictureCount > 0) {
          // The running pass has to stop before LoadTN rebuilds the list it works on. With no
          // pictures the sort keys stay as they are.
          StopDrawThumbnail();
          ChangeSortKeys(row);
          LoadTN(1);
          StartThumbnailPass();
        }
        RenderSortRows();
        // PopupState stays set while the menu slides out, so ConfirmReleased keeps using up
        // releases until then.
        MenuOpen = 0;
        break;
      case 3:
        RefreshThumbnails();
        MenuOpen = 0;
        break;
      default:
        break;
    }
  } else if (PopupState == PopupPictureMenu) {
    if (row == 0) {
      PopupState = PopupWallpaperConfirm;
      CloseMenuAtOnce();
      RenderConfirmTexts(Texts.ToviWallpaper);
    } else if (row == 1) {
      CloseMenuAtOnce();
      PopupState = PopupDeleteConfirm;
      RenderConfirmTitle(Texts.Delete);
    }
  }
}

// ---- tracking ----

void OnPenDown(int x, int y) {
  // Has to come before the dispatch, as PressFolderBrowser may then move the down point to -1000.
  GestureDown(Pen, x, y, GetTickCount());
  if (ListOnly)
    PopupPenDown(x, y);
  else
    PenDown(x, y);
}

void OnPenMove(int x, int y) {
  if (!Dragging) return;
  int dx = 0, dy = 0;
  GestureMove(Pen, x, y, GetTickCount(), &dx, &dy);
  switch (ViewMode) {
    case FolderBrowser:
    case ThumbnailGrid:
    case MediaList:
      ScrollListStep(dy);
      // The pressed row or cell moves with the list while the pen stays near where it went down.
      if (!IsNearPenDown(Pen, x, y, S(10)) &&
          (PressedItem == PressFolderRow || PressedItem == PressGridCell || PressedItem == PressMediaRow)) {
        PressedItem = PressNone;
        PressedIndex = -1;
      }
      break;
    case ZoomView:
      PanZoom(-dx, -dy);
      // Panning must leave no swipe behind that could act after the pen is up.
      ClearSwipe(Pen);
      break;
    case FullView: {
      // The swipe is cleared before each action, so one long drag can act again only after another
      // 90 scaled. Sideways movement is tested first and wins over up and down.
      const int b = S(90);
      if (Pen.swipeX < -b) {
        ClearSwipe(Pen);
        PrevPicture({});
      } else if (Pen.swipeX > b) {
        ClearSwipe(Pen);
        NextPicture({});
      } else if (Pen.swipeY < -b) {
        ClearSwipe(Pen);
        RotateGestureDown();
      } else if (Pen.swipeY > b) {
        ClearSwipe(Pen);
        RotateGestureUp();
      }
      break;
    }
    default:
      break;
  }
  Pen.prevX = x;
  Pen.prevY = y;
}

void OnPenUp(int x, int y) {
  const DWORD now = GetTickCount();
  // An overscrolled list springs back instead of coasting.
  if ((ViewMode == FolderBrowser || ViewMode == ThumbnailGrid || ListOnly) && Overscroll)
    StartSpringBack();
  else
    ApplyInertiaRule(Pen, IsViewer());
  // Compares this release with the last one. The unsigned difference stays right when the tick
  // count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const bool doubleTap = ViewMode == ZoomView && !MenuOpen && now - Pen.upTime < 300 &&
                         y > StatusBarH + Layout.barH && y < Layout.bottomBarY && IsNearPenPoint(Pen, x, y, S(10));
  // The second release of a double tap does not reach PenUp, so it cannot toggle the bars.
  if (doubleTap) {
    EnterFullView();
  } else {
    Pen.upX = x;
    Pen.upY = y;
    Pen.upTime = now;
    if (ListOnly)
      MediaPenUp(x, y);
    else
      PenUp(x, y);
  }
  // Cleared only now because the release handlers above read Dragging and PressedItem.
  Dragging = 0;
  // A media row stays highlighted while its menu or panel is open.
  if (PressedItem != PressMediaRow || PopupState == PopupNone) {
    PressedItem = PressNone;
    PressedIndex = -1;
  }
}

void ListInertiaTick() {
  if ((ViewMode == FolderBrowser || ViewMode == ThumbnailGrid || ViewMode == MediaList) && !Dragging) {
    if (Pen.swipeY == 0) return;
    int step = InertiaStep(Pen);
    if (step == 0) {
      EndListInertia();
    } else {
      ScrollListStep(step);
      // Each tick keeps 80 percent: 50, 40, 32, 25.6, until InertiaStep returns 0 and the coasting
      // ends.
      Pen.swipeY *= 0.8;
    }
  } else if (ViewMode == FullView && !Dragging) {
    // A swipe too short to turn the picture is dropped once the pen is up.
    ClearSwipe(Pen);
  }
}
