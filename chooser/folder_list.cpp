// LoadFolder, BuildFolderRows, HasSubfolder and the folder watch. Window thread; changes
// Folders, FolderCount, Rows, VisibleRows, the ring, ListTitleImg and FolderWatched.
#include "folder_list.h"

#include "chooser_globals.h"
#include "list_scroll.h"
#include "list_sort.h"
#include "row_ring.h"

// Lists the visible subfolders of BrowseFolder and watches OpenFolder for changes. LoadFolder
// searches the disk, sorts the names, then sets FolderCount, the title and the geometry before
// BuildFolderRows makes the rows. Names are kept with a leading backslash, so a folder's path is
// its parent's plus the name, with an empty parent at the root. The watch is separate and keeps a
// single registration, tracked by FolderWatched.
static bool IsRoot(const WCHAR* folder) { return folder[0] == u'\\' && folder[1] == 0; }

static bool IsVisibleFolder(const WIN32_FIND_DATAW& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

std::u16string FolderPattern(const WCHAR* folder) {
  // Appending to the root would give two backslashes before the star.
  return IsRoot(folder) ? std::u16string(u"\\*") : std::u16string(folder) + u"\\*";
}

bool JoinFolderPath(const WCHAR* folder, const WCHAR* name, std::u16string& out) {
  out = IsRoot(folder) ? std::u16string() : std::u16string(folder);
  out += u"\\";
  out += name;
  // The length must stay below MAX_PATH to leave room for the terminator.
  return out.size() < MAX_PATH;
}

void LoadFolder() {
  Folders.clear();
  FolderCount = 0;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(FolderPattern(BrowseFolder).c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // In a do-while loop, continue still runs the condition, so a skipped entry moves on to the
      // next one.
      if (!IsVisibleFolder(found)) continue;
      std::u16string path;
      // A folder whose path would not fit could be neither listed nor entered.
      if (!JoinFolderPath(BrowseFolder, found.cFileName, path)) {
        LogPrint(u"path too long, not listed: %s\\%s", BrowseFolder, found.cFileName);
        continue;
      }
      Folders.push_back(u"\\" + std::u16string(found.cFileName));
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  SortNames(Folders);
  FolderCount = (int)Folders.size();
  RenderListTitle(BrowseFolder);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  MediaListGeometry(FolderCount);
  BuildFolderRows();
  DebugLog(u"loaded folder");
}

void BuildFolderRows() {
  Rows.clear();
  const std::u16string prefix = IsRoot(BrowseFolder) ? std::u16string() : std::u16string(BrowseFolder);
  // The flag is looked up row by row, mostly on disk, so rebuilding a long list takes time.
  for (const std::u16string& name : Folders) Rows.push_back({name, (BYTE)HasSubfolder((prefix + name).c_str())});
  SetVisibleRows(FolderCount);
  DebugLog(u"ALmx=%d", VisibleRows);
}

bool HasSubfolder(const WCHAR* folder) {
  if (_wcsicmp(folder, u"\\windows") == 0) return true;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(FolderPattern(folder).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    // The first visible subfolder ends the search, as one is enough for the flag.
    any = IsVisibleFolder(found);
  } while (!any && FindNextFileW(find, &found));
  FindClose(find);
  return any;
}

const WCHAR* FolderRowName(int index) {
  if (index < 0 || index >= (int)Folders.size()) return nullptr;
  return Folders[(size_t)index].c_str();
}

void WatchFolder() {
  // The old registration goes first, since OpenFolder may have changed since it was made.
  if (FolderWatched) SHChangeNotifyDeregister(ChooserWnd);
  SHCHANGENOTIFYENTRY entry = {SHCNE_RENAMEITEM | SHCNE_CREATE | SHCNE_DELETE, OpenFolder, FALSE};
  FolderWatched = SHChangeNotifyRegister(ChooserWnd, &entry) ? 1 : 0;
  DebugLog(u"RD(%s) %d", OpenFolder, FolderWatched);
}

void UnwatchFolder() {
  if (!FolderWatched) return;
  SHChangeNotifyDeregister(ChooserWnd);
  FolderWatched = 0;
}
