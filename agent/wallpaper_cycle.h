// Wallpaper cycling: every WallpaperChangeTime minutes the lock screen is told to show
// the next picture of its wallpaper folder; a change missed while the device slept comes
// soon after the wake.
#pragma once

#include "agent_globals.h"

void SetChangeWallpaper();
void ChangeWallpaper();
void CatchUpWallpaper();

// A change is due after a wake: more than `interval` minutes since the last one.
bool WallpaperChangeMissed(DWORD lastMinute, DWORD interval, DWORD nowMinute);
