// Each frame of an option page over its bitmap: every row's live value by its kind, the
// pressed parts, the light cover of greyed rows; the scroll bar with its fade and the
// credit marquee.
#pragma once

#include "settings_common.h"

// Whether row of the open page is greyed: always, never, or by the switch (or the chain
// of two) it hangs on.
bool IsRowGreyed(int row);
// The same for any page.
bool IsPageRowGreyed(int page, int row);

void DrawOptionPage(int offsetX, int alpha);
void DrawScrollBar(int offsetX);
void DrawMarquee();

// Row widgets, at the widget line y of a row whose value box starts at boxX; h is the
// widget height.
void DrawRowMarker(int row, int boxX, int y);
void DrawValueText(int row, int x, int rightX, int y, int h, int yAdjust, int alpha);
void DrawSwitchValue(int row, int boxX, int y, int h, const Surface& textWhen2, const Surface& textWhen1, int alpha);
void DrawTriStateValue(int row, int boxX, int y, int h, const Surface& text1, const Surface& text2,
                       const Surface& text3, int alpha);
void DrawImageValue(int row, int boxX, int y, int h, const Surface& image, int alpha);
