// The lock screen's background picture or GIF strip (wallpaper.h). Window thread; changes
// the wallpaper cycling and GIF globals (CyclingP, CyclingL, GifFrames, GifPos, GifTick).
#include "wallpaper.h"

#include <cstdlib>

#include "image_load.h"
#include "lang_file.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_settings.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "picture_names.h"

static bool Landscape() { return CurAngle != 0 && CurAngle != 2; }

bool JoinWallpaperPath(WCHAR* out, const WCHAR* folder, const WCHAR* name) {
  size_t a = wcslen(folder), b = wcslen(name);
  if (a + b + 1 > MAX_PATH) return false;
  for (size_t i = 0; i < a; i++) out[i] = folder[i];
  for (size_t i = 0; i <= b; i++) out[a + i] = name[i];
  return true;
}

// The random start of a folder: how many pictures to step over.
static int RandomSkip() {
  srand(GetTickCount());
  return (rand() + (int)(GetTickCount() & 10)) % 10;
}

// Opens the folder's enumeration and takes its first picture, or with WallpaperRandom one
// of the first ten. Pictures are what the chooser offers (picture_names.h), so a folder
// chosen there shows whatever kind of pictures it holds. False (handle closed) when the
// folder has no picture or the path does not fit.
static bool StartFolderCycle(const WCHAR* folder, HANDLE& find, WCHAR* current, const WCHAR* side) {
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  find = INVALID_HANDLE_VALUE;
  WCHAR pattern[MAX_PATH];
  if (!JoinWallpaperPath(pattern, folder, u"*")) {
    LogPrint(u"%s wallpaper folder too long, no cycling: %s", side, folder);
    return false;
  }
  WIN32_FIND_DATAW found = {};
  find = FindFirstPicture(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool stepped = false;
  if (WallpaperRandom) {
    int skip = RandomSkip();
    for (int i = 0; i < skip; i++) stepped = FindNextPicture(find, &found) != 0;
  }
  if (!stepped) {
    FindClose(find);
    find = FindFirstPicture(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return false;
  }
  if (!JoinWallpaperPath(current, folder, found.cFileName)) {
    LogPrint(u"%s wallpaper path too long, no cycling: %s", side, folder);
    FindClose(find);
    find = INVALID_HANDLE_VALUE;
    return false;
  }
  return true;
}

// One orientation's setting: a default, a picture, or a folder to cycle through. Returns
// false when the setting was empty (its default taken).
static bool ResolveOne(WCHAR* setting, const WCHAR* defaultName, HANDLE& find, BYTE& cycling, WCHAR* current,
                       const WCHAR* log) {
  if (!setting[0]) {
    swprintf(setting, MAX_PATH, u"%s\\gfx\\%s", InstallDir, defaultName);
    return false;
  }
  if (IsPictureFile(setting)) return true;
  size_t n = wcslen(setting);
  if (setting[n - 1] != u'\\' && setting[n - 1] != u'/') {
    if (n + 2 > MAX_PATH) {
      LogPrint(u"wallpaper folder too long, no cycling: %s", setting);
      return true;
    }
    setting[n] = u'\\';
    setting[n + 1] = 0;
  }
  cycling = StartFolderCycle(setting, find, current, log[0] == u'P' ? u"P" : u"L") ? 1 : 0;
  DebugLog(log, current, cycling);
  return true;
}

void ResolveWallpaperSources() {
  CyclingP = CyclingL = 0;
  ResolveOne(Wallpaper, u"wallpaper.jpg", CycleFindP, CyclingP, CycleWallpaper, u"P Directory:%s %d");
  ResolveOne(WallpaperL, u"wallpaperL.jpg", CycleFindL, CyclingL, CycleWallpaperL, u"L Directory:%s %d");
}

void ReloadWallpaperSetting() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, 0, &key) != ERROR_SUCCESS) return;
  ReadTextValue(key, RegValue::Wallpaper, Wallpaper, MAX_PATH);
  ReadTextValue(key, RegValue::WallpaperL, WallpaperL, MAX_PATH);
  RegCloseKey(key);
}

