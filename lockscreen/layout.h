// Where everything of the lock screen goes, from the screen size, the loaded images and
// fixed 96-dpi metrics (scaled). The positions are globals (look_globals.h and the slider
// band in lock_globals.h); these routines recompute them, never save them.
#pragma once

#include "lock_common.h"

void LayoutScreen();
void LayoutInfoArea();
void LayoutMusicPanel(int top);
// The weather icon and text on the bottom curtain, after the weather icon changed.
void LayoutWeather();
void LayoutCallerID();
// The digital clock's left edge for the glyphs now in the slots.
void CentreDigitalClock();
