// The stylus gesture's arithmetic; pure over a Gesture. Pen is the chooser's tracker
// (window thread).
#include "gesture.h"

#include <cmath>
#include <cstdlib>

Gesture Pen;

void ClearSwipe(Gesture& g) {
  g.swipeY = g.swipeX = 0;
  g.swipeYTime = g.swipeXTime = 0;
}

void GestureDown(Gesture& g, int x, int y, DWORD now) {
  g.downX = g.prevX = x;
  g.downY = g.prevY = y;
  g.downTime = g.lastMoveTime = now;
  g.lastInterval = 0;
  ClearSwipe(g);
  g.speedY = g.speedX = g.prevSpeedY = g.prevSpeedX = 0;
}

void GestureMove(Gesture& g, int x, int y, DWORD now, int* dx, int* dy) {
  const DWORD dt = now - g.lastMoveTime;
  g.lastInterval = dt;
  const int my = g.prevY - y, mx = g.prevX - x;
  g.prevSpeedY = g.speedY;
  g.prevSpeedX = g.speedX;
  if (dt == 0) {
    g.speedY = g.speedX = 0;
  } else {
    g.speedY = std::fabs(my * 1000.0 / dt);
    g.speedX = std::fabs(mx * 1000.0 / dt);
  }
  g.swipeY += my;
  g.swipeX += mx;
  g.swipeYTime += dt;
  g.swipeXTime += dt;
  g.lastMoveTime = now;
  if (dx) *dx = mx;
  if (dy) *dy = my;
}

static bool Keeps(double speed, double prevSpeed, DWORD interval) {
  return (speed >= kInertiaSpeed || prevSpeed >= kInertiaSpeed) && interval <= kInertiaPauseMs;
}

void ApplyInertiaRule(Gesture& g, bool horizontal) {
  if (!Keeps(g.speedY, g.prevSpeedY, g.lastInterval)) g.swipeY = g.swipeYTime = 0;
  if (horizontal && !Keeps(g.speedX, g.prevSpeedX, g.lastInterval)) g.swipeX = g.swipeXTime = 0;
}

int InertiaStep(const Gesture& g) {
  // A spring-back from a pull of a screen height or more has no time left; it moves by
  // the step of one tick rather than dividing by zero.
  const double ms = g.swipeYTime > 0 ? g.swipeYTime : 45.0;
  return (int)(g.swipeY * 150.0 / ms);
}

bool IsNearPenDown(const Gesture& g, int x, int y, int r) {
  return std::abs(x - g.downX) < r && std::abs(y - g.downY) < r;
}

bool IsNearPenPoint(const Gesture& g, int x, int y, int r) {
  return std::abs(x - g.upX) < r && std::abs(y - g.upY) < r;
}

bool PressedOver(const Gesture& g, DWORD now, DWORD ms) { return now - g.downTime > ms; }
