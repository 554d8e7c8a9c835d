// The lists' drag, glide and spring-back, and the arrow keys' scrolling. Runs on the
// window thread; changes ScrollOffset, SpringBack, PenIsDown, KeyScroll, PressedRow and
// the drag's speeds, distance (D) and time (T).
#include "list_scroll.h"

#include <algorithm>
#include <cmath>

#include "sleep_timer_page.h"
#include "option_input.h"

// A return from beyond an end that would be spread over less than this (a list pulled a
// whole screen or more past it) comes back in one step instead of never.
constexpr DWORD kShortestSpringTime = 100;

void StartDrag(int y, DWORD now) {
  PenIsDown = 1;
  LastPenY = y;
  FlingDistance = 0.0;
  FlingTime = 0;
  LastMoveTime = now;
}

void DragStep(int x, int y) { DragStepAt(x, y, GetTickCount()); }

void DragStepAt(int x, int y, DWORD now) {
  LastMoveDt = now - LastMoveTime;
  const int dy = LastPenY - y;
  PreviousDragSpeed = DragSpeed;
  DragSpeed = LastMoveDt ? std::fabs(dy * 1000.0 / LastMoveDt) : 0.0;
  FlingDistance += dy;
  FlingTime += LastMoveDt;
  LastMoveTime = now;
  if (SettingsScreen == SleepTimerScreen) {
    if (y > WheelTop && y < WheelBottom) DragWheel(x, dy);
  } else {
    ScrollList(dy);
  }
  if (!IsWithinTapTolerance(x, y, 15)) PressedRow = kNoRow;
  LastPenY = y;
}

// A list beyond an end gets the way back to it as its glide; false when it is not beyond
// one (SpringBack then cleared).
static bool AimAtTheEnd() {
  if (ScrollOffset > 0) {
    FlingDistance = ScrollOffset;
    FlingTime = (DWORD)std::max<int64_t>((int64_t)ScreenHeight - ScrollOffset, kShortestSpringTime);
    return true;
  }
  if (ScrollOffset < ScrollMin) {
    FlingDistance = ScrollOffset - ScrollMin;
    FlingTime = (DWORD)std::max<int64_t>((int64_t)ScreenHeight + (ScrollOffset - ScrollMin), kShortestSpringTime);
    return true;
  }
  SpringBack = 0;
  return false;
}

void FlingDecision() { FlingDecisionAt(GetTickCount()); }

void FlingDecisionAt(DWORD now) {
  if (SpringBack) {
    AimAtTheEnd();
    return;
  }
  // Only a quick last move right before the release glides on.
  const bool slow = DragSpeed < 60.0 && PreviousDragSpeed < 60.0;
  if (slow || LastMoveDt > 150 || now - LastMoveTime > 150) {
    DebugLog(u"reset Y=%f, T=%d", FlingDistance, (int)FlingTime);
    FlingDistance = 0.0;
    FlingTime = 0;
  }
}

void MoveWithSpringBack(int32_t& offset, int32_t lowest, int d) {
  offset -= d;
  if (!PenIsDown && SpringBack) {
    // On the way back: the end is reached and the glide ends there.
    const bool top = FlingDistance > 0 && offset < 0;
    const bool bottom = FlingDistance < 0 && offset > lowest;
    if (top || bottom) {
      offset = top ? 0 : lowest;
      FlingDistance = 0.0;
      FlingTime = 0;
      SpringBack = 0;
    }
    return;
  }
  if (offset > 0 || offset < lowest) {
    SpringBack = 1;
    // A glide that runs past an end turns round; a finger is followed without limit.
    if (!PenIsDown) FlingDistance = -FlingDistance;
  } else {
    SpringBack = 0;
  }
}

void ScrollList(int d) {
  if (ScrollMin == 0) return;
  MoveWithSpringBack(ScrollOffset, ScrollMin, d);
}

void FlingStep() {
  const bool timerPage = SettingsScreen == SleepTimerScreen;
  if (PenIsDown || FlingDistance == 0.0 || FlingTime == 0) {
    if (timerPage) {
      // Without a glide the wheels settle: the other one while the pen is down, both after.
      if (!PenIsDown || TouchDownX > ScreenWidth / 2) SnapHourWheel();
      if (!PenIsDown || TouchDownX <= ScreenWidth / 2) SnapMinuteWheel();
    }
    return;
  }
  const int step = (int)(FlingDistance * 100.0 / FlingTime);
  if (step == 0) {
    // The last fraction of a way back is not worth a step: the list settles on its end.
    if (SpringBack) ScrollOffset = std::clamp(ScrollOffset, ScrollMin, 0);
    FlingDistance = 0.0;
    FlingTime = 0;
    SpringBack = 0;
    return;
  }
  if (timerPage) {
    if (std::abs(step) > 2) {
      DragWheel(TouchDownX, step);
      if (TouchDownX > ScreenWidth / 2) SnapHourWheel();
      else SnapMinuteWheel();
    } else {
      SnapHourWheel();
      SnapMinuteWheel();
    }
  } else {
    ScrollList(step);
  }
  FlingDistance *= 0.9;
}

void KeyScrollDown(UINT vk) {
  const int half = RowHeight / 2;
  const int d = vk == VK_UP ? -half : half;
  KeyScroll = 1;
  PenIsDown = 1;
  ScrollList(d);
  FlingDistance = d;
}

void KeyScrollUp() {
  PenIsDown = 0;
  KeyScroll = 0;
  FlingTime = 132;
  // Held past an end, the list goes back to that end (as after a drag), not on.
  if (SpringBack) AimAtTheEnd();
}
