// The slider's motion as plain arithmetic on a SliderState (slider_physics.h): no
// globals, any thread.
#include "slider_physics.h"

#include <cmath>

// Computes where the knob goes from pen points, times and timer steps, keeping everything in the
// SliderState it is given. GrabKnob opens a stroke, DragKnob adds each move to the fling account,
// and ApplyReleaseRule keeps or empties that account at pen-up. FlingNext then spends it tick by
// tick, and SliderStepMotion springs the knob back only once it is empty. PlaceKnob alone decides
// whether a dragged or flung position is on the track or at an end.
void GrabKnob(SliderState& s, int penX, DWORD now) {
  s.SliderGrabbed = 1;
  s.LastPenX = penX;
  s.LastMoveTick = now;
  s.FlingDx = 0.0;
  s.FlingMs = 0;
  s.SliderVelocity = 0.0;
  s.PrevSliderVelocity = 0.0;
}

int DragKnob(SliderState& s, int penX, DWORD now, int knobWidth) {
  s.LastMoveMs = now - s.LastMoveTick;
  double dx = (double)(s.LastPenX - penX);
  s.PrevSliderVelocity = s.SliderVelocity;
  // Two moves in the same millisecond give speed 0 instead of a division by zero. From 100 to 130
  // in 50 ms gives 600, and FlingDx falls by 30.
  s.SliderVelocity = s.LastMoveMs ? std::fabs(1000.0 * dx / (double)s.LastMoveMs) : 0.0;
  s.FlingDx += dx;
  s.FlingMs += s.LastMoveMs;
  s.LastMoveTick = now;
  s.LastPenX = penX;
  return penX - knobWidth / 2;
}

void ApplyReleaseRule(SliderState& s, DWORD now) {
  // Looking at two moves lets a fling survive one slow last sample as the pen lifts.
  bool fast = s.SliderVelocity >= kFlingMinVelocity || s.PrevSliderVelocity >= kFlingMinVelocity;
  DWORD rested = now - s.LastMoveTick;
  if (!fast || s.LastMoveMs > kFlingMaxPause || rested > kFlingMaxPause) {
    s.FlingDx = 0.0;
    s.FlingMs = 0;
  }
}

// When an end is reported KnobX keeps its old value. A one-way track holds the knob at the start
// instead of reporting it.
SliderEvent PlaceKnob(SliderState& s, int x, bool twoWayTrack) {
  if (s.SliderDone) return SliderMoved;
  if (twoWayTrack) {
    if (x >= s.SliderEndX) return SliderReachedEnd;
    if (x > s.SliderStartX) {
      s.KnobX = x;
      return SliderMoved;
    }
    return SliderReachedStart;
  }
  if (x < s.SliderEndX) {
    s.KnobX = x > s.SliderStartX ? x : s.SliderStartX;
    return SliderMoved;
  }
  return SliderReachedEnd;
}

// Moves v toward target by step without passing it.
static int Approach(int v, int target, int step) {
  if (v > target) return v - step > target ? v - step : target;
  if (v < target) return v + step < target ? v + step : target;
  return v;
}

SliderEvent SliderStepMotion(SliderState& s, int knobStep, SliderTrack track) {
  if (s.SliderDone) return SliderMoved;
  if (s.SliderAuto) {
    // Tested before moving: at 160 with step 12 and end 172 the slide stops and reports the end,
    // with the knob still at 160.
    if (s.KnobX + knobStep >= s.SliderEndX) {
      s.SliderAuto = 0;
      return SliderReachedEnd;
    }
    s.KnobX += knobStep;
    return SliderMoved;
  }
  if (s.SliderGrabbed || s.FlingDx != 0.0 || s.FlingMs != 0) return SliderMoved;
  if (track.twoWay && !track.answerHeld) {
    s.KnobX = Approach(s.KnobX, s.SliderCentreX, knobStep);
  } else if (s.KnobX < s.SliderStartX) {
    s.KnobX = s.SliderStartX;
  } else {
    s.KnobX = Approach(s.KnobX, s.SliderStartX, knobStep);
  }
  return SliderMoved;
}

bool FlingNext(SliderState& s, int sliderInertia, int* x) {
  if (s.SliderGrabbed || s.FlingDx == 0.0 || s.FlingMs == 0) return false;
  // With inertia 1, FlingDx -30 and FlingMs 50 the step is -60, so the knob goes 60 to the right;
  // decay makes the next ones -36 and -21. The fling ends when the step truncates to 0.
  int step = (int)((double)sliderInertia * 100.0 * s.FlingDx / (double)s.FlingMs);
  if (step == 0) {
    s.FlingDx = 0.0;
    s.FlingMs = 0;
    return false;
  }
  *x = s.KnobX - step;
  s.FlingDx *= kFlingDecay;
  return true;
}

// Leaves SliderGrabbed, SliderAuto and SliderDone as they are.
void ResetKnob(SliderState& s) {
  s.KnobX = s.SliderStartX;
  s.FlingDx = 0.0;
  s.FlingMs = 0;
}
