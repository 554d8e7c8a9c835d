// The kinetic scrolling of the lists and the grid: the scroll range of a list, a step of
// the offset with the elastic ends, and the spring-back after a pull past an end. Window
// thread; changes ScrollOffset, ScrollMin, Overscroll and the pen's vertical sum (Pen).
#pragma once

// The range of a list of that many rows: the last row can be scrolled up to the middle of
// the screen; a list with fewer rows than the screen height / MediaRowH - 3 (or one that
// ends above the middle) does not scroll (offset and minimum 0).
void MediaListGeometry(int rows);
// Moves the content up by delta pixels (down when negative). While dragging the offset is
// free; inertia that runs past an end turns back, and a spring-back stops exactly at the
// end it returns to.
void ScrollListStep(int delta);
// A release while the list is past an end: the pull becomes the spring-back's sum, its
// time the screen height less the pull (at least one 45 ms tick).
void StartSpringBack();
// The inertia has died out (its step is 0): a list still past an end rests at that end.
void EndListInertia();
