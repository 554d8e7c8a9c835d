// Scrolling the menu and the option pages: dragging with the stylus, the glide after a
// fling, the spring-back from beyond either end, and the arrow keys' half-row steps.
// The functions with a `now` take the tick count from the caller (the window passes
// GetTickCount; the tests their own clock).
#pragma once

#include "settings_common.h"

// Pen-down on a list: the drag starts at y.
void StartDrag(int y, DWORD now);
void DragStep(int x, int y);
void DragStepAt(int x, int y, DWORD now);
// Pen-up: a list beyond an end returns to it; a slow or stale release ends the glide.
void FlingDecision();
void FlingDecisionAt(DWORD now);
// One frame tick of the glide or the spring-back.
void FlingStep();
// Moves the list by d pixels (positive moves the content up).
void ScrollList(int d);
// Moves offset (0 at the top end, lowest at the other) by d: a finger is followed past the
// ends, a glide past an end turns round and stops on the end on its way back (SpringBack,
// FlingDistance, FlingTime). The lists and the sleep-timer page's wheels.
void MoveWithSpringBack(int32_t& offset, int32_t lowest, int d);
// VK_UP or VK_DOWN held (each auto-repeat too), and its release.
void KeyScrollDown(UINT vk);
void KeyScrollUp();
