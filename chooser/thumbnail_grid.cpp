// LoadTN and the grid surface, RefreshThumbnails, DrawThumbnailCell, SlideToBrowse and
// the job a pass draws. Window thread, except TakeThumbJob and ThumbJobReplaced (the
// worker). Changes PictureList, PictureCount, GridImg, PlaceholderImg, GridTitleBand,
// ScrollMin and ScrollOffset, and (SlideToBrowse) the view and its folders.
#include "thumbnail_grid.h"

#include <atomic>
#include <mutex>

#include "chooser_frame.h"
#include "chooser_globals.h"
#include "chooser_gfx.h"
#include "folder_list.h"
#include "gesture.h"
#include "image_load.h"
#include "list_slides.h"
#include "path_names.h"
#include "slide_screen.h"
#include "text_render.h"
#include "thumbnail_worker.h"
#include "transforms.h"

// Lists a folder's pictures, builds one tall surface for them and hands both to a worker thread
// that draws the thumbnails. LoadTN reads, sorts, sizes and titles, and ends with PublishThumbJob,
// which puts pointers and geometry into a job under JobMutex. StartThumbnailPass then wakes the
// worker, whose DrawThumbnailPass draws cell by cell until done, aborted or replaced. A finished
// pass stores its job's serial, which GridPassComplete compares with the published one. Stop the
// pass before changing list or grid in place, and publish again afterwards.
static int S(int n) { return ScaleForDisplay(n); }

// ---- the job ----

static std::mutex JobMutex;
static std::shared_ptr<const ThumbJob> PublishedJob;
static uint64_t JobSerial = 0;                   // window thread
static std::atomic<uint64_t> CompletedSerial{0};  // set by the worker

// The job is filled before the lock is taken, so the worker sees either the whole new job or the
// previous one. The list and grid are shared by pointer, not copied: a change made in place
// reaches a pass that holds the job.
void PublishThumbJob() {
  auto job = std::make_shared<ThumbJob>();
  job->pictures = PictureList;
  job->grid = GridImg;
  job->placeholder = PlaceholderImg;
  job->columns = Columns;
  job->cellSize = CellSize;
  job->thumbSize = ThumbSize;
  job->edge = EdgeMargin;
  job->firstY = sysHeight / 2 + S(50);
  job->serial = ++JobSerial;
  std::lock_guard<std::mutex> lock(JobMutex);
  PublishedJob = std::move(job);
}

std::shared_ptr<const ThumbJob> TakeThumbJob() {
  std::lock_guard<std::mutex> lock(JobMutex);
  return PublishedJob;
}

// Comparing addresses is enough: the pass still holds its job, so a new one cannot get the same
// address.
bool ThumbJobReplaced(const ThumbJob* job) {
  std::lock_guard<std::mutex> lock(JobMutex);
  return PublishedJob.get() != job;
}

bool GridPassComplete() {
  std::lock_guard<std::mutex> lock(JobMutex);
  return PublishedJob && CompletedSerial.load() == PublishedJob->serial;
}

void ResumeThumbnails() {
  const bool gridShown = ViewMode == ThumbnailGrid || ViewMode == FullView || ViewMode == ZoomView;
  if (gridShown && PictureCount > 0 && !GridPassComplete()) StartThumbnailPass();
}

// Call it before the change in place and publish a job afterwards; until then an unstopped pass
// keeps drawing into the old grid, which its job keeps alive.
void OwnGridAndList(bool passStopped) {
  if (passStopped) return;
  auto grid = std::make_shared<Surface>();
  CopyRegion(*grid, *GridImg, 0, 0, 0, 0, 0);
  GridImg = grid;
  PictureList = std::make_shared<std::vector<FileEntry>>(*PictureList);
}

// ---- the list ----

static bool IsRoot(const WCHAR* folder) { return folder[0] == u'\\' && folder[1] == 0; }

