// Entries of the views built on top of the chooser's shell. Each logs once that it is not
// built; the few that own state the shell relies on keep it sound meanwhile (the viewer's
// delete leaves its confirmation, the sensors report themselves absent), and the status
// and command bars are drawn plainly from the skin so the chooser can be seen and left.
// Window thread, except DrawThumbnailPass (the worker).
#include "later_views.h"

#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_modes.h"
#include "chooser_pen.h"

#define NOT_BUILT(name)                    \
  do {                                     \
    static std::atomic<bool> said{false};  \
    if (!said.exchange(true)) LogPrint(u"%s not built", u"" name); \
  } while (0)

// ---- folder browser and media lists ----
void LoadFolder() {
  NOT_BUILT("LoadFolder");
  FolderCount = 0;
}
bool HasSubfolder(const WCHAR*) {
  NOT_BUILT("HasSubfolder");
  return false;
}
const WCHAR* FolderRowName(int) {
  NOT_BUILT("FolderRowName");
  return nullptr;
}
void StartMediaList() {
  NOT_BUILT("StartMediaList");
  MediaCount = 0;
  ScrollOffset = ScrollMin = 0;
}
void BuildMediaRows() { NOT_BUILT("BuildMediaRows"); }
void MediaListGeometry(int) { NOT_BUILT("MediaListGeometry"); }
void ScrollListStep(int) { NOT_BUILT("ScrollListStep"); }
void StartSpringBack() {
  NOT_BUILT("StartSpringBack");
  Overscroll = 0;
}
void SnapshotScreen() { NOT_BUILT("SnapshotScreen"); }
void SlideFolderList(int) { NOT_BUILT("SlideFolderList"); }
void DrawFolderList(int) { NOT_BUILT("DrawFolderList"); }
void DrawMediaList(int) { NOT_BUILT("DrawMediaList"); }
void UnwatchFolder() { NOT_BUILT("UnwatchFolder"); }

// ---- thumbnail grid ----
void LoadTN(int) {
  NOT_BUILT("LoadTN");
  PictureCount = 0;
  ScrollOffset = ScrollMin = 0;
}
void RefreshThumbnails() { NOT_BUILT("RefreshThumbnails"); }
void SlideToBrowse() { NOT_BUILT("SlideToBrowse"); }
void DrawThumbnailPass() { NOT_BUILT("DrawThumbnailPass"); }

// ---- picture viewer ----
void OpenGridPicture(int) { NOT_BUILT("OpenGridPicture"); }
void NextPicture(bool, bool) { NOT_BUILT("NextPicture"); }
void PrevPicture(bool, bool) { NOT_BUILT("PrevPicture"); }
void EnterFullView() { NOT_BUILT("EnterFullView"); }
void BackToGrid() { NOT_BUILT("BackToGrid"); }
void StartZoom(UINT) { NOT_BUILT("StartZoom"); }
void ZoomStep(UINT) { NOT_BUILT("ZoomStep"); }
void PanZoom(int, int) { NOT_BUILT("PanZoom"); }
void RotateGestureDown() { NOT_BUILT("RotateGestureDown"); }
void RotateGestureUp() { NOT_BUILT("RotateGestureUp"); }
void RepeatZoomButton() { NOT_BUILT("RepeatZoomButton"); }
void RepeatArrowButton() { NOT_BUILT("RepeatArrowButton"); }
void ReStretchScreen(int) { NOT_BUILT("ReStretchScreen"); }
void ReloadViewerList() { NOT_BUILT("ReloadViewerList"); }
bool DeletePicture(DWORD* error) {
  NOT_BUILT("DeletePicture");
  PopupState = PopupNone;
  if (error) *error = ERROR_NOT_SUPPORTED;
  return false;
}
void DrawZoomView() { NOT_BUILT("DrawZoomView"); }

// ---- choosing results ----
// The corner box and the bottom bar's close button work in the list-only chooser too, so
// a sound or theme list can be left.
void MediaPenUp(int x, int y) {
  NOT_BUILT("MediaPenUp");
  if (y < 20 && x > sysWidth - 20)
    CornerBox();
  else if (PopupState == PopupNone && PressedItem == PressClose && InRect(Layout.close, x, y))
    HideChooser();
}
void SetAsWallpaper(const WCHAR*, const WCHAR*) { NOT_BUILT("SetAsWallpaper"); }
void SetWallpaperFolder(const WCHAR*) { NOT_BUILT("SetWallpaperFolder"); }
void RenderConfirmTexts(const WCHAR*) {
  NOT_BUILT("RenderConfirmTexts");
  MenuOpen = 0;
  MenuTop = Layout.menuRestTop;
}

