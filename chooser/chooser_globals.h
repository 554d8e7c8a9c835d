// Every piece of process-wide state of the chooser, in one place: the objects built before
// the entry runs, the paths and state bytes of the views, the skin and the window's input
// state. The window thread owns all of it; the thumbnail worker shares only the picture
// list and the grid surface (by the rules of thumbnail_worker.h) and the atomics marked so.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chooser_common.h"
#include "list_sort.h"

// ---- views and popups ----------------------------------------------------------------
enum : BYTE { FolderBrowser = 0, ThumbnailGrid = 1, FullView = 2, ZoomView = 3, MediaList = 4 };
enum : BYTE {
  PopupNone = 0,
  PopupDeleteConfirm = 1,
  PopupWallpaperConfirm = 2,
  PopupFolderConfirm = 4,
  PopupPictureMenu = 5,
  PopupGridMenu = 6,
  PopupSoundMenu = 7,
  PopupSoundChoice = 8,
  PopupThemeConfirm = 9,
};

// What the pen went down on: one element at a time, PressedIndex naming the menu row,
// folder row, media row or grid cell.
enum : BYTE {
  PressNone = 0,
  PressBack,
  PressMenu,
  PressClose,
  PressTopBack,
  PressTopMenu,
  PressTopClose,
  PressZoomOut,
  PressZoomIn,
  PressPrev,
  PressNext,
  PressConfirmLeft,
  PressConfirmMiddle,
  PressConfirmRight,
  PressMenuRow,
  PressMenuCancel,
  PressTitleRow,
  PressFolderRow,
  PressMediaRow,
  PressGridCell,
};

// ---- process-wide objects, in construction order ----------------------------------------
// Metrics of a 96-dpi screen shifted by ScaleShift.
extern int StatusBarH;
extern int SlideGap;
extern int FolderRowH;
extern int MediaRowH;
extern int EdgeMargin;
extern int ListFontH;
extern int CaptionFontH;  // set by InitChooser once the display runs

extern DisplayEngine Display;

// Skin images (gfx\ in ProgramFolder) and what is cut from them.
extern Surface BarImg;       // "sttopbar.png" as a 1 x BarH band
extern Surface MenuBandImg;  // "sttopbar.png" as the popup menu's band
extern Surface ButtonImg, SubButtonImg, MenuRowImg, SystemImg, FolderIconImg, ConIconImg, ChargeImg;
extern Surface ZoomImg, ArrowsImg, PressedImg, BackImg, MenuImg;
extern int ConIconW, ChargeW, ZoomW, ArrowW, MenuRowW, ButtonW;
// The viewer's three carousel slots and the worker's thumbnail surface (the worker's).
extern Surface SlotImg[3];
extern Surface ThumbWorkImg;
// Captions rendered at start.
extern Surface QuestionImg, OkImg, CancelImg, CancelWhiteImg, NoPictureImg, FileCorruptImg;
// The confirmation title and the screen captured by the opening slide.
extern Surface ConfirmTitleImg, CaptureImg;
extern Brush StatusBrush, SelectionBrush;

// "tovic.log", opened by OpenChooserLog once this start is known to be the only chooser:
// a second start must not empty the running one's log.
extern std::optional<LogFile> ChooserLog;
void OpenChooserLog();

// ---- texts (lang.ini) ------------------------------------------------------------------
struct ChooserTexts {
  WCHAR OK[10], NoService[30], FlightMode[30], ToviWallpaperFolder[30], ToviWallpaper[30];
  WCHAR Portrait[20], Landscape[20], Cancel[30], Delete[30], SortByTime[30], SortByName[30];
  WCHAR Refresh[30], ToviSound[30], Play[10], Stop[10], Lock[10], Unlock[10], LoadThisTheme[30];
  WCHAR NoPicture[30], FileCorrupt[30], AscendSymbol[30], DescendSymbol[30];
};
extern ChooserTexts Texts;

// ---- start-up state --------------------------------------------------------------------
// sysWidth, sysHeight (the screen in the layout orientation), StartAngle (the layout
// orientation) and CurAngle are the library's (utils.h).
extern HINSTANCE InstanceHandle;
extern HWND ChooserWnd;
extern WCHAR CommandPath[MAX_PATH];  // the command-line path, then scratch for formatted paths
extern WCHAR BrowseFolder[MAX_PATH];
extern WCHAR OpenFolder[MAX_PATH];
extern WCHAR ReturnFolder[MAX_PATH];
extern WCHAR SelectedFile[MAX_PATH];
extern WCHAR ProgramFolder[MAX_PATH];
extern WCHAR TimeFormat[20];
extern BYTE DisplayMode;
extern BYTE ZoomFactor;
extern BYTE HasGSensorFlag, HasNavWheelFlag;
// The sound entry points of "aygshell.dll", looked up by name; null when missing.
typedef HRESULT (*SndStopProc)(int scope, void* reserved);
extern HMODULE ShellLibrary;
extern FARPROC SndOpenProc, SndCloseProc, SndPlayAsyncProc;
extern SndStopProc SndStopEntry;

