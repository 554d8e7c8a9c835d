// Loading a theme: BeginLoadTheme on the window thread; LoadThemeJob, CheckThemeGfx,
// HasZipItem, ExtractTheme and the skin swap on the load worker's thread. Only
// "theme.reg" and pictures below gfx/ are unpacked, into a staging folder; the 43 skin
// images are checked there; only then are the old skin files moved aside and the new
// ones moved in, and the theme's values stored. Any failure puts the old files back and
// shows why. The worker changes the skin folders, the registry, ThemeProgress,
// ThemePopupType, ThemeTitleKind and ThemeFailure.
#include "theme_jobs.h"

#include <atomic>

#include "lang_file.h"
#include "settings_store.h"
#include "settings_timers.h"
#include "theme_entries.h"
#include "theme_page.h"
#include "theme_reg.h"
#include "theme_zip.h"
#include "value_choosers.h"

namespace {

// Written by the window thread before the worker is pulsed, read by the worker.
WCHAR LoadPath[MAX_PATH];
ThemeRegValues CurrentValues;  // the settings' theme values when the load began
// From the start of a load until its worker is done with it.
std::atomic<bool> LoadRunning{false};

// An entry to unpack: its index in the directory and its normalised name.
struct Unpack {
  size_t index;
  std::u16string name;
};

std::u16string WithBackslashes(std::u16string s) {
  for (char16_t& c : s)
    if (c == u'/') c = u'\\';
  return s;
}

bool FolderExists(const std::u16string& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The moves of a swap, so that a failed one can be undone in reverse; a move without a
// target is a folder the swap created.
struct Move {
  std::u16string from, to;
};

// Creates every missing folder of the file path relative below root (each one recorded
// in journal when given).
bool MakeFolders(const std::u16string& root, const std::u16string& relative, std::vector<Move>* journal = nullptr) {
  std::u16string path = root;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find(u'\\', start);
    if (end == std::u16string::npos) break;  // the last part is the file
    path += u"\\" + relative.substr(start, end - start);
    if (!FolderExists(path)) {
      if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
      if (journal) journal->push_back({path, u""});
    }
    start = end + 1;
  }
  return true;
}

void RemoveTree(const std::u16string& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string path = folder + u"\\" + found.cFileName;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(path.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

bool HasZipItem(const std::vector<Unpack>& items, const std::u16string& name, std::u16string* missing) {
  for (const Unpack& u : items)
    if (_wcsicmp(u.name.c_str(), name.c_str()) == 0) return true;
  *missing = name;
  return false;
}

// The 43 skin images among the package's pictures; false with the first missing one.
bool CheckThemeGfx(const std::vector<Unpack>& items, std::u16string* missing, double from, double to) {
  const double step = (to - from) / kGfxFileCount;
  for (const WCHAR* name : kGfxFiles) {
    if (!HasZipItem(items, std::u16string(u"gfx/") + name, missing)) return false;
    ThemeProgress = ThemeProgress + step;
    if (LoadAbort) return true;
  }
  return true;
}

BYTE FailureOf(ThemeExtractResult r) {
  return r == ExtractTooLarge ? ThemeTooLarge : r == ExtractWriteFailed ? ThemeNotInstalled : ThemeBrokenFile;
}

// Unpacks the items below the staging folder; false (with the failure recorded) on the
// first entry that cannot be unpacked.
bool ExtractTheme(void* zip, const std::vector<ThemeZipEntry>& entries, const std::vector<Unpack>& items,
                  const std::u16string& stage, double from, double to) {
  const double step = items.empty() ? 0 : (to - from) / (double)items.size();
  for (const Unpack& u : items) {
    if (LoadAbort) return false;
    const std::u16string relative = WithBackslashes(u.name);
    ThemeExtractResult r = ExtractWriteFailed;
    if (MakeFolders(stage, relative)) r = ThemeZipExtract(zip, entries[u.index], (stage + u"\\" + relative).c_str());
    if (r != ExtractOk) {
      LogPrint(u"Theme entry not unpacked (%d): %s", (int)r, u.name.c_str());
      SetThemeFailure(FailureOf(r), u.name);
      return false;
    }
    ThemeProgress = ThemeProgress + step;
  }
  return true;
}


bool MoveRecorded(const std::u16string& from, const std::u16string& to, std::vector<Move>* journal) {
  if (!MoveFileW(from.c_str(), to.c_str())) return false;
  journal->push_back({from, to});
  return true;
}

void UndoMoves(std::vector<Move>* journal) {
  for (auto it = journal->rbegin(); it != journal->rend(); ++it) {
    if (it->to.empty())
      RemoveDirectoryW(it->from.c_str());
    else
      MoveFileW(it->to.c_str(), it->from.c_str());
  }
  journal->clear();
}

// Moves the skin files the theme replaces (the files directly in gfx\ and in the theme's
// two clock folders, and any file a staged picture lands on) into the backup folder, then
// the staged pictures into place. False (the failed file in *failed) leaves the journal
// for the caller to undo.
bool SwapSkin(const std::vector<Unpack>& items, const ThemeRegValues& values, const std::u16string& stage,
              const std::u16string& backup, std::vector<Move>* journal, std::u16string* failed) {
  const std::u16string program = ProgramPath(u"") + u"\\";
  std::vector<std::u16string> folders = {u"gfx\\"};
  for (int c : {ThemeClockPath, ThemeClock2Path}) {
    const WCHAR* folder = values.texts[c];
    if (!IsSafeClockFolder(folder)) continue;
    std::u16string f = std::u16string(u"gfx\\") + folder;
    if (f.back() != u'\\') f += u'\\';
    bool seen = false;
    for (const std::u16string& s : folders) seen |= _wcsicmp(s.c_str(), f.c_str()) == 0;
    if (!seen) folders.push_back(f);
  }
  auto moveAside = [&](const std::u16string& relative) {
    *failed = relative;
    return MakeFolders(backup, relative) && MoveRecorded(program + relative, backup + u"\\" + relative, journal);
  };
  for (const std::u16string& folder : folders)
    for (const std::u16string& name : FolderFiles(program + folder))
      if (!moveAside(folder + name)) return false;
  for (const Unpack& u : items) {
    if (u.name == u"theme.reg") continue;
    const std::u16string relative = WithBackslashes(u.name);
    const DWORD there = GetFileAttributesW((program + relative).c_str());
    if (there != INVALID_FILE_ATTRIBUTES && ((there & FILE_ATTRIBUTE_DIRECTORY) || !moveAside(relative))) {
      *failed = relative;
      return false;
    }
    *failed = relative;
    if (!MakeFolders(ProgramPath(u""), relative, journal) ||
        !MoveRecorded(stage + u"\\" + relative, program + relative, journal))
      return false;
  }
  return true;
}

// The values the theme sets, over the current ones for what it leaves out.
ThemeRegValues Merged(const ThemeRegValues& theme, const ThemeRegValues& current) {
  ThemeRegValues v = current;
  for (int i = 0; i < kThemeTextCount; i++)
    if (theme.hasText[i]) wcscpy_s(v.texts[i], PATH_TEXT_CAP, theme.texts[i]);
  return v;
}

}  // namespace

bool LoadThemePackage(const WCHAR* path, const ThemeRegValues& current) {
  const std::u16string stage = ProgramPath(kThemeStageName), backup = ProgramPath(kThemeBackupName);
  WCHAR fileName[MAX_PATH];
  FileNameOf(path, fileName, MAX_PATH);
  void* zip = ThemeZipOpen(path);
  DebugLog(u"LoadThemeEvent %d", zip ? 1 : 0);
  std::vector<ThemeZipEntry> entries;
  bool tooMany = false;
  if (!zip || !ThemeZipDirectory(zip, &entries, &tooMany)) {
    LogPrint(u"Theme package refused (%s): %s", tooMany ? u"too many entries" : u"not a package", path);
    SetThemeFailure(tooMany ? ThemeTooLarge : ThemeBrokenFile, fileName);
    ThemeZipCloseReader(zip);
    return false;
  }
  std::vector<Unpack> items;
  bool hasReg = false;
  for (size_t i = 0; i < entries.size(); i++) {
    std::u16string name;
    const ThemeEntryKind kind = ClassifyThemeEntry(entries[i].name, &name);
    if (kind == ThemeEntrySkipped) {
      LogPrint(u"Theme entry skipped: %s", entries[i].name.c_str());
      continue;
    }
    // One file per name, as the device's file system sees names: the first entry wins.
    bool seen = false;
    for (const Unpack& u : items) seen |= _wcsicmp(u.name.c_str(), name.c_str()) == 0;
    if (seen) continue;
    hasReg |= kind == ThemeEntryReg;
    items.push_back({i, name});
  }
  DebugLog(u"LoadThemeEvent .REG %d", hasReg ? 1 : 0);
  bool ok = hasReg;  // without theme.reg the popup just closes
  std::u16string missing;
  if (ok) {
    ThemeProgress = 1.0;
    if (!CheckThemeGfx(items, &missing, 1, 20)) {
      DebugLog(u"Missed file: %s", missing.c_str());
      SetThemeFailure(ThemeMissedFile, missing);
      ok = false;
    }
  }
  if (ok && !LoadAbort) {
    ThemeProgress = 20.0;
    ThemeTitleKind = ThemeTitleLoading;
    RemoveTree(stage);
    RemoveTree(backup);
    ok = CreateDirectoryW(stage.c_str(), nullptr) && CreateDirectoryW(backup.c_str(), nullptr);
    if (!ok) SetThemeFailure(ThemeNotInstalled, kThemeStageName);
    ok = ok && ExtractTheme(zip, entries, items, stage, 20, 80);
  }
  ThemeZipCloseReader(zip);
  // What was unpacked must be a whole skin, and its values readable.
  ThemeRegValues theme;
  if (ok && !LoadAbort) {
    for (const WCHAR* name : kGfxFiles)
      if (ok && GetFileAttributesW((stage + u"\\gfx\\" + name).c_str()) == INVALID_FILE_ATTRIBUTES) {
        SetThemeFailure(ThemeMissedFile, std::u16string(u"gfx/") + name);
        ok = false;
      }
    if (ok && !ReadThemeReg((stage + u"\\theme.reg").c_str(), &theme)) {
      SetThemeFailure(ThemeBrokenFile, u"theme.reg");
      ok = false;
    }
  }
  if (ok && !LoadAbort) {
    ThemeProgress = 80.0;
    std::vector<Move> journal;
    std::u16string failed;
    ok = SwapSkin(items, Merged(theme, current), stage, backup, &journal, &failed);
    if (ok && !LoadThemeReg(theme)) {
      failed = u"theme.reg";
      ok = false;
    }
    if (!ok) {
      LogPrint(u"Theme not installed: %s", failed.c_str());
      UndoMoves(&journal);
      SetThemeFailure(ThemeNotInstalled, failed);
    }
  }
  RemoveTree(stage);
  RemoveTree(backup);
  if (ok && !LoadAbort) {
    ThemeProgress = 98.0;
    return true;
  }
  return false;
}

std::u16string ProgramPath(const std::u16string& name) {
  std::u16string path = ProgramFolder;
  if (!name.empty()) path += u"\\" + name;
  return path;
}

std::vector<std::u16string> FolderFiles(const std::u16string& folder) {
  std::vector<std::u16string> names;
  std::u16string pattern = folder;
  if (pattern.empty() || pattern.back() != u'\\') pattern += u'\\';
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((pattern + u"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

void SetThemeFailure(BYTE kind, const std::u16string& name) {
  wcsncpy_s(ThemeFailureName, MAX_PATH, name.c_str(), _TRUNCATE);
  ThemeFailure = kind;
  ThemePopupType = 3;
}

bool ThemeLoadRunning() { return LoadRunning; }

void BeginLoadTheme() {
  WCHAR path[LOAD_THEME_CAP + 1] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme, path, LOAD_THEME_CAP + 1)) ||
      !FileExists(path))
    return;
  // One job at a time: a popup still open means one runs or its failure is shown.
  if (ThemePopupType != 0) return;
  wcscpy_s(LoadPath, MAX_PATH, path);
  ThemeValuesFrom(Settings, &CurrentValues);
  ThemeTitleKind = ThemeTitleChecking;
  ThemeFailure = ThemeOk;
  ThemePopupType = 2;
  ThemePopupAlpha = 2;
  LoadRunning = true;
  WCHAR fileName[MAX_PATH];
  FileNameOf(path, fileName, MAX_PATH);
  RenderThemePopupStart(fileName);
  SetEvent(LoadThemeEvents[0]);
}

void LoadThemeJob() {
  DebugLog(u"Start: LoadThemeEvent %s", LoadPath);
  StartKeepAwake();
  LoadAbort = 0;
  ThemePopupType = 2;
  ThemeProgress = 0.0;
  if (!LoadThemePackage(LoadPath, CurrentValues)) LoadAbort = 1;
  DebugLog(u"Theme loaded %d", (int)LoadAbort);
  LoadRunning = false;
  SetTimer(SettingsWnd, SettingsTimer::THEME_LOADED_TIMER, 0, nullptr);
}
