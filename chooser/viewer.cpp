// The carousel and the full view: opening a grid picture, the neighbours, the bounce at
// the ends, quarter turns, the way back to the grid and DeletePicture. Window thread;
// changes SlotImg and the slot numbers, PictureIndex, StretchW/H, RotationCode, Rotated,
// ViewMode, the bars and (DeletePicture) the list and the grid.
#include "viewer.h"

#include <string>

#include "choose_results.h"
#include "chooser_bars.h"
#include "chooser_frame.h"
#include "chooser_globals.h"
#include "gesture.h"
#include "image_load.h"
#include "image_output.h"
#include "slide_screen.h"
#include "thumbnail_grid.h"
#include "thumbnail_worker.h"
#include "viewer_zoom.h"

using namespace ChooserTimer;

constexpr DWORD kSlideStepMs = 15;
constexpr DWORD kBounceStepMs = 15;
constexpr DWORD kRotateFrameMs = 10;

static const FileEntry* PictureAt(int i) {
  return i >= 0 && i < (int)PictureList->size() ? &(*PictureList)[(size_t)i] : nullptr;
}

static SlidePlace GridPlace() { return SlidePlace{0, ScrollOffset - sysHeight / 2}; }

void UpdateStretchSize() {
  const bool turned = RotationCode == 1 || RotationCode == 4;
  StretchW = turned ? sysHeight : sysWidth;
  StretchH = turned ? sysWidth : sysHeight;
}

// A black screen, its decoded image let go.
static void BlankSlot(Surface& slot) {
  UnloadSurface(slot, 0);
  CreateBlank(slot, Display, sysWidth, sysHeight, 0, 0, 0);
}

void LoadSlot(int s, int index) {
  Surface& slot = SlotImg[s];
  const FileEntry* entry = PictureAt(index);
  if (!entry) return BlankSlot(slot);
  UpdateStretchSize();
  if (!LoadSurface(slot, Display, entry->path.c_str(), FitInside, StretchW, StretchH, 1)) {
    // The viewer goes on: the picture's place says why it is empty.
    LogPrint(u"cannot decode %s", entry->path.c_str());
    BlankSlot(slot);
    DrawOnSurface(slot, Display, FileCorruptImg, (sysWidth - FileCorruptImg.width) / 2,
                  (sysHeight - FileCorruptImg.height) / 2, 0, 0, 0, 0, RopColorKey, 32);
    return;
  }
  if (RotationCode) RotateInPlace(slot, RotationCode);
}

static void RenderCurrentCaption() {
  if (const FileEntry* entry = PictureAt(PictureIndex)) RenderPathCaption(entry->path.c_str());
}

// The three slots around picture i, numbered afresh.
static void LoadCarousel(int i) {
  PrevSlot = 0;
  CurrentSlot = 1;
  NextSlot = 2;
  PictureIndex = i;
  LoadSlot(PrevSlot, i - 1);
  LoadSlot(CurrentSlot, i);
  LoadSlot(NextSlot, i + 1);
  Rotated = 0;
  RenderCurrentCaption();
}

void OpenGridPicture(int index) {
  if (!PictureAt(index)) return;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  BarsWanted = 0;
  LoadCarousel(index);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  ClearSwipe(Pen);
  BarsShown = 0;
  // The grid leaves with the pressed cell's highlight.
  SlideScreen(*GridImg, SlotImg[CurrentSlot], 1, kSlideStepMs, false, GridPlace(), {}, DrawGridSelection);
  EnterFullView();
}

// A tap queued while the slide ran is not replayed on the new picture.
static void DropQueuedStylusMessage() {
  MSG msg;
  if (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, 0x020D, PM_NOREMOVE))
    GetMessageW(&msg, nullptr, WM_MOUSEFIRST, 0x020D);
}

// After a move: the freed slot gets the new neighbour, and a current picture decoded
// before the last turn is decoded again.
static void AfterMove(int freedSlot, int neighbour) {
  RenderCurrentCaption();
  LoadSlot(freedSlot, neighbour);
  DropQueuedStylusMessage();
  if (Rotated) {
    Rotated = 0;
    LoadSlot(CurrentSlot, PictureIndex);
  }
  ClearSwipe(Pen);
}

void NextPicture(PictureMove how) {
  if (PictureIndex >= PictureCount - 1) return BounceScreen(CurrentSlot, 1);
  if (!how.keepBars) BarsShown = BarsWanted = 0;
  SlideScreen(SlotImg[CurrentSlot], SlotImg[NextSlot], 1, kSlideStepMs, how.fast);
  PrevSlot = (BYTE)((PrevSlot + 1) % 3);
  CurrentSlot = (BYTE)((CurrentSlot + 1) % 3);
  NextSlot = (BYTE)((NextSlot + 1) % 3);
  PictureIndex++;
  AfterMove(NextSlot, PictureIndex + 1);
}

