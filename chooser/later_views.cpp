// Entries of the views built on top of the chooser's shell and lists. Each logs once that
// it is not built; the few that own state the shell relies on keep it sound meanwhile
// (the viewer's delete leaves its confirmation, its crop and the image output fail with
// ERROR_NOT_SUPPORTED, the sensors report themselves absent, a closed menu goes at once),
// and the status and command bars are drawn plainly from the skin so the chooser can be
// seen and left.
// Window thread, except DrawThumbnailPass (the worker).
#include "later_views.h"

#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_modes.h"
#include "chooser_pen.h"
#include "folder_list.h"

#define NOT_BUILT(name)                    \
  do {                                     \
    static std::atomic<bool> said{false};  \
    if (!said.exchange(true)) LogPrint(u"%s not built", u"" name); \
  } while (0)

// ---- thumbnail grid ----
// The open folder is watched as the grid's own loader watches it.
void LoadTN(int keepList) {
  NOT_BUILT("LoadTN");
  if (!keepList) WatchFolder();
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
const WCHAR* CurrentPicturePath() {
  NOT_BUILT("CurrentPicturePath");
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}
bool MakeZoomCrop(Surface&) {
  NOT_BUILT("MakeZoomCrop");
  SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

// ---- image output ----
bool SaveBmp(const Surface&, const WCHAR*) {
  NOT_BUILT("SaveBmp");
  SetLastError(ERROR_NOT_SUPPORTED);
  return false;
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
// A menu closed by its Cancel row is gone at once (it has no slide here).
void DrawCommandBar() {
  NOT_BUILT("DrawCommandBar");
  if (!MenuOpen && (PopupState == PopupPictureMenu || PopupState == PopupGridMenu || PopupState == PopupSoundMenu))
    PopupState = PopupNone;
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
