// The emergency-call pad's entries that the password pad calls. The pad itself is built
// later; until then these log once and leave the password pad where it is.
#pragma once

#include "lock_common.h"

// Slides from the password pad to the emergency-call pad.
void Password2Emergency();
// One frame of the emergency-call pad's own part (keys, number, buttons).
void DrawEmergencyPad(int x0, int dx, int alpha);
