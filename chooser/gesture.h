// The stylus gesture every view shares: the pen-down point and time, the sums of the
// moves with their times, the speeds of the last two moves, the previous release, and the
// rules that read them (inertia, taps, press times). The functions are pure over a
// Gesture; the chooser's one tracker is the global Pen (window thread).
#pragma once

#include "cetypes.h"

struct Gesture {
  int downX = -1000, downY = -1000;  // the pen-down point; far away once cleared
  DWORD downTime = 0;
  int prevX = 0, prevY = 0;  // updated on every move
  DWORD lastMoveTime = 0;
  DWORD lastInterval = 0;  // ms between the last two moves
  double swipeY = 0, swipeX = 0;  // sums of (previous - new) since the pen went down
  double swipeYTime = 0, swipeXTime = 0;
  double speedY = 0, speedX = 0, prevSpeedY = 0, prevSpeedX = 0;  // px/s, absolute
  int upX = -1000, upY = -1000;  // the previous release
  DWORD upTime = 0;
};

extern Gesture Pen;

// Pixels per second the last or the one-but-last move must reach for a list to run on,
// and the longest pause before the release that still keeps it running.
constexpr double kInertiaSpeed = 60.0;
constexpr DWORD kInertiaPauseMs = 150;

// Pen down at (x, y): the point, its time (also the time of the last move); the sums,
// their times and the speeds start from 0.
void GestureDown(Gesture& g, int x, int y, DWORD now);
// Clears the sums and their times only.
void ClearSwipe(Gesture& g);
// A move to (x, y): interval, speeds, sums; *dx, *dy receive previous - new. The
// previous point is left to the caller (the views update it at different moments).
void GestureMove(Gesture& g, int x, int y, DWORD now, int* dx, int* dy);
// The release's inertia rule: a sum survives only when the current or the previous
// speed of its axis is at least kInertiaSpeed and the last move interval is at most
// kInertiaPauseMs; otherwise the sum and its time become 0. horizontal: the x axis too.
void ApplyInertiaRule(Gesture& g, bool horizontal);
// One SCREEN_TIMER step of the vertical inertia: the integer part of
// swipeY x 150 / its time (a time of 0 or less counts as one 45 ms tick).
int InertiaStep(const Gesture& g);
// Within r pixels of the pen-down point / of the previous release, in both directions.
bool IsNearPenDown(const Gesture& g, int x, int y, int r);
bool IsNearPenPoint(const Gesture& g, int x, int y, int r);
// The pen has been down more than ms milliseconds (81 and 201 are the press rules).
bool PressedOver(const Gesture& g, DWORD now, DWORD ms);
