// The stylus on the lock screen: which control a pen-down goes to, the knob's drag, its
// fling and spring-back on the frame timer, and the end actions of the track.
#pragma once

#include "lock_common.h"

void TouchDown();
void DragMove();
void PenUp();
void MoveSlider(int x);
void SliderStep();
void FlingStep();
bool IsLongPress();
bool IsFirmPress();
// A tap at pen up: a firm press that stayed within 20 scaled pixels of where it began.
bool IsTap();
// A held right key drives the knob along the track on the frame timer until it is let go.
void StartKeySlide();
// The slider's part of the layout: track, rest and end positions, knob.
void LayoutSliderBand();
// The knob's hit rectangle (half-open); callTop puts its top at the knob's y.
bool KnobHit(int x, int y, bool callTop);
