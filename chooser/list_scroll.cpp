// MediaListGeometry, ScrollListStep, StartSpringBack and EndListInertia. Window thread;
// changes ScrollOffset, ScrollMin, Overscroll and Pen.swipeY / swipeYTime.
#include "list_scroll.h"

#include "chooser_globals.h"
#include "gesture.h"

constexpr double kTickMs = 45.0;

void MediaListGeometry(int rows) {
  ScrollMin = sysHeight / 2 - rows * MediaRowH;
  if (rows < sysHeight / MediaRowH - 3 || ScrollMin > 0) {
    ScrollOffset = 0;
    ScrollMin = 0;
  }
  DebugLog(u"nF=%d mc=%d", rows, ScrollMin);
}

static void StopSwipe() {
  Pen.swipeY = 0;
  Pen.swipeYTime = 0;
  Overscroll = 0;
}

void ScrollListStep(int delta) {
  if (ScrollMin == 0) return;
  const int before = ScrollOffset;
  ScrollOffset -= delta;
  if (!Dragging && Overscroll) {
    // Springing back: it stops where it crosses into the range, at that end.
    if (Pen.swipeY > 0 && before >= 0 && ScrollOffset < 0) {
      ScrollOffset = 0;
      StopSwipe();
    } else if (Pen.swipeY < 0 && before <= ScrollMin && ScrollOffset >= ScrollMin) {
      ScrollOffset = ScrollMin;
      StopSwipe();
    }
    return;
  }
  if (ScrollOffset >= ScrollMin && ScrollOffset <= 0) {
    Overscroll = 0;
  } else {
    Overscroll = 1;
    if (!Dragging) Pen.swipeY = -Pen.swipeY;
  }
}

void StartSpringBack() {
  const double height = sysHeight;
  if (ScrollOffset > 0) {
    Pen.swipeY = ScrollOffset;
    Pen.swipeYTime = height - ScrollOffset;
  } else if (ScrollOffset < ScrollMin) {
    Pen.swipeY = ScrollOffset - ScrollMin;
    Pen.swipeYTime = height + (ScrollOffset - ScrollMin);
  } else {
    Overscroll = 0;
    return;
  }
  // A pull of a screen height or more would leave no time at all.
  if (Pen.swipeYTime < kTickMs) Pen.swipeYTime = kTickMs;
}

void EndListInertia() {
  if (Overscroll) {
    if (ScrollOffset > 0) ScrollOffset = 0;
    if (ScrollOffset < ScrollMin) ScrollOffset = ScrollMin;
  }
  StopSwipe();
}
