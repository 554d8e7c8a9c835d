// The overlays' skin images, shared background and closing step. Lock window's thread;
// changes WallpaperImg, PrevForegroundWnd and the lock window's visibility and timers.
#include "overlay_common.h"

#include "image_load.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"

bool LoadGfxOrEmpty(Surface& surface, const WCHAR* name) {
  swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\%s", InstallDir, name);
  if (LoadSkinImage(surface, PathBuf)) return true;
  LogPrint(u"cannot load %s", PathBuf);
  UnloadSurface(surface, 0);
  return false;
}

void CaptureDimmedScreen(int alpha, bool gray) {
  ResumeDisplay(Display);
  CaptureScreen(WallpaperImg, Display);
  BeginDraw(Display);
  ClearScreen(Display, 0);
  DrawFullScreen(WallpaperImg, Display, alpha);
  if (gray) GrayScreen(Display);
  LoadSurface(WallpaperImg, Display, nullptr, 0, 0, 0, 0);
  EndDraw(Display);
}

void ReloadLockBackground() {
  if (AlbumArtShown)
    UpdateMusicAlbum();
  else
    LoadWallpaper();
}

void ReturnFront() {
  HWND previous = PrevForegroundWnd;
  PrevForegroundWnd = nullptr;
  if (LockShown || previous == LockWnd) {
    // Locked, or opened over the lock screen: no other window comes to the front, and the
    // slider and the PIN stay ahead of whoever holds the phone.
    ShowWindow(LockWnd, SW_SHOW);
    if (GetForegroundWindow() != LockWnd) SetForegroundWindow(LockWnd);
    ResumeDisplay(Display);
    SetAllTimer();
    return;
  }
  if (previous && IsWindowVisible(previous)) {
    ShowWindow(previous, SW_SHOW);
    SetForegroundWindow(previous);
  }
  KillAllTimer(1);
  ShowWindow(LockWnd, SW_HIDE);
}
