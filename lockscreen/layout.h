// Where everything of the lock screen goes, from the screen size, the loaded images and
// fixed 96-dpi metrics (scaled). The positions are globals (look_globals.h and the slider
// band in lock_globals.h); these routines recompute them, never save them.
#pragma once

#include "lock_common.h"

void LayoutScreen();
void LayoutInfoArea();
void LayoutMusicPanel(int top);
void LayoutCallerID();
// The digital clock's left edge for the glyphs now in the slots.
void CentreDigitalClock();
