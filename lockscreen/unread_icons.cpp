// Taps on the unread icons: the pen down presses the icon under it, a tap (a firm press
// that stayed put) on the pressed icon opens its kind. The lock window's thread; changes
// UnreadPressed and the press.
#include "unread_icons.h"

#include "popup.h"
#include "slider.h"

bool TouchUnreadIcons() {
  for (int kind = 0; kind < UnreadKindCount; kind++) UnreadPressed[kind] = 0;
  bool hit = false;
  WalkUnreadIcons([&](int kind, int x) {
    hit = PenX >= x && PenX < x + NoticeW && PenY >= NoticeY && PenY < NoticeBottomY;
    if (hit) {
      UnreadPressed[kind] = 1;
      PressTick = GetTickCount();
      PressX = PenX;
      PressY = PenY;
    }
    return hit;
  });
  return hit;
}

bool TapUnreadIcons() {
  if (!IsTap() || PenY < NoticeY || PenY >= NoticeBottomY) return false;
  int chosen = -1;
  WalkUnreadIcons([&](int kind, int x) {
    if (UnreadPressed[kind] && PenX >= x && PenX < x + NoticeW) chosen = kind;
    return chosen >= 0;
  });
  if (chosen < 0) return false;
  UnreadAction(chosen);
  return true;
}