void NextWallpaper() {
  if (MusicMode) return;
  bool land = Landscape();
  BYTE& cycling = land ? CyclingL : CyclingP;
  HANDLE& find = land ? CycleFindL : CycleFindP;
  WCHAR* folder = land ? WallpaperL : Wallpaper;
  WCHAR* current = land ? CycleWallpaperL : CycleWallpaper;
  if (!cycling) return;
  int n = WallpaperRandom ? RandomSkip() + 1 : 1;
  WIN32_FIND_DATAW found = {};
  bool ok = false;
  for (int i = 0; i < n; i++) ok = FindNextPicture(find, &found) != 0;
  if (!ok) {
    // The end of the folder: around again from its start. The first picture is the first
    // of the n steps, so a cycle shows every picture, the first one included.
    FindClose(find);
    WCHAR pattern[MAX_PATH];
    find = JoinWallpaperPath(pattern, folder, u"*") ? FindFirstPicture(pattern, &found) : INVALID_HANDLE_VALUE;
    if (find != INVALID_HANDLE_VALUE) {
      ok = true;
      for (int i = 1; i < n && ok; i++) ok = FindNextPicture(find, &found) != 0;
      if (!ok) {
        FindClose(find);
        find = FindFirstPicture(pattern, &found);
      }
    }
    if (find == INVALID_HANDLE_VALUE) cycling = 0;
  }
  if (cycling && !JoinWallpaperPath(current, folder, found.cFileName)) {
    LogPrint(u"wallpaper path too long, no cycling: %s", folder);
    cycling = 0;
  }
  LoadWallpaper();
  DebugLog(u"Change Wallpaper");
  WakeScreenTimer(0);
}

void LoadStillWallpaper(const WCHAR* path) {
  if (!LoadSurface(WallpaperImg, Display, path, FitLarger, 0, 0, 0)) {
    LogPrint(u"cannot load wallpaper %s", path);
    UnloadSurface(WallpaperImg, 1);
    return;
  }
  BeginDraw(Display);
  ClearScreen(Display, 0);
  DrawImage(WallpaperImg, Display, (sysWidth - WallpaperImg.width) / 2, (sysHeight - WallpaperImg.height) / 2, SRCCOPY,
            kAlphaFull);
  LoadSurface(WallpaperImg, Display, nullptr, 0, 0, 0, 0);
  EndDraw(Display);
}

void LoadWallpaper() {
  UnloadSurface(WallpaperImg, 1);
  GifFrames = 0;
  const WCHAR* path;
  if (Landscape()) {
    path = CyclingL ? CycleWallpaperL : WallpaperL;
    DebugLog(CyclingL ? u"Cycle WallpaperL: %s" : u"WallpaperL: %s", path);
  } else {
    path = CyclingP ? CycleWallpaper : Wallpaper;
    DebugLog(CyclingP ? u"Cycle Wallpaper: %s" : u"Wallpaper: %s", path);
  }
  size_t n = wcslen(path);
  if (n && FileExists(path)) {
    if (path[n - 1] == u'F' || path[n - 1] == u'f') {
      int frames = 0;
      if (LoadGifStrip(WallpaperImg, Display, path, &frames) && frames >= 2) {
        GifFrames = frames;
      } else {
        // One frame is a picture like any other: fitted and centred on the screen, never
        // taken as a screen-sized buffer it is not.
        GifFrames = 0;
        LoadStillWallpaper(path);
      }
    } else {
      LoadStillWallpaper(path);
    }
  }
  GifFrameWidth = GifFrames ? (unsigned)WallpaperImg.width / (unsigned)GifFrames : 0;
  DebugLog(u"WP FC=%d WD=%d CX=%d CY=%d", GifFrames, (int)GifFrameWidth, WallpaperImg.width, WallpaperImg.height);
  if (GifFrames >= 2 && DebugOn)
    for (int f = 1; f <= GifFrames; f++) LogPrint(u"%d - %d", f, GetFrameDelay(WallpaperImg, f));
}

void DrawGifFrame(int alpha) {
  ClearScreen(Display, 0);
  if (GifFrames < 1 || GifFrameWidth == 0) return;
  int f = (int)GifPos - 1;
  if (f < 0) f = 0;
  if (f >= GifFrames) f = GifFrames - 1;
  int w = (int)GifFrameWidth;
  DrawImage(WallpaperImg, Display, (sysWidth - w) / 2, (sysHeight - WallpaperImg.height) / 2, w, 0, f * w, 0,
            RopBlend, alpha);
}

double GifStep(DWORD elapsed, double frameDelay, int gifDelay) {
  if (frameDelay == 0.0) {
    // Most GIFs leave the delay at 0, which viewers play at 100 ms a frame.
    double d = gifDelay > 0 ? gifDelay : 10;
    return elapsed < 61 ? (elapsed / 10.0) / d : 6.0 / d;
  }
  return elapsed < 61 ? elapsed / 60.0 * frameDelay : frameDelay;
}

void StepGifFrame() {
  DWORD now = GetTickCount();
  DWORD elapsed = now - GifTick;
  int delay = GifFrameDelay == 0.0 ? GetFrameDelay(WallpaperImg, (int)(unsigned)GifPos) : 0;
  GifPos += GifStep(elapsed, GifFrameDelay, delay);
  GifTick = now;
  if (GifPos > GifFrames) GifPos = GifEndless ? 1.0 : (double)GifFrames;
}
