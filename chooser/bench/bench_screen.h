// The chooser's screen for its benchmarks: a 480 x 800 display at 192 dpi with the
// globals the chooser sets from it at start. Runs on the benchmark's thread; sets
// Display, sysWidth, sysHeight and CaptionFontH.
#pragma once

#include "chooser_globals.h"

// True the first time only, so a benchmark can lay out the rest of its screen once.
inline bool OpenBenchScreen() {
  static bool open = false;
  if (open) return false;
  open = true;
  InitDisplayForTests(Display, 480, 800, 1, 0, nullptr);
  sysWidth = 480;
  sysHeight = 800;
  CaptionFontH = ScaleForDisplay(15);
  return true;
}