// The pictures of OpenFolder in the order found: files only, by the suite's picture rule,
// each with its last-write time as a local OLE date.
static void ReadPictures(std::vector<FileEntry>& out) {
  DebugLog(u"LoadTN(B) %s", OpenFolder);
  // The root is itself a backslash, so joining it like other folders would double the separator:
  // \\*.* instead of \*.*.
  const std::u16string pattern = IsRoot(OpenFolder) ? u"\\*.*" : std::u16string(OpenFolder) + u"\\*.*";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // A folder named like a picture is no picture.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsPictureFile(found.cFileName)) continue;
    FileEntry entry;
    if (!JoinFolderPath(OpenFolder, found.cFileName, entry.path)) {
      LogPrint(u"path too long, not listed: %s\\%s", OpenFolder, found.cFileName);
      continue;
    }
    FILETIME local;
    SYSTEMTIME st;
    DATE date = 0;
    if (FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &st))
      SystemTimeToVariantTime(&st, &date);
    entry.time = date;
    out.push_back(std::move(entry));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// ---- the grid surface ----

bool LoadListBackground(Surface& grid, int height) {
  static Surface background;  // "pbg.png" as loaded, kept for the next grid
  static bool tried = false;
  if (!tried) {
    tried = true;
    WCHAR path[MAX_PATH];
    swprintf(path, MAX_PATH, u"%s\\gfx\\pbg.png", ProgramFolder);
    if (!LoadSurface(background, Display, path, FitNone, 0, 0, 0)) LogPrint(u"cannot load %s", path);
  }
  bool ok = SurfaceHasPixels(background) && ScaleSurface(grid, Display, background, sysWidth, height, 0, 0);
  if (!ok) ok = CreateBlank(grid, Display, sysWidth, height, 0, 0, 0) != 0;
  // The grid is opaque; thumbnails are copied into it.
  if (ok) DropAlpha(grid);
  return ok;
}

// Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. Columns must not be 0.
static int GridRows(int pictures) { return (pictures + Columns - 1) / Columns; }

// The scroll range for the rows, and whether the grid scrolls at all.
static bool GridScrolls(int rows) {
  // With sysHeight 800, CellSize 160, ThumbSize 150 and 10 rows, ScrollMin is 400 - 1600 = -1200,
  // and 10 > 800 / 150 - 2 = 3, so the grid scrolls. With 3 rows it does not, and ScrollMin
  // becomes 0.
  ScrollMin = sysHeight / 2 - rows * CellSize;
  const bool scrolls = ThumbSize > 0 && rows > sysHeight / ThumbSize - 2;
  if (!scrolls) ScrollMin = 0;
  if (ScrollOffset < ScrollMin) ScrollOffset = ScrollMin;
  if (ScrollOffset > 0 || ScrollMin == 0) ScrollOffset = 0;
  return scrolls;
}

void GridScrollLimits() { GridScrolls(GridRows(PictureCount)); }

void DrawGridTitle() {
  Surface& grid = *GridImg;
  const int top = sysHeight / 2;
  if (SurfaceHasPixels(GridTitleBand)) DrawOnSurface(grid, Display, GridTitleBand, 0, top, 0, 0, 0, 0, SRCCOPY, 32);
  WCHAR text[MAX_PATH + 16];
  if (PictureCount > 0)
    swprintf(text, MAX_PATH + 16, u"%s (%d)", OpenFolder, PictureCount);
  else
    swprintf(text, MAX_PATH + 16, u"%s", OpenFolder);
  Surface title;
  if (RenderText(title, Display, CaptionFontH, 400, 0x0A0A0A, text,
                 {.format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX,
                  .width = sysWidth,
                  .height = 4 * CaptionFontH,
                  .background = 0xC8C8C8}))
    DrawOnSurface(grid, Display, title, 0, top + S(25) + (FolderRowH / 2 - title.height) / 2, 0, 0, 0, 0,
                  RopColorKey, 32);
  if (PictureCount == 0) DrawOnSurface(grid, Display, NoPictureImg, S(8), top + S(55), 0, 0, 0, 0, RopColorKey, 32);
}

