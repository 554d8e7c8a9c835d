// The row of unread icons above the slider: the kinds with a count, drawn and hit right
// to left from NoticeStartX, each NoticeW wide and 1.2 NoticeW from the next.
#pragma once

#include "lock_globals.h"
#include "look_globals.h"

// Calls visit(kind, x) for every shown kind from the highest (UnreadIconCount) down;
// visit returns true to stop the walk.
template <class F>
void WalkUnreadIcons(F visit) {
  int x = NoticeStartX;
  int last = UnreadIconCount < UnreadKindCount ? UnreadIconCount : UnreadKindCount - 1;
  for (int kind = last; kind >= 0; kind--) {
    if (!UnreadCount[kind]) continue;
    if (visit(kind, x)) return;
    x -= (int)(NoticeW * 1.2);
  }
}

// Pen down on the row: presses the icon under the pen (true), clearing the others.
bool TouchUnreadIcons();
// Pen up: a tap on the pressed icon runs its UnreadAction (true).
bool TapUnreadIcons();
