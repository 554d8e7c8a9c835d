// One frame of the lock window. Until the full frame (clock, info lines, status bar,
// popups) is composed here, it shows the wallpaper or black with the slider's track and
// knob, so the lock screen is never empty and the knob can be seen following the pen.
#pragma once

#include "lock_common.h"

void DrawScreen(int widgetAlpha, int wallpaperAlpha);
// One frame, and a short vibration when haptic feedback is on.
void RedrawWithHaptic();
// dst becomes a copy of src (pixels and alpha plane); dst is emptied when src is.
void CopySurface(Surface& dst, const Surface& src);
