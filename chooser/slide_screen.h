// The chooser's slide between two pictures, and the snapshot of the back buffer those
// pictures are made from. Window thread; draws into Display and stops and restarts
// SCREEN_TIMER.
#pragma once

#include <climits>

#include "chooser_common.h"

// The back buffer as a picture of the layout orientation (the buffer keeps the panel's
// own layout, so a turned layout's snapshot is turned back).
bool LogicalSnapshot(Surface& target);

// Where a picture of a slide rests: kCentred centres it on the screen on that axis.
constexpr int kCentred = INT_MIN;
struct SlidePlace {
  int x = kCentred;
  int y = kCentred;
};
// direction 1: b comes in from the right while a leaves to the left; direction 2: a comes
// in from the left while b leaves to the right. 8 steps of a screen width / 8 (fast: 4 of
// a width / 4), each after sleepMs, with the status and command bars over them; the
// incoming picture starts a screen width and SlideGap beyond its place and ends exactly
// there. withOutgoing, when given, draws over the outgoing picture moved by dx (the
// selection that leaves with the grid).
void SlideScreen(const Surface& a, const Surface& b, int direction, DWORD sleepMs, bool fast, SlidePlace atA = {},
                 SlidePlace atB = {}, void (*withOutgoing)(int dx) = nullptr);