// ---- window state ----------------------------------------------------------------------
extern BYTE ViewMode;
extern BYTE PopupState;
extern BYTE ThemeMode;
extern BYTE ListOnly;
extern BYTE ModeRequestPending;
extern BYTE BarsShown, BarsWanted;
extern BYTE FileSortAscending, FolderSortAscending, SortByTime;
extern BYTE GSensorLast;
extern BYTE MenuOpen;
extern int MenuTop;  // the popup menu's current top (it slides)
extern BYTE HideRequested;  // set by HideChooser; blocks the grid's key scrolling until shown again
extern BYTE KeyScrolling;   // the grid moves by the up and down keys
extern BYTE Closed;         // CloseChooser(close) ran
extern BYTE PressedItem;
extern int PressedIndex;
extern BYTE Dragging;
extern BYTE Overscroll;
extern DWORD ArrowDownTime;  // first WM_KEYDOWN of a held left or right arrow, 0 after WM_KEYUP
extern BYTE SignalBars;
extern BYTE CellularLevel;
extern BYTE BatteryPercent, BatteryState;  // BatteryState: 0 not charging, 1 charging, 2 charging at 100 %
extern BYTE ScrollFade;   // the list scroll indicator's fade, 0..16
extern BYTE CurrentSlot;  // the carousel slot the viewer shows

// ---- folder browser and media lists ----
// One row of the list in view: a folder's name with its leading "\" and whether it has
// subfolders, or a media file's full path.
struct ListRow {
  std::u16string text;
  BYTE hasSubfolder = 0;
};
// The rendered rows in view. Slot (start + i) % VisibleRows holds row first + i; start
// -1 means every slot is to be rendered again. As many slots as rows fit the screen.
struct RowRing {
  std::vector<std::unique_ptr<Surface>> slots;
  std::vector<BYTE> hasSubfolder;
  int start = -1;
  int first = 0;
};
extern std::vector<std::u16string> Folders;       // subfolders of BrowseFolder, "\name"
extern std::vector<std::u16string> MediaFolders;  // folders at or below OpenFolder with media
extern std::vector<std::u16string> MediaFiles;    // full paths, grouped by folder
extern std::vector<ListRow> Rows;
extern RowRing Ring;
extern int VisibleRows;
extern Surface ListTitleImg;              // BrowseFolder, or "%s (%d)" of the media list
extern Surface SlideOutImg, SlideInImg;   // the two pictures of a list slide
extern BYTE FolderWatched;                // a shell change notification is registered
extern int ChosenRow;                     // the media row whose menu or panel is open; -1
// Captions of the confirmation panels (Portrait / Landscape, Lock / Unlock) and the
// chosen file's path shown at the bottom.
extern Surface ConfirmLeftImg, ConfirmMiddleImg, PathCaptionImg;

// Lists and grid: sizes the views share.
extern int FolderCount, MediaCount, PictureCount;
extern int ScrollOffset;  // 0 at the top, negative when scrolled down
extern int ScrollMin;     // the most negative offset; 0 when the list fits
extern int Columns, CellSize, ThumbSize, RowsInView;
extern int TapThirdRight, TapThirdLeft;  // W - W/3 and W/3

// ---- thumbnail grid --------------------------------------------------------------------
// The pictures of OpenFolder in display order (PictureCount of them), the grid surface
// the worker draws them into, and the tile of a picture that cannot be decoded. A pass
// holds its own references to all three, so the window thread replaces them instead of
// changing them while a pass may still run (thumbnail_grid.h).
extern std::shared_ptr<std::vector<FileEntry>> PictureList;
extern std::shared_ptr<Surface> GridImg;
extern std::shared_ptr<Surface> PlaceholderImg;
extern Surface GridTitleBand;  // the grid's background under the title row, for a new title

// ---- picture viewer --------------------------------------------------------------------
extern BYTE PrevSlot, NextSlot;  // with CurrentSlot, the carousel's slot numbers
extern int PictureIndex;         // the shown picture's index in PictureList
extern int StretchW, StretchH;   // the box pictures are fitted into (the screen, turned)
extern BYTE RotationCode;        // 0, 1, 2, 4: the turn applied to every decoded picture
extern BYTE Rotated;             // the current slot changed after its neighbours were decoded
// The zoom: the picture decoded at ZoomMax and turned (also the rotation frames), and the
// view shown (the source itself once the zoom reaches ZoomMax).
extern Surface ZoomSourceImg, ZoomViewImg;
struct ZoomState {
  int fullW = 0, fullH = 0;    // the picture's full-view size when the zoom started
  int maxW = 0, maxH = 0;      // fullW, fullH x ZoomFactor
  int viewW = 0, viewH = 0;    // the view's size; 0 outside the zoom
  int panX = 0, panY = 0;      // where the view's top-left is on the screen
  int limitX = 0, limitY = 0;  // positive: the view is centred there; else the pan's lower end
  bool viewIsSource = false;
};
extern ZoomState Zoom;

// ---- bars and overlays -----------------------------------------------------------------
extern BYTE StatusFade;  // the status bar's fade, 0..15
extern BYTE BarFade;     // the command bar's fade, 0..32
extern Surface OperatorImg, ClockImg;
extern int OperatorX;             // EdgeMargin, or 22 scaled once an operator name was read
extern WCHAR ClockText[20];
extern Surface MenuCaptionImg[4];  // the open menu's row captions

// ---- thumbnail worker ------------------------------------------------------------------
extern HANDLE ThumbEvents[2];  // start, quit (manual reset)
extern HANDLE ThumbThread;
extern std::atomic<bool> PassRunning;  // the worker is in a pass
extern std::atomic<bool> PassAbort;    // the pass should stop at its next check
extern std::atomic<bool> ThumbQuit;    // the process is ending: no pass may start or go on
