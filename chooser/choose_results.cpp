// SetWallpaperValue, SetWallpaperFolder, SetAsWallpaper, CropAndSave and the confirmation
// texts. Window thread; writes HKCU "Software\Kelo\Tovi" and the crop file, changes
// MenuOpen, MenuTop and the panel captions.
#include "choose_results.h"

#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_main.h"
#include "image_output.h"
#include "text_render.h"
#include "viewer.h"
#include "viewer_zoom.h"

// The registry calls return their error instead of setting it, so it is copied to SetLastError,
// where the callers look. The size is in bytes: "abc" is 4 characters with its terminator, so 8
// bytes.
static bool WriteText(HKEY key, const WCHAR* name, const WCHAR* text) {
  const DWORD bytes = (DWORD)(wcslen(text) + 1) * sizeof(WCHAR);
  LONG r = RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, bytes);
  if (r != ERROR_SUCCESS) SetLastError((DWORD)r);
  return r == ERROR_SUCCESS;
}

// Creates the key when it does not exist yet. On true the caller has to close the handle.
static bool OpenSettingsKey(HKEY* key) {
  LONG r = RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key, nullptr);
  if (r != ERROR_SUCCESS) SetLastError((DWORD)r);
  return r == ERROR_SUCCESS;
}

// Writes the texts in turn (the empty text first when emptyFirst) and flushes.
static bool WriteValue(const WCHAR* name, const WCHAR* path, bool emptyFirst) {
  DebugLog(u"%s := %s", name, path);
  HKEY key = nullptr;
  if (!OpenSettingsKey(&key)) return false;
  bool ok = true;
  if (emptyFirst) {
    ok = WriteText(key, name, u"");
    if (ok) Sleep(100);
  }
  ok = ok && WriteText(key, name, path);
  if (ok) RegFlushKey(key);
  // The error of a refused write is kept across RegCloseKey, since callers read GetLastError only
  // after the key is closed.
  DWORD error = GetLastError();
  RegCloseKey(key);
  SetLastError(error);
  return ok;
}

bool SetWallpaperValue(const WCHAR* valueName, const WCHAR* path) { return WriteValue(valueName, path, true); }

bool SetWallpaperFolder(const WCHAR* valueName) {
  // The readers keep MAX_PATH characters: a folder that fills them has no room for "\\".
  if (wcslen(OpenFolder) + 1 >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  // MAX_PATH is 260: a folder of 258 characters plus the backslash and the terminator just fits,
  // one of 259 is refused above.
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\", OpenFolder);
  return WriteValue(valueName, path, false);
}

void ShowNotSaved(DWORD error) {
  LogPrint(u"not saved (%d)", (int)error);
  ShowErrorBox(ChooserWnd, error, u"Saving Failed - %s", u"", u"Message", false);
}

static void WriteWallpaper(const WCHAR* valueName, const WCHAR* path) {
  if (!SetWallpaperValue(valueName, path)) ShowNotSaved(GetLastError());
}

// bitmapFile matters only in the zoom, where a new file is made. In other views the picture's own
// path is written, and a null path ends in the box of ShowNotSaved.
void SetAsWallpaper(const WCHAR* bitmapFile, const WCHAR* valueName) {
  if (ViewMode == ZoomView) return CropAndSave(bitmapFile, valueName);
  if (const WCHAR* path = CurrentPicturePath())
    WriteWallpaper(valueName, path);
  else
    ShowNotSaved(GetLastError());
}

void CropAndSave(const WCHAR* bitmapFile, const WCHAR* valueName) {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const WCHAR* path = CurrentPicturePath();
  // Without a path n is 0, which skips both the look at the last character and the crop, and ends
  // in the error box below.
  const size_t n = path ? wcslen(path) : 0;
  if (n && path[n - 1] == u'f') {
    // An animation stays one: the lock screen plays the GIF itself.
    WriteWallpaper(valueName, path);
  } else {
    WCHAR out[MAX_PATH];
    swprintf(out, MAX_PATH, u"%s\\%s", ProgramFolder, bitmapFile);
    Surface crop;
    // The order matters: the value is written only after the bitmap was saved, so readers are not
    // sent to a file that could not be made.
    if (n && MakeZoomCrop(crop) && SaveBmp(crop, Display, out)) {
      WriteWallpaper(valueName, out);
    } else {
      // Read before LogPrint, which may change the last error.
      DWORD error = GetLastError();
      LogPrint(u"crop failed");
      ShowErrorBox(ChooserWnd, error, u"Image Crop Failed - %s", u"", u"Message", false);
    }
  }
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// The black background is the colour DrawPanel keys out, so only the letters land on the band.
void RenderConfirmTitle(const WCHAR* title) {
  RenderText(ConfirmTitleImg, Display, CaptionFontH, 700, 0xFFFFFF, title,
             {.format = DT_SINGLELINE | DT_NOPREFIX, .background = 0x000000});
}

void RenderButtonCaptions(const WCHAR* left, const WCHAR* middle) {
  RenderText(ConfirmLeftImg, Display, CaptionFontH, 700, 0x0A0A0A, left,
             {.format = DT_SINGLELINE | DT_NOPREFIX, .background = 0xC8C8C8});
  RenderText(ConfirmMiddleImg, Display, CaptionFontH, 700, 0x0A0A0A, middle,
             {.format = DT_SINGLELINE | DT_NOPREFIX, .background = 0xC8C8C8});
}

void RenderPathCaption(const WCHAR* path) {
  RenderText(PathCaptionImg, Display, ScaleForDisplay(12), 400, 0xFFFFFF, path,
             {.format = DT_SINGLELINE | DT_NOPREFIX, .background = 0x000000});
}

void RenderConfirmTexts(const WCHAR* title) {
  DebugLog(u"confirm %s", title);
  // Both values together are what DrawCommandBar takes for a menu already closed, and MenuTop is
  // left where a menu's opening slide begins.
  MenuOpen = 0;
  MenuTop = Layout.menuRestTop;
  RenderConfirmTitle(title);
  RenderButtonCaptions(Texts.Portrait, Texts.Landscape);
}