// ---- G-sensor and navigation wheel: absent until built ----
BYTE HasGSensor() {
  NOT_BUILT("HasGSensor");
  return 0;
}
int InitGSensor(HWND) {
  NOT_BUILT("InitGSensor");
  return 0;
}
int CloseGSensor() {
  NOT_BUILT("CloseGSensor");
  return 0;
}
BYTE HasNavWheel() {
  NOT_BUILT("HasNavWheel");
  return 0;
}
int InitSensorGesture(HWND) {
  NOT_BUILT("InitSensorGesture");
  return 0;
}
int CloseSensorGesture() {
  NOT_BUILT("CloseSensorGesture");
  return 0;
}
void GSensorChanged(DWORD) { NOT_BUILT("GSensorChanged"); }

// ---- drawing ----
// The bar's background and its line, without the icons, the operator and the clock.
void DrawChooserStatusBar() {
  NOT_BUILT("DrawChooserStatusBar");
  SelectBrush(Display, &StatusBrush);
  FillRectangle(Display, 0, 0, sysWidth, StatusBarH, 32, Display.orientation, 0);
  DrawLine(Display, 0, StatusBarH, sysWidth, StatusBarH, Display.orientation, MakeColor(Display, 170, 170, 170), 32);
}

static void DrawBarButton(const Surface& image, const RECT& r, BYTE item, int alpha) {
  DrawImage(image, Display, r.left, r.top, 0, 0, 0, 0, RopColorKey, alpha);
  if (PressedItem == item)
    DrawImage(PressedImg, Display, r.left + (r.right - r.left - PressedImg.width) / 2,
              r.top + (r.bottom - r.top - PressedImg.height) / 2, 0, 0, 0, 0, RopPixelAlpha, 32);
}

// The bars with their buttons, without the menu, the panels, the captions and the fades.
void DrawCommandBar() {
  NOT_BUILT("DrawCommandBar");
  if (PopupState != PopupNone || !BarsShown) return;
  const int W = sysWidth;
  if (ViewMode == FullView || ViewMode == ZoomView) {
    DrawBand(BarImg, Display, 0, StatusBarH, W, Layout.barH, RopBlend, 28);
    DrawBarButton(BackImg, Layout.topBack, PressTopBack, 32);
    DrawBarButton(MenuImg, Layout.topMenu, PressTopMenu, 32);
    DrawBarButton(CancelWhiteImg, Layout.topClose, PressTopClose, 32);
    DrawBand(BarImg, Display, 0, Layout.bottomBarY, W, Layout.barH, RopBlend, 28);
    DrawImage(ZoomImg, Display, Layout.zoomOut.left, Layout.zoomOut.top, ZoomW, 0, 0, 0, RopPixelAlpha, 32);
    DrawImage(ArrowsImg, Display, Layout.prev.left, Layout.prev.top, ArrowW, 0, 0, 0, RopPixelAlpha, 32);
    DrawImage(ArrowsImg, Display, Layout.next.left, Layout.next.top, ArrowW, 0, ArrowW, 0, RopPixelAlpha, 32);
    DrawImage(ZoomImg, Display, Layout.zoomIn.left, Layout.zoomIn.top, ZoomW, 0, ZoomW, 0, RopPixelAlpha, 32);
    return;
  }
  DrawBand(BarImg, Display, 0, Layout.bottomBarY, W, Layout.barH, RopBlend, 28);
  DrawBarButton(BackImg, Layout.back, PressBack, 32);
  DrawBarButton(MenuImg, Layout.menu, PressMenu, ViewMode == ThumbnailGrid ? 32 : 8);
  DrawBarButton(CancelWhiteImg, Layout.close, PressClose, 32);
}
void DrawListScrollBar() { NOT_BUILT("DrawListScrollBar"); }
void DrawZoomScrollBars() { NOT_BUILT("DrawZoomScrollBars"); }
void LoadOperatorInfo() { NOT_BUILT("LoadOperatorInfo"); }
void UpdateStatusClock() { NOT_BUILT("UpdateStatusClock"); }
void RenderPopupRows() { NOT_BUILT("RenderPopupRows"); }
void RenderSortRows() { NOT_BUILT("RenderSortRows"); }
void SlideInStart() { NOT_BUILT("SlideInStart"); }
