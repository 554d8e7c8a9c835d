// The chooser's command line: the path's clean-up, its length check and ResetFolderParam.
// Window thread; changes CommandPath and the view and folder globals (chooser_globals.h).
#include "command_line.h"

#include <string>

#include "chooser_globals.h"
#include "path_names.h"

// Turns one path into a starting view and three folders. CopyCommandLine cleans it and stores it
// in CommandPath, and ResetFolderParam then tests it as a theme or sound, a picture or a folder.
// OpenFolder ends up as the folder to show, BrowseFolder as the one above it and ReturnFolder as a
// copy of BrowseFolder. A folder that is missing or hidden falls back to the root.
static bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

void CleanCommandPath(WCHAR* path) {
  if (!path) return;
  size_t n = wcslen(path);
  while (n > 0 && IsBlank(path[n - 1])) n--;
  // Blanks are cut on both sides of the closing quote, and the shift below copies the terminator
  // too: \My Pics in quotes goes from 10 characters to 8.
  if (n > 0 && path[n - 1] == u'"') n--;
  while (n > 0 && IsBlank(path[n - 1])) n--;
  path[n] = 0;
  if (path[0] == u'"') {
    for (size_t i = 0; i < n; i++) path[i] = path[i + 1];
  }
}

bool CopyCommandLine(const WCHAR* commandLine) {
  CommandPath[0] = 0;
  std::u16string text = commandLine ? commandLine : u"";
  CleanCommandPath(text.data());
  // Cleaning only moves the terminator, so the string is resized before its length is checked;
  // stripped quotes and blanks do not count.
  text.resize(wcslen(text.c_str()));
  if (text.size() >= MAX_PATH) return false;
  wcscpy_s(CommandPath, text.c_str());
  return true;
}

void OpenRootFolder() {
  SelectedFile[0] = 0;
  ViewMode = ThumbnailGrid;
  ThemeMode = 0;
  wcscpy_s(BrowseFolder, u"\\");
  wcscpy_s(OpenFolder, u"\\");
  wcscpy_s(ReturnFolder, u"\\");
}

// A folder that FindFirstFileW names itself: no wildcard (which would name whatever
// matches), a directory, not hidden.
static bool IsVisibleFolder(const WCHAR* path) {
  if (!path[0] || wcschr(path, u'*') || wcschr(path, u'?')) return false;
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(path, &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

void ResetFolderParam() {
  DebugLog(u"ResetFolderParam CMD %s", CommandPath);
  SelectedFile[0] = 0;
  ViewMode = ThumbnailGrid;
  const bool given = CommandPath[0] != 0;
  CleanCommandPath(CommandPath);
  ThemeMode = IsThemeFile(CommandPath) ? 1 : 0;
  if (given) {
    const bool exists = GetFileAttributesW(CommandPath) != INVALID_FILE_ATTRIBUTES;
    DebugLog(u"%s (%d)", CommandPath, (int)exists);
    const bool ofKind = ThemeMode ? IsThemeFile(CommandPath) : IsWavFile(CommandPath);
    if (ofKind) {
      // A pattern such as "\Sounds\*.wav" counts whether or not a file has that name.
      wcscpy_s(SelectedFile, CommandPath);
      ParentFolder(CommandPath, BrowseFolder, MAX_PATH);
      ViewMode = MediaList;
    } else if (exists && IsPictureFile(CommandPath)) {
      ParentFolder(CommandPath, BrowseFolder, MAX_PATH);
    } else {
      wcscpy_s(BrowseFolder, CommandPath);
      size_t n = wcslen(BrowseFolder);
      // A trailing backslash is dropped, so "\Pics\" becomes "\Pics"; "\" alone becomes empty and
      // ends at the root below.
      if (n > 0 && BrowseFolder[n - 1] == BrowseFolder[0]) BrowseFolder[n - 1] = 0;
    }
  }
  DebugLog(u"<%s> <%s>", BrowseFolder, SelectedFile);
  if (IsVisibleFolder(BrowseFolder)) {
    wcscpy_s(OpenFolder, BrowseFolder);
    WCHAR* last = wcsrchr(BrowseFolder, u'\\');
    // "\Card\Pics" leaves BrowseFolder at "\Card", while "\Pics" has its only backslash in front
    // and gets "\".
    if (last && last != BrowseFolder)
      *last = 0;
    else
      wcscpy_s(BrowseFolder, u"\\");
  } else {
    wcscpy_s(BrowseFolder, u"\\");
    wcscpy_s(OpenFolder, u"\\");
  }
  wcscpy_s(ReturnFolder, BrowseFolder);
}