// The tile a picture that cannot be decoded gets: "file corrupted." on black.
static void MakePlaceholder() {
  if (ThumbSize <= 0 || (PlaceholderImg->width == ThumbSize && PlaceholderImg->height == ThumbSize)) return;
  RenderFileCorruptCaption();
  // A new tile instead of redrawing the old one, which a published job may still point to.
  auto tile = std::make_shared<Surface>();
  if (!CreateBlank(*tile, Display, ThumbSize, ThumbSize, 0, 0, 0)) return;
  DrawOnSurface(*tile, Display, FileCorruptImg, (ThumbSize - FileCorruptImg.width) / 2,
                (ThumbSize - FileCorruptImg.height) / 2, 0, 0, 0, 0, RopColorKey, 32);
  PlaceholderImg = tile;
}

// Fills a new list and a new grid and then swaps the pointers, so a pass still running on the old
// ones is not disturbed.
void LoadTN(int keepList) {
  auto list = std::make_shared<std::vector<FileEntry>>();
  if (!keepList) {
    PictureCount = 0;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    WatchFolder();
    ReadPictures(*list);
  } else {
    *list = *PictureList;
  }
  if (!list->empty()) SortFileEntries(*list);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));

  const int base = sysHeight * 3 / 2;
  // The grid is one surface: a folder with more pictures than it can hold shows the first.
  const int64_t maxRows = CellSize > 0 ? (kMaxSurfacePixels / (sysWidth > 0 ? sysWidth : 1) - base) / CellSize : 0;
  if ((int64_t)GridRows((int)list->size()) > maxRows) {
    // The list is sorted by now, so the cut drops the last in order: room for 40 rows of 3 columns
    // keeps 120 pictures. A negative maxRows keeps none.
    const size_t keep = maxRows > 0 ? (size_t)maxRows * (size_t)Columns : 0;
    LogPrint(u"grid holds %d of %d pictures", (int)keep, (int)list->size());
    list->resize(keep);
  }
  PictureList = list;
  PictureCount = (int)list->size();
  const int rows = GridRows(PictureCount);
  // GridScrolls also sets ScrollMin and ScrollOffset. With sysHeight 800, 10 scrolling rows of 160
  // give 1200 + 1600 = 2800.
  const int height = GridScrolls(rows) ? base + rows * CellSize : base;

  auto grid = std::make_shared<Surface>();
  if (!LoadListBackground(*grid, height)) LogPrint(u"no grid of %d x %d", sysWidth, height);
  GridImg = grid;
  // Saved before the title is drawn: DrawGridTitle lays this strip down first, so a new count does
  // not print over the old text.
  CopyRegion(GridTitleBand, *grid, sysWidth, S(50), 0, sysHeight / 2, 0);
  DrawGridTitle();
  MakePlaceholder();
  // Comes last, when list, grid and tile belong together; it also makes a pass on the previous job
  // give up at its next check.
  PublishThumbJob();
  DebugLog(u"nTB=%d MCY=%d", PictureCount, ScrollMin);
}

// The result of the stop can be ignored because LoadTN replaces the list and the grid. With no
// pictures it returns without reading the folder.
void RefreshThumbnails() {
  if (PictureCount <= 0) return;
  StopDrawThumbnail();
  LoadTN(0);
  StartThumbnailPass();
}

// A shift needs ascending i, as in DeletePicture, so that each cell is read before it is
// overwritten. With 3 columns, i = 2 takes column 0 of row 1 into column 2 of row 0.
void DrawThumbnailCell(int i) {
  Surface& grid = *GridImg;
  const int firstY = sysHeight / 2 + S(50);
  const int from = i + 1;
  Surface cell;
  if (!CopyRegion(cell, grid, CellSize, CellSize, EdgeMargin + (from % Columns) * CellSize,
                  firstY + (from / Columns) * CellSize, 0))
    return;
  DrawOnSurface(grid, Display, cell, EdgeMargin + (i % Columns) * CellSize, firstY + (i / Columns) * CellSize, 0, 0,
                0, 0, SRCCOPY, 32);
}

