// The slider's motion as plain arithmetic on its state: the drag with its speed, the
// release rule that decides whether a fling survives, the fling with its decay, the key
// slide and the spring-back. Nothing here draws, reads the clock or calls the window
// system, so a scripted sequence of pen points and times drives it exactly; slider.cpp
// feeds it the pen and the frame timer and runs the end actions it reports.
#pragma once

#include "cetypes.h"

struct SliderState {
  int KnobX = 0;          // the knob's left edge
  int SliderStartX = 0;   // rest position
  int SliderEndX = 0;     // end position: reaching it runs the end action
  int SliderCentreX = 0;  // rest position on the two-way call track
  BYTE SliderGrabbed = 0;
  BYTE SliderAuto = 0;    // a key-driven slide runs
  BYTE SliderDone = 0;    // an end action ran; out of play until put back
  double SliderVelocity = 0.0;      // pixels per second at the last move
  double PrevSliderVelocity = 0.0;  // and at the move before
  double FlingDx = 0.0;   // accumulated drag distance, positive toward the start
  DWORD FlingMs = 0;      // accumulated drag time
  DWORD LastMoveMs = 0;   // ms between the last two moves
  DWORD LastMoveTick = 0;
  int LastPenX = 0;
};

// What a knob movement asks of the caller.
enum SliderEvent {
  SliderMoved = 0,      // nothing to run (the knob moved or stayed)
  SliderReachedEnd,     // x reached SliderEndX (on the two-way track: the ignore end)
  SliderReachedStart,   // two-way track only: x reached the answer end
};

// Release faster than this (pixels per second) at one of the last two moves keeps the fling.
constexpr double kFlingMinVelocity = 60.0;
// ...provided the pen moved no longer ago than this (ms).
constexpr DWORD kFlingMaxPause = 150;
// Each fling tick keeps this share of the remaining distance.
constexpr double kFlingDecay = 0.6;
// Highest SliderInertia the settings reader lets through.
constexpr int kMaxSliderInertia = 10;

// The pen took the knob at penX. The drag's clock and fling start afresh here, so the first
// move measures its speed from the grab and no earlier fling adds to this one.
void GrabKnob(SliderState& s, int penX, DWORD now);

// One pen move while grabbed: updates the speeds and the fling account and returns the x to
// pass to MoveSlider (the pen centred on the knob).
int DragKnob(SliderState& s, int penX, DWORD now, int knobWidth);

// Pen up at `now`: the fling survives only after a fast enough, recent enough move. A pen
// that rested on the knob before it was lifted does not fling, however fast it came.
void ApplyReleaseRule(SliderState& s, DWORD now);

// Puts the knob at x within the track, or reports the end reached. Nothing while SliderDone.
SliderEvent PlaceKnob(SliderState& s, int x, bool twoWayTrack);

// What the spring-back goes toward: on a two-way track the centre, unless the answer
// control is held (then the start).
struct SliderTrack {
  bool twoWay = false;
  bool answerHeld = false;
};
// One frame-timer step of the key slide or, when the knob is free and not flinging, of the
// spring-back toward its rest position.
SliderEvent SliderStepMotion(SliderState& s, int knobStep, SliderTrack track);

// One fling tick: true with *x the position to move to; false when there is no fling or it
// has just ended (the account is then cleared and the spring-back takes over).
bool FlingNext(SliderState& s, int sliderInertia, int* x);

// The knob back at rest with no fling left.
void ResetKnob(SliderState& s);
