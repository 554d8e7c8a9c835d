// The entries that the chooser's shell (start-up, window procedure, modes and timers) and
// its lists and results hand work to and that are built on top of them: the thumbnail
// grid's passes, the picture viewer and its crop, the image output, the G-sensor and the
// navigation wheel, and the drawing of the bars and overlays. Until an entry is built
// it logs "<name> not built" once; the few that own state the shell relies on keep it
// sound meanwhile, and the bars are drawn plainly from the skin so the chooser can be
// seen and closed.
#pragma once

#include "chooser_common.h"

// ---- thumbnail grid ----
void LoadTN(int keepList);
void RefreshThumbnails();
void SlideToBrowse();
void DrawThumbnailPass();  // one pass of the worker (worker thread)

// ---- picture viewer ----
void OpenGridPicture(int index);
void NextPicture(bool fast, bool keepBars);
void PrevPicture(bool fast, bool keepBars);
void EnterFullView();
void BackToGrid();
void StartZoom(UINT key);
void ZoomStep(UINT key);
void PanZoom(int dx, int dy);
void RotateGestureDown();  // the pen moved down in the viewer
void RotateGestureUp();
void RepeatZoomButton();
void RepeatArrowButton();
void ReStretchScreen(int slot);
void ReloadViewerList();  // after a turn: the picture list again, the current picture by its index
bool DeletePicture(DWORD* error);
void DrawZoomView();
// The path of the picture the viewer shows; null (last error set) without one.
const WCHAR* CurrentPicturePath();
// The screen-size picture of what the zoom shows, turned as the screen shows it.
bool MakeZoomCrop(Surface& crop);

// ---- image output ----
// The 24-bit bottom-up BMP of the surface; false (last error set) when it cannot be written.
bool SaveBmp(const Surface& surface, const WCHAR* path);

// ---- G-sensor and navigation wheel ----
BYTE HasGSensor();
int InitGSensor(HWND window);
int CloseGSensor();
BYTE HasNavWheel();
int InitSensorGesture(HWND window);
int CloseSensorGesture();
void GSensorChanged(DWORD value);

// ---- drawing ----
void DrawChooserStatusBar();
void DrawCommandBar();
void DrawListScrollBar();
void DrawZoomScrollBars();
void LoadOperatorInfo();
void UpdateStatusClock();
void RenderPopupRows();
void RenderSortRows();
void SlideInStart();
