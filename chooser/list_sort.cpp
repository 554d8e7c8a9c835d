// FolderNameLess, FileEntryLess and the stable sorts of the chooser's lists. Window
// thread; reads the sort keys of chooser_globals.h.
#include "list_sort.h"

#include <algorithm>

#include "ce.h"
#include "chooser_globals.h"

// < 0, 0 or > 0 as a's lowered text is before, equal to or after b's.
static int CompareNames(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++) {
    WCHAR ca = WcharToLower(a[i]), cb = WcharToLower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Descending order is the comparison with its sides swapped, so equal names stay equal
// (a negated "less" would call them less both ways, and no sort may be given that).
bool FolderNameLess(const std::u16string& a, const std::u16string& b) {
  return FolderSortAscending ? CompareNames(a, b) < 0 : CompareNames(b, a) < 0;
}

bool FileEntryLess(const FileEntry& a, const FileEntry& b) {
  const FileEntry& x = FileSortAscending ? a : b;
  const FileEntry& y = FileSortAscending ? b : a;
  if (SortByTime) return x.time < y.time;
  return CompareNames(x.path, y.path) < 0;
}

// Each name is lowered once, not at every comparison; the order is FolderNameLess's.
void SortNames(std::vector<std::u16string>& names) {
  std::vector<std::pair<std::u16string, size_t>> keys(names.size());
  for (size_t i = 0; i < names.size(); i++) {
    keys[i].first = names[i];
    for (char16_t& c : keys[i].first) c = WcharToLower(c);
    keys[i].second = i;
  }
  const bool ascending = FolderSortAscending;
  std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : b.first < a.first;
  });
  std::vector<std::u16string> sorted(names.size());
  for (size_t i = 0; i < keys.size(); i++) sorted[i] = std::move(names[keys[i].second]);
  names.swap(sorted);
}

void SortFileEntries(std::vector<FileEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), FileEntryLess);
}
