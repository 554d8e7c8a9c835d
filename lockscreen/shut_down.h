// The power-off screen: when a power-off program is configured, the agent (the power
// button while unlocked) or a second start with "-po" opens a "slide to power off" screen
// over a grey picture of the display. Sliding to the end hands over to the agent; cancel,
// 20 seconds without a touch, losing the front or the agent's word close it again.
#pragma once

#include "lock_common.h"

// ShutDownEXE names a file that exists.
bool ShutDownProgramExists();
void StartShutDown();
// Slides the controls in (direction 1) or out (-1), six frames.
void AnimateShutDown(bool fade, int direction);
void DrawShutDown(int alpha);
// Pen down on the cancel button; pen up anywhere while the screen is up.
bool TouchShutDownCancel();
void ShutDownReleased();
void ShutDown2Normal(bool noAnimation);
