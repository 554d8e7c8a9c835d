// The order of the chooser's lists: folder names, media folders and media files by name
// (FolderNameLess), pictures by name or by time (FileEntryLess), both stable. Pure
// functions of their arguments and the sort keys (FolderSortAscending, FileSortAscending,
// SortByTime); window thread.
#pragma once

#include <string>
#include <vector>

#include "cetypes.h"

// One picture of the grid's list: its full path, its last-write time as a local OLE date,
// and a drawn flag the thumbnail pass skips entries by.
struct FileEntry {
  std::u16string path;
  double time = 0;
  bool drawn = false;
};

// The names compared character by character after lowering (the device's case folding, so
// names that differ only in case are equal, and digits and accented letters sort by their
// code: "10" before "9", "é" after "z"); the shorter of a prefix pair first. Descending
// order (FolderSortAscending 0) is the same order turned round.
bool FolderNameLess(const std::u16string& a, const std::u16string& b);
// By time with SortByTime (earlier first), else by name as above; turned round when
// FileSortAscending is 0.
bool FileEntryLess(const FileEntry& a, const FileEntry& b);

// Stable sorts with those predicates: equal entries keep the order they were found in.
void SortNames(std::vector<std::u16string>& names);
void SortFileEntries(std::vector<FileEntry>& entries);
