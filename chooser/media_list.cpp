// FindMediaFolders, SearchMediaFiles, LoadMediaList, StartMediaList and BuildMediaRows.
// Window thread; changes MediaFolders, MediaFiles, MediaCount, ScrollOffset, Rows,
// VisibleRows, the ring and ListTitleImg.
#include "media_list.h"

#include <algorithm>
#include <vector>

#include "chooser_globals.h"
#include "folder_list.h"
#include "list_scroll.h"
#include "list_sort.h"
#include "path_names.h"
#include "row_ring.h"

bool IsCurrentKind(const WCHAR* name) { return ThemeMode ? IsThemeFile(name) : IsWavFile(name); }

static bool IsDirectory(const WIN32_FIND_DATAW& found) { return found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY; }

// A folder that holds files of the current kind, with those files' paths.
struct FoundFolder {
  std::u16string folder;
  std::vector<std::u16string> files;
};

// One walk finds the folders and their files together: reading each folder a second time
// for its files would double the search of a large tree.
static int FindMedia(const WCHAR* folder, std::vector<FoundFolder>* found) {
  const std::u16string pattern = FolderPattern(folder);
  DebugLog(u"ds:%s", pattern.c_str());
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FoundFolder here{folder, {}};
  // The subfolders are searched once this folder's search is closed, so a deep tree holds
  // one search open, not one per level.
  std::vector<std::u16string> subfolders;
  do {
    std::u16string path;
    const bool fits = JoinFolderPath(folder, data.cFileName, path);
    if (IsDirectory(data)) {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
      if (fits)
        subfolders.push_back(path);
      else
        LogPrint(u"path too long, not searched: %s\\%s", folder, data.cFileName);
    } else if (IsCurrentKind(data.cFileName)) {
      if (fits)
        here.files.push_back(path);
      else
        LogPrint(u"path too long, not listed: %s\\%s", folder, data.cFileName);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  int count = 0;
  if (!here.files.empty()) {
    MediaFolders.push_back(here.folder);
    DebugLog(u"sf:%s", folder);
    if (found) found->push_back(std::move(here));
    count = 1;
  }
  for (const std::u16string& sub : subfolders) {
    DebugLog(u"s:%s", sub.c_str());
    count += FindMedia(sub.c_str(), found);
  }
  return count;
}

int FindMediaFolders(const WCHAR* folder) { return FindMedia(folder, nullptr); }

int SearchMediaFiles(const WCHAR* root) {
  MediaFolders.clear();
  std::vector<FoundFolder> found;
  FindMedia(root, &found);
  std::stable_sort(found.begin(), found.end(),
                   [](const FoundFolder& a, const FoundFolder& b) { return FolderNameLess(a.folder, b.folder); });
  MediaFolders.clear();
  for (FoundFolder& f : found) {
    MediaFolders.push_back(f.folder);
    DebugLog(u"search:%s", FolderPattern(f.folder.c_str()).c_str());
    SortNames(f.files);
    for (const std::u16string& path : f.files) DebugLog(u"mf:%s", path.c_str());
    MediaFiles.insert(MediaFiles.end(), f.files.begin(), f.files.end());
  }
  return (int)MediaFiles.size();
}

void LoadMediaList() {
  MediaFiles.clear();
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  MediaCount = SearchMediaFiles(OpenFolder);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  MediaListGeometry(MediaCount);
  WCHAR title[MAX_PATH + 16];
  swprintf(title, MAX_PATH + 16, u"%s (%d)", OpenFolder, MediaCount);
  RenderListTitle(title);
  DebugLog(u"mY=%d bY=%d", ScrollMin, sysHeight);
  DebugLog(u"nBM=%d mc=%d", (int)MediaFolders.size(), MediaCount);
  ScrollOffset = 0;
}

void StartMediaList() {
  LoadMediaList();
  if (MediaCount > 0) {
    BuildMediaRows();
  } else {
    Rows.clear();
    SetVisibleRows(0);
  }
}

void BuildMediaRows() {
  Rows.clear();
  for (const std::u16string& path : MediaFiles) Rows.push_back({path, 0});
  SetVisibleRows(MediaCount);
}
