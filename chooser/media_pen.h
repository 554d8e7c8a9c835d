// The list-only chooser's pen-up and the sound menu's rows. Window thread.
#pragma once

#include "chooser_common.h"

// In this order: the corner box, the sound menu, the Lock / Unlock and theme panels, the
// bottom bar (back and close), a media row or, in the folder browser, the title row or a
// folder row.
void MediaPenUp(int x, int y);
// Row 0 "Set as Lock/Unlock Sound" opens the Lock / Unlock panel, 1 plays the chosen
// sound, 2 stops it.
void SoundPopupCommand(int row);
