// The definitions of chooser_globals.h. The process-wide objects come first and in this
// order, which is the order they are built in (and destroyed in reverse): the scale shift
// before any metric scaled with it, the display engine before the surfaces that may be
// drawn into it, the log's place last so that it outlives nothing it would be asked to
// record.
#include "chooser_globals.h"

static const bool ScaleShiftReady = (InitScaleShift(), true);

int StatusBarH = ScaleForDisplay(16);
int SlideGap = ScaleForDisplay(2);
int FolderRowH = ScaleForDisplay(28);
int MediaRowH = ScaleForDisplay(28);
int EdgeMargin = ScaleForDisplay(1);
int ListFontH = ScaleForDisplay(14);
int CaptionFontH = 0;

DisplayEngine Display;

Surface BarImg, MenuBandImg;
Surface ButtonImg, SubButtonImg, MenuRowImg, SystemImg, FolderIconImg, ConIconImg, ChargeImg;
Surface ZoomImg, ArrowsImg, PressedImg, BackImg, MenuImg;
int ConIconW = 0, ChargeW = 0, ZoomW = 0, ArrowW = 0, MenuRowW = 0, ButtonW = 0;
Surface SlotImg[3];
Surface ThumbWorkImg;
Surface QuestionImg, OkImg, CancelImg, CancelWhiteImg, NoPictureImg, FileCorruptImg;
Surface ConfirmTitleImg, CaptureImg;
Brush StatusBrush, SelectionBrush;

std::optional<LogFile> ChooserLog;
void OpenChooserLog() {
  if (!ChooserLog) ChooserLog.emplace(u"tovic.log");
}

ChooserTexts Texts;

// ---- start-up state ----
HINSTANCE InstanceHandle = nullptr;
HWND ChooserWnd = nullptr;
WCHAR CommandPath[MAX_PATH] = {0};
WCHAR BrowseFolder[MAX_PATH] = {0};
WCHAR OpenFolder[MAX_PATH] = {0};
WCHAR ReturnFolder[MAX_PATH] = {0};
WCHAR SelectedFile[MAX_PATH] = {0};
WCHAR ProgramFolder[MAX_PATH] = {0};
WCHAR TimeFormat[20] = {0};
BYTE DisplayMode = 1;
BYTE ZoomFactor = 2;
BYTE HasGSensorFlag = 0, HasNavWheelFlag = 0;
HMODULE ShellLibrary = nullptr;
FARPROC SndOpenProc = nullptr, SndCloseProc = nullptr, SndPlayAsyncProc = nullptr;
SndStopProc SndStopEntry = nullptr;

// ---- window state ----
BYTE ViewMode = ThumbnailGrid;
BYTE PopupState = PopupNone;
BYTE ThemeMode = 0;
BYTE ListOnly = 0;
BYTE ModeRequestPending = 1;
BYTE BarsShown = 1, BarsWanted = 1;
BYTE FileSortAscending = 1, FolderSortAscending = 1, SortByTime = 0;
BYTE GSensorLast = 255;
BYTE MenuOpen = 0;
int MenuTop = 0;
BYTE HideRequested = 0;
BYTE KeyScrolling = 0;
BYTE Closed = 0;
BYTE PressedItem = PressNone;
int PressedIndex = -1;
BYTE Dragging = 0;
BYTE Overscroll = 0;
DWORD ArrowDownTime = 0;
BYTE SignalBars = 0;
BYTE CellularLevel = 0;
BYTE BatteryPercent = 0, BatteryState = 0;
BYTE ScrollFade = 0;
BYTE CurrentSlot = 1;

std::vector<std::u16string> Folders;
std::vector<std::u16string> MediaFolders;
std::vector<std::u16string> MediaFiles;
std::vector<ListRow> Rows;
RowRing Ring;
int VisibleRows = 0;
Surface ListTitleImg;
Surface SlideOutImg, SlideInImg;
BYTE FolderWatched = 0;
int ChosenRow = -1;
Surface ConfirmLeftImg, ConfirmMiddleImg, PathCaptionImg;

int FolderCount = 0, MediaCount = 0, PictureCount = 0;
int ScrollOffset = 0;
int ScrollMin = 0;
int Columns = 1, CellSize = 0, ThumbSize = 0, RowsInView = 0;
int TapThirdRight = 0, TapThirdLeft = 0;

// ---- thumbnail grid ----
std::shared_ptr<std::vector<FileEntry>> PictureList = std::make_shared<std::vector<FileEntry>>();
std::shared_ptr<Surface> GridImg = std::make_shared<Surface>();
std::shared_ptr<Surface> PlaceholderImg = std::make_shared<Surface>();
Surface GridTitleBand;

// ---- picture viewer ----
BYTE PrevSlot = 0, NextSlot = 2;
int PictureIndex = 0;
int StretchW = 0, StretchH = 0;
BYTE RotationCode = 0;
BYTE Rotated = 0;
Surface ZoomSourceImg, ZoomViewImg;
ZoomState Zoom;

// ---- bars and overlays ----
BYTE StatusFade = 0;
BYTE BarFade = 0;
Surface OperatorImg, ClockImg;
int OperatorX = 0;
WCHAR ClockText[20] = {0};
Surface MenuCaptionImg[4];

// ---- thumbnail worker ----
HANDLE ThumbEvents[2] = {nullptr, nullptr};
HANDLE ThumbThread = nullptr;
std::atomic<bool> PassRunning{false};
std::atomic<bool> PassAbort{false};
std::atomic<bool> ThumbQuit{false};
