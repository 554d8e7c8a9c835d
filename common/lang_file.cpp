// The language file, the skin check and the file and extension tests (lang_file.h).
// Caller's thread; no globals.
#include "lang_file.h"

#include "log_file.h"

// Looks up texts in the language file, checks that the skin is complete and tests files by
// existence and extension. CheckGfxFiles joins the program's folder with each of these names and
// asks FileExists, which also logs the answer when debugging is on. Results go into the caller's
// buffers, whose sizes count WCHAR units, not bytes.
const WCHAR* const kGfxFiles[kGfxFileCount] = {
    u"topbar.png",    u"system.png",     u"arrows.png",    u"vcbutton.png",   u"vcbar.png",     u"buttonB.png",
    u"buttonR.png",   u"buttonL.png",    u"buttons.png",   u"endaarrows.png", u"ecasterik.png", u"stbg.png",
    u"starrow.png",   u"sttopbar.png",   u"stonoff.png",   u"stlrL.png",      u"stlrs.png",     u"stbutton.png",
    u"stsystem.png",  u"stbox.png",      u"stfirstbox.png", u"stlastbox.png", u"sback.png",     u"exit.png",
    u"ppressed.png",  u"ptbox.png",      u"ptbutton.png",  u"pwbox.png",      u"pwkey.png",     u"pwasterik.png",
    u"pwback.png",    u"buttonG.png",    u"buttonLG.png",  u"tbaron.png",     u"tbaroff.png",   u"srroll.png",
    u"srcover.png",   u"subbutton.png",  u"stbuttonL.png", u"iconfolder.png", u"zoominout.png", u"sarrows.png",
    u"smenu.png",
};

namespace {

// Copies at most size - 1 units of src up to its NUL (or stop) and terminates.
void CopyBounded(WCHAR* out, size_t size, const WCHAR* src, bool stopAtCr) {
  // One unit is kept for the NUL, so "Tage" into a size of 4 gives "Tag". A null source gives an
  // empty string.
  if (!out || size == 0) return;
  size_t n = 0;
  if (src)
    while (n + 1 < size && src[n] && !(stopAtCr && src[n] == u'\r')) {
      out[n] = src[n];
      n++;
    }
  out[n] = 0;
}

bool EndsWith(const WCHAR* path, const WCHAR* ext) {
  if (!path) return false;
  size_t n = wcslen(path);
  // Compares the last four units without regard to case, so ext must be four units long; ".jpeg"
  // does not pass as ".jpg".
  return n >= 4 && _wcsicmp(path + n - 4, ext) == 0;
}

}  // namespace

void ReadLangKey(FILE* file, const WCHAR* key, WCHAR* out, const WCHAR* defaultText, size_t size) {
  if (!out || size == 0) return;
  if (!file || !key || !*key) {
    CopyBounded(out, size, defaultText, false);
    return;
  }
  // Each lookup starts from the top, so keys can be asked for in any order.
  rewind(file);
  // fgetws always terminates within the buffer, so the search and the copy below stay
  // inside it however long the line in the file is.
  WCHAR line[260];
  while (fgetws(line, 260, file)) {
    line[259] = 0;
    // The key may stand anywhere in a line and the first hit wins: "s_Day=" also matches
    // "xxs_Day=Tag" and gives "Tag".
    const WCHAR* hit = wcsstr(line, key);
    if (!hit) continue;
    CopyBounded(out, size, hit + wcslen(key), true);
    return;
  }
  CopyBounded(out, size, defaultText, false);
}

void GetProgramFolder(WCHAR* buffer, size_t size) {
  if (!buffer || size == 0) return;
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, so it is treated as no path and the folder
  // comes back empty.
  if (n == 0 || n >= MAX_PATH) path[0] = 0;
  path[MAX_PATH - 1] = 0;
  WCHAR* slash = wcsrchr(path, u'\\');
  if (slash) *slash = 0;
  else path[0] = 0;
  CopyBounded(buffer, size, path, false);
}

// The buffer doubles as the report: after false it holds the path of the first file not found.
bool CheckGfxFiles(WCHAR* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  WCHAR folder[MAX_PATH];
  GetProgramFolder(folder, MAX_PATH);
  for (const WCHAR* name : kGfxFiles) {
    swprintf(buffer, size, u"%s\\gfx\\%s", folder, name);
    if (!FileExists(buffer)) return false;
  }
  return true;
}

bool FileExistsNoLog(const WCHAR* path) {
  // Any attributes will do, so a folder counts as existing too.
  return path && *path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool FileExists(const WCHAR* path) {
  bool result = FileExistsNoLog(path);
  if (DebugOn) LogPrint(u"%s (%d)", path ? path : u"", (int)result);
  return result;
}

bool IsJpgFile(const WCHAR* path) { return EndsWith(path, u".jpg"); }
bool IsPngFile(const WCHAR* path) { return EndsWith(path, u".png"); }
bool IsBmpFile(const WCHAR* path) { return EndsWith(path, u".bmp"); }
bool IsGifFile(const WCHAR* path) { return EndsWith(path, u".gif"); }
