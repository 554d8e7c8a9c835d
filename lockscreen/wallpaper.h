// The lock screen's background: a screen-sized still picture, a picture taken in turn
// from a folder, or an animated GIF strip played at its own pace or at GifSpeed.
#pragma once

#include "lock_common.h"

void ResolveWallpaperSources();
void ReloadWallpaperSetting();
void LoadWallpaper();
void LoadStillWallpaper(const WCHAR* path);
void NextWallpaper();
void DrawGifFrame(int alpha);
void StepGifFrame();
// The animation's advance for one frame step: elapsed ms since the last step, the GIF's
// delay of the current frame (hundredths of a second; 0 in the file means 10) or, when
// frameDelay is non-zero, GifSpeed / 10. Elapsed time above 60 ms counts as 60.
double GifStep(DWORD elapsed, double frameDelay, int gifDelay);
// folder + name into out (MAX_PATH); false, out untouched, when it does not fit.
bool JoinWallpaperPath(WCHAR* out, const WCHAR* folder, const WCHAR* name);
