// The thumbnail grid: the picture list of OpenFolder and its order, the grid surface with
// its title, the worker's pass that draws the thumbnails into it, the refresh after a
// change, the shift of cells after a deletion and the switch from the folder browser.
//
// The window thread builds and changes PictureList, GridImg and PlaceholderImg; the pass
// draws with references of its own, published by PublishThumbJob. So the window thread
// changes them in place only after StopDrawThumbnail has seen the pass end; a rebuild
// always makes new ones, and a pass that would not stop goes on drawing into the old grid
// (kept alive by its references) until it notices that its job was replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chooser_common.h"
#include "list_sort.h"

// What a pass draws: the pictures, the grid, the tile for a picture that cannot be
// decoded, and the grid's geometry when the job was made.
struct ThumbJob {
  std::shared_ptr<const std::vector<FileEntry>> pictures;
  std::shared_ptr<Surface> grid;
  std::shared_ptr<const Surface> placeholder;
  int columns = 1, cellSize = 0, thumbSize = 0, edge = 0, firstY = 0;
  uint64_t serial = 0;  // counts the jobs published
};

// The pictures of OpenFolder again (keepList 0) or the same ones (1), sorted, and a new
// grid surface with its title; the job of the next pass published.
void LoadTN(int keepList);
// The grid's background: "pbg.png" scaled to the screen's width x height, else black.
bool LoadListBackground(Surface& grid, int height);
// The grid menu's Refresh, a file change, a turn of the screen: with pictures, the pass
// stopped, the list read again and a new pass.
void RefreshThumbnails();
// The image of cell i + 1 drawn at cell i (the cell after the last is background).
void DrawThumbnailCell(int i);
// The grid's title: "%s (%d)" with pictures, else OpenFolder and "no picture here.".
void DrawGridTitle();
// After the list shrank: ScrollMin (and the offset) for PictureCount pictures.
void GridScrollLimits();
// Into the grid of BrowseFolder from the folder browser (or back to the folder list when
// the folder has no picture but subfolders), sliding in from the right. snapshotTaken:
// SlideOutImg already holds the screen that leaves.
void SlideToBrowse(bool snapshotTaken);
// The name of a picture's cache file: the path with each occurrence of its first
// character made "_", then ".pixa" (a name without a folder).
void ThumbCacheName(const WCHAR* path, WCHAR* out, size_t size);
// Makes the grid (and the list) the window thread's own to change: after a stop that
// gave up, copies replace the ones the pass still draws with.
void OwnGridAndList(bool passStopped);

// The current grid, list and geometry as the job of the next pass.
void PublishThumbJob();
// Whether a pass has drawn every cell of the grid now published.
bool GridPassComplete();
// The chooser is back in front: a pass that a hide aborted before it drew every cell of
// the grid in view starts again.
void ResumeThumbnails();
// The worker's side: the job published last (null before any) and whether it is still
// the one published.
std::shared_ptr<const ThumbJob> TakeThumbJob();
bool ThumbJobReplaced(const ThumbJob* job);
// The pass (worker thread): each picture decoded at thumbnail size into ThumbWorkImg,
// centred into its cell; stops at the abort, the quit or a replaced job.
void DrawThumbnailPass();
