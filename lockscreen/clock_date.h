// The big clock from a clock folder of the skin (digital glyphs, optionally on a
// background, or an analog face with pre-drawn hands turned by quarter turns), the date
// line under it and the small time of the top bar.
#pragma once

#include "lock_common.h"

void LoadClock();
void UpdateTime(bool force);
void UpdateSmallTime();
void DrawDate();
// The file letter of a clock character: digits and A B D M P a b d m p as they are, ':'
// C, anything else S.
WCHAR ClockGlyphChar(WCHAR ch);
bool Is24Hour();
// The glyph letters a digital clock draws for time (at most 15). With a blank glyph a
// leading "0" (not "0:") becomes the blank "B", and on a background clock the colon after
// it the "D" variant; dColon says whether that happened.
int ClockGlyphLetters(const WCHAR* time, bool blankGlyph, BYTE clockType, WCHAR* letters, bool* dColon);
// The analog hour hand's position 0..59 at h:m, and the hand image (0..14) and quarter
// turn (orientation 0, 1, 2 or 4) that show position p (0..59).
int HourHandPosition(int hour, int minute);
int HandImageIndex(int position);
int HandQuadrantOrientation(int position);
