// Where the stylus goes at pen-down and pen-up on each screen: the confirm bar while it is
// up, the bottom bar, and the screen's own list or controls above it.
#pragma once

#include "settings_common.h"

// Pen-down, after PressedRow was cleared.
void HitTestDown(int x, int y);
// Pen-up on the menu, and on the option pages, the sleep-timer page and the theme page.
void OnMenuTap(int x, int y);
void OnOptionTap(int x, int y);