void PrevPicture(PictureMove how) {
  if (PictureIndex <= 0) return BounceScreen(CurrentSlot, 2);
  if (!how.keepBars) BarsShown = BarsWanted = 0;
  SlideScreen(SlotImg[PrevSlot], SlotImg[CurrentSlot], 2, kSlideStepMs, how.fast);
  PrevSlot = (BYTE)((PrevSlot + 2) % 3);
  CurrentSlot = (BYTE)((CurrentSlot + 2) % 3);
  NextSlot = (BYTE)((NextSlot + 2) % 3);
  PictureIndex--;
  AfterMove(PrevSlot, PictureIndex - 1);
}

void BounceScreen(int slot, int direction) {
  KillTimer(ChooserWnd, SCREEN_TIMER);
  const Surface& picture = SlotImg[slot];
  int step = direction == 1 ? -(sysWidth / 10) : sysWidth / 10;
  const int far = 4 * step;
  int offset = 0;
  for (int i = 0; i < 8; i++) {
    Sleep(kBounceStepMs);
    offset += step;
    if (offset == far) step = -step;
    BeginDraw(Display);
    ClearScreen(Display, 0);
    DrawImage(picture, Display, (sysWidth - picture.width) / 2 + offset, (sysHeight - picture.height) / 2, SRCCOPY,
              kAlphaFull);
    DrawChooserStatusBar();
    DrawCommandBar();
    EndDraw(Display);
    Flip(Display);
  }
  SetTimer(ChooserWnd, SCREEN_TIMER, 45, nullptr);
}

void EnterFullView() {
  // The zoom's source also held the rotation frames.
  UnloadSurface(ZoomSourceImg, 1);
  ViewMode = FullView;
  Zoom.viewW = Zoom.viewH = 0;
  Zoom.viewIsSource = false;
}

void BackToGrid() {
  Pen.swipeY = 0;
  Pen.swipeYTime = 0;
  Overscroll = 0;
  ViewMode = ThumbnailGrid;
  SlideScreen(*GridImg, SlotImg[CurrentSlot], 2, kSlideStepMs, false, GridPlace(), {});
  BarsShown = BarsWanted = 1;
  ScrollFade = 16;  // the grid's scroll indicator shows again and fades
}

// ---- quarter turns ----

BYTE NextRotation(BYTE code, bool forward) {
  static const BYTE order[4] = {0, 1, 2, 4};
  int i = code == 1 ? 1 : code == 2 ? 2 : code == 4 ? 3 : 0;
  return order[(i + (forward ? 1 : 3)) % 4];
}

bool ReloadAfterTurn(bool smallerBefore, int w, int h) {
  const bool larger = w > sysWidth || h > sysHeight;
  const bool smallerNow = w < sysWidth && h < sysHeight;
  return larger || (!smallerBefore && smallerNow);
}

static void DrawRotateFrame() {
  BeginDraw(Display);
  ClearScreen(Display, 0);
  DrawImage(ZoomSourceImg, Display, (sysWidth - ZoomSourceImg.width) / 2, (sysHeight - ZoomSourceImg.height) / 2,
            SRCCOPY, kAlphaFull);
  DrawChooserStatusBar();
  DrawCommandBar();
  EndDraw(Display);
  Flip(Display);
}

static void Turn(int slot, bool forward) {
  Surface& picture = SlotImg[slot];
  const int angles[2] = {forward ? 30 : 330, forward ? 60 : 300};
  for (int degrees : angles) {
    if (RotateByAngle(ZoomSourceImg, picture, degrees, 0)) DrawRotateFrame();
    Sleep(kRotateFrameMs);
  }
  RotateInPlace(picture, forward ? 1 : 4);
  RotationCode = NextRotation(RotationCode, forward);
  UpdateStretchSize();
  Rotated = 1;
  BarsShown = BarsWanted = 0;
}

void RotateForward(int slot) { Turn(slot, true); }
void RotateBack(int slot) { Turn(slot, false); }

void ReloadRotatedPicture(int slot) {
  KillTimer(ChooserWnd, SCREEN_TIMER);
  RefreshScreen();
  LoadSlot(slot, PictureIndex);
  RefreshScreen();
  SetTimer(ChooserWnd, SCREEN_TIMER, 45, nullptr);
}

void TurnPicture(bool forward) {
  const Surface& picture = SlotImg[CurrentSlot];
  const bool smaller = picture.width < sysWidth && picture.height < sysHeight;
  Turn(CurrentSlot, forward);
  if (ReloadAfterTurn(smaller, picture.width, picture.height)) ReloadRotatedPicture(CurrentSlot);
  ClearSwipe(Pen);
}