void SlideToBrowse(bool snapshotTaken) {
  DebugLog(u"Slide to Browse %s", BrowseFolder);
  if (!snapshotTaken) SnapshotScreen();
  StopDrawThumbnail();
  wcscpy_s(OpenFolder, BrowseFolder);
  ViewMode = ThumbnailGrid;
  ScrollOffset = 0;
  LoadTN(0);
  if (PictureCount > 0) {
    StartThumbnailPass();
  } else if (HasSubfolder(OpenFolder)) {
    DebugLog(u"Revert to Browse %s", OpenFolder);
    ViewMode = FolderBrowser;
    LoadFolder();
    SlideFolderList(1);
    return;
  }
  // At ScrollOffset 0 and sysHeight 800 the grid ends at y = -400, which brings its title, at row
  // 400, to the top of the screen.
  SlideScreen(SlideOutImg, *GridImg, 1, 15, false, SlidePlace{0, 0}, SlidePlace{0, ScrollOffset - sysHeight / 2});
  UnloadSurface(SlideOutImg, 1);
  ClearSwipe(Pen);
}

void ThumbCacheName(const WCHAR* path, WCHAR* out, size_t size) {
  std::u16string name(path);
  if (!name.empty()) {
    // A copy, since the loop overwrites name[0] first; a reference would from then on compare with
    // the underscore. \Photos\a.jpg becomes _Photos_a.jpg.pixa.
    const WCHAR first = name[0];
    for (WCHAR& c : name)
      if (c == first) c = u'_';
  }
  swprintf(out, size, u"%s.pixa", name.c_str());
}

// ---- the pass (worker thread) ----

void DrawThumbnailPass() {
  std::shared_ptr<const ThumbJob> job = TakeThumbJob();
  if (!job || !job->pictures || !job->grid) return;
  const ThumbJob& j = *job;
  const int T = j.thumbSize;
  if (T <= 0) return;
  int x = j.edge, y = j.firstY;
  for (const FileEntry& entry : *j.pictures) {
    if (PassShouldStop() || ThumbJobReplaced(job.get())) return;
    if (!entry.drawn) {
      Surface& thumb = ThumbWorkImg;
      if (!LoadSurface(thumb, Display, entry.path.c_str(), FitThumbnail, T, T, 0)) {
        LogPrint(u"cannot decode %s", entry.path.c_str());
        if (!j.placeholder || !CopyRegion(thumb, *j.placeholder, 0, 0, 0, 0, 0)) thumb.width = thumb.height = 0;
      }
      if (PassShouldStop() || ThumbJobReplaced(job.get())) return;
      // The middle of a thumbnail larger than the box, the top-left of a smaller one.
      const int sx = thumb.width > T ? (thumb.width - T) / 2 : 0;
      const int sy = thumb.height > T ? (thumb.height - T) / 2 : 0;
      DrawOnSurface(*j.grid, Display, thumb, x, y, T, T, sx, sy, SRCCOPY, 32);
      DebugLog(u"%s(%d) %d, %d", entry.path.c_str(), (int)GetTickCount(), thumb.width, thumb.height);
    }
    // Runs for entries already drawn too, so a picture's cell follows from its place in the list.
    x += j.cellSize;
    if (x >= j.edge + j.columns * j.cellSize) {
      x = j.edge;
      y += j.cellSize;
    }
  }
  // Reached only when no check ended the loop; pictures that cannot be decoded count as done.
  // Storing the job's own serial means that a job published meanwhile still reads as incomplete.
  CompletedSerial.store(j.serial);
}
