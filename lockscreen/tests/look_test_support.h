// Shared by the lock screen's look tests: an in-memory display, the fixed metrics at either
// density, and blank skin images of the default skin's sizes.
#pragma once

#include "lock_globals.h"
#include "look_globals.h"

namespace looktest {

inline int Sc(int n, int shift) { return n << shift; }

// The twelve fixed metrics as the program sets them at start, for ScaleShift = shift.
inline void SetDensity(int shift) {
  ScaleShift = (BYTE)shift;
  TopIconX = Sc(132, shift);
  AlarmIconX = Sc(140, shift);
  TopBarHeight = Sc(16, shift);
  ScaleUnit = (BYTE)Sc(1, shift);
  KnobStep = Sc(32, shift);
  TopIconW = (BYTE)Sc(8, shift);
  AlarmIconW = (BYTE)Sc(11, shift);
  StatusFontHeight = (BYTE)Sc(13, shift);
  LabelFontHeight = (BYTE)Sc(12, shift);
  ButtonFontHeight = (BYTE)Sc(18, shift);
  FontHeight = (BYTE)Sc(14, shift);
  CallerTopY = Sc(22, shift);
}

// A blank image of w x h (96-dpi pixels) at the density; 0 x 0 empties it.
inline void Blank(Surface& s, int w, int h, int shift, int fill = 0x80) {
  if (w == 0 || h == 0) {
    UnloadSurface(s, 1);
    return;
  }
  CreateBlank(s, Display, Sc(w, shift), Sc(h, shift), fill, 0, 0);
}

// The in-memory display of a portrait phone of the density, in orientation 0.
inline void OpenPhone(int shift) {
  SetDensity(shift);
  InitDisplayForTests(Display, Sc(240, shift), Sc(400, shift), 1, 0, nullptr);
  sysWidth = Sc(240, shift);
  sysHeight = Sc(400, shift);
  CurAngle = 0;
  PrevAngle = 0;
}

}  // namespace looktest
