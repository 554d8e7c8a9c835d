// FindMediaFolders, SearchMediaFiles, LoadMediaList, StartMediaList and BuildMediaRows.
// Window thread; changes MediaFolders, MediaFiles, MediaCount, ScrollOffset, Rows,
// VisibleRows, the ring and ListTitleImg.
#include "media_list.h"

#include <vector>

#include "chooser_globals.h"
#include "folder_list.h"
#include "list_scroll.h"
#include "list_sort.h"
#include "path_names.h"
#include "row_ring.h"

bool IsCurrentKind(const WCHAR* name) { return ThemeMode ? IsThemeFile(name) : IsWavFile(name); }

static bool IsDirectory(const WIN32_FIND_DATAW& found) { return found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY; }

int FindMediaFolders(const WCHAR* folder) {
  const std::u16string pattern = FolderPattern(folder);
  DebugLog(u"ds:%s", pattern.c_str());
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  // The subfolders are searched once this folder's search is closed, so a deep tree holds
  // one search open, not one per level.
  std::vector<std::u16string> subfolders;
  do {
    if (IsDirectory(found)) {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
      std::u16string sub;
      if (JoinFolderPath(folder, found.cFileName, sub))
        subfolders.push_back(sub);
      else
        LogPrint(u"path too long, not searched: %s\\%s", folder, found.cFileName);
    } else if (count == 0 && IsCurrentKind(found.cFileName)) {
      MediaFolders.push_back(folder);
      DebugLog(u"sf:%s", folder);
      count = 1;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  for (const std::u16string& sub : subfolders) {
    DebugLog(u"s:%s", sub.c_str());
    count += FindMediaFolders(sub.c_str());
  }
  return count;
}

int SearchMediaFiles(const WCHAR* root) {
  MediaFolders.clear();
  FindMediaFolders(root);
  SortNames(MediaFolders);
  for (const std::u16string& folder : MediaFolders) {
    const std::u16string pattern = FolderPattern(folder.c_str());
    DebugLog(u"search:%s", pattern.c_str());
    std::vector<std::u16string> files;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (IsDirectory(found) || !IsCurrentKind(found.cFileName)) continue;
      std::u16string path;
      if (!JoinFolderPath(folder.c_str(), found.cFileName, path)) {
        LogPrint(u"path too long, not listed: %s\\%s", folder.c_str(), found.cFileName);
        continue;
      }
      DebugLog(u"mf:%s", path.c_str());
      files.push_back(path);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    SortNames(files);
    MediaFiles.insert(MediaFiles.end(), files.begin(), files.end());
  }
  return (int)MediaFiles.size();
}

void LoadMediaList() {
  MediaFiles.clear();
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  MediaCount = SearchMediaFiles(OpenFolder);
  SetCursor(old);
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
