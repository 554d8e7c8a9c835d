// What the volume overlays, the power-off screen, the busy-SMS prompt and the emergency pad
// share: their skin images, their background made from what the display shows, the lock
// screen's own background put back, and the front given back when they close. Lock
// window's thread.
#pragma once

#include "lock_common.h"

// A skin image of gfx\ by its file name; a missing or unusable one is logged and leaves the
// surface empty (no picture of before stays).
bool LoadGfxOrEmpty(Surface& surface, const WCHAR* name);
// WallpaperImg becomes what the display shows now, drawn at alpha over black (and turned
// grey with gray) in the back buffer.
void CaptureDimmedScreen(int alpha, bool gray);
// The lock screen's background again: the album art while it is shown, else the wallpaper.
void ReloadLockBackground();
// The overlay's window before it opened (PrevForegroundWnd, cleared) gets the front back
// and the lock window hides. While the phone is locked the lock screen stays shown and in
// front instead, with its timers running.
void ReturnFront();