// Down in the right third turns forward, in the left third back; up the other way round.
void RotateGestureDown() {
  if (Pen.downX > TapThirdRight)
    TurnPicture(true);
  else if (Pen.downX < TapThirdLeft)
    TurnPicture(false);
}

void RotateGestureUp() {
  if (Pen.downX > TapThirdRight)
    TurnPicture(false);
  else if (Pen.downX < TapThirdLeft)
    TurnPicture(true);
}

void ReStretchScreen(int slot) {
  UpdateStretchSize();
  DebugLog(u"ReStretch Screen %d(%d x %d)", slot, StretchW, StretchH);
  LoadSlot(slot, PictureIndex);
  Rotated = 1;
}

void ReloadViewerList() {
  const FileEntry* shown = PictureAt(PictureIndex);
  const std::u16string path = shown ? shown->path : std::u16string();
  StopDrawThumbnail();
  LoadTN(0);
  if (PictureCount == 0) {
    EnterFullView();
    BackToGrid();
    return;
  }
  StartThumbnailPass();
  const int i = PictureIndex < PictureCount ? PictureIndex : PictureCount - 1;
  if (ViewMode == FullView && PictureAt(i)->path == path) {
    // The shown picture was fitted to the new screen already (ReStretchScreen).
    PictureIndex = i;
    LoadSlot(PrevSlot, i - 1);
    LoadSlot(NextSlot, i + 1);
    Rotated = 0;
  } else {
    LoadCarousel(i);
  }
  if (ViewMode == ZoomView) FitZoomToScreen();
}

const WCHAR* CurrentPicturePath() {
  const FileEntry* entry = (ViewMode == FullView || ViewMode == ZoomView) ? PictureAt(PictureIndex) : nullptr;
  if (!entry) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return entry->path.c_str();
}

// ---- deletion ----

bool DeletePicture(DWORD* error) {
  PopupState = PopupNone;
  if (ViewMode == ZoomView) EnterFullView();
  ViewMode = FullView;
  const FileEntry* entry = PictureAt(PictureIndex);
  if (!entry) {
    if (error) *error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  const std::u16string path = entry->path;
  // No decoded picture may keep the file: all three let go, the picture shown blank.
  for (Surface& slot : SlotImg) {
    if (slot.retainedImage) slot.retainedImage->Release();
    slot.retainedImage = nullptr;
  }
  WCHAR blank[MAX_PATH];
  swprintf(blank, MAX_PATH, u"%s\\gfx\\null.png", ProgramFolder);
  if (!LoadSurface(SlotImg[CurrentSlot], Display, blank, FitInside, StretchW, StretchH, 0))
    BlankSlot(SlotImg[CurrentSlot]);
  RefreshScreen();

  const BOOL deleted = DeleteFileW(path.c_str());
  const DWORD code = deleted ? 0 : GetLastError();
  if (error) *error = code;
  DebugLog(u"Delete:%s %d(%d)", path.c_str(), deleted ? 1 : 0, (int)code);
  if (!deleted) {
    // Nothing changes: the pictures are shown (and can be zoomed) as before.
    LoadCarousel(PictureIndex);
    return false;
  }
  // The cache file of the picture, if one was ever written, lives beside the program.
  WCHAR cache[MAX_PATH], cachePath[MAX_PATH];
  ThumbCacheName(path.c_str(), cache, MAX_PATH);
  if (swprintf(cachePath, MAX_PATH, u"%s\\%s", ProgramFolder, cache) > 0) DeleteFileW(cachePath);

  const bool stopped = StopDrawThumbnail();
  const bool passDone = GridPassComplete();
  OwnGridAndList(stopped);
  const int k = PictureIndex;
  for (int i = k; i < PictureCount; i++) DrawThumbnailCell(i);
  PictureList->erase(PictureList->begin() + k);
  PictureCount = (int)PictureList->size();

  if (PictureCount == 0) {
    LoadTN(1);  // the empty grid, with the folder's name and "no picture here."
    BackToGrid();
    return true;
  }
  if (k > 0) {
    SlideScreen(SlotImg[PrevSlot], SlotImg[CurrentSlot], 2, kSlideStepMs, true);
    LoadCarousel(k - 1);
  } else {
    SlideScreen(SlotImg[CurrentSlot], SlotImg[NextSlot], 1, kSlideStepMs, true);
    LoadCarousel(0);
  }
  DrawGridTitle();
  GridScrollLimits();
  PublishThumbJob();
  // A pass that had not drawn every cell draws them again.
  if (!passDone) StartThumbnailPass();
  return true;
}
