// The entries that the chooser's shell (start-up, window procedure, modes and timers)
// hands work to and that are built on top of it: the folder browser and media lists, the
// thumbnail grid's passes, the picture viewer, the choosing of results, the G-sensor and
// the navigation wheel, and the drawing of the bars and overlays. Until an entry is built
// it logs "<name> not built" once; the few that own state the shell relies on keep it
// sound meanwhile, and the bars are drawn plainly from the skin so the chooser can be
// seen and closed.
#pragma once

#include "chooser_common.h"

// ---- folder browser and media lists ----
void LoadFolder();                         // the subfolders of BrowseFolder
bool HasSubfolder(const WCHAR* folder);
const WCHAR* FolderRowName(int index);     // a listed folder's name with its leading "\"
void StartMediaList();                     // the media list of OpenFolder (list-only chooser)
void BuildMediaRows();
void MediaListGeometry(int rows);
void ScrollListStep(int delta);            // positive moves the content up
void StartSpringBack();                    // a release while the list is pulled past an end
void SnapshotScreen();                     // the outgoing picture of the next slide
void SlideFolderList(int direction);       // the folder list slides in: 1 from the right, 2 from the left
void DrawFolderList(int offset);
void DrawMediaList(int offset);
void UnwatchFolder();                      // drops the grid's folder watch when one is registered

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

// ---- choosing results ----
void MediaPenUp(int x, int y);  // pen-up of the list-only chooser
void SetAsWallpaper(const WCHAR* bitmapFile, const WCHAR* valueName);
void SetWallpaperFolder(const WCHAR* valueName);
void RenderConfirmTexts(const WCHAR* title);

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
