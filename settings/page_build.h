// The bitmaps of the option pages and the About page: background, title, the rows' boxes,
// labels and arrows, painted once when a page opens or the screen turns.
#pragma once

#include "settings_common.h"

// Which box image a row's line gets: the first of a group, the last, or a middle one.
enum RowBoxKind : BYTE { BoxMiddle, BoxFirst, BoxLast };
// For row of page, line part (0 a single-line row, 1 and 2 the lines of a two-line row).
RowBoxKind PageRowBoxKind(int page, int row, int part);
// Paints that box into the page bitmap at (x, y).
void DrawPageRowBox(int page, int row, int x, int y, int part);

// The height a page's rows take in row heights (two-line rows and the password row twice).
int PageContentUnits(int page);

// 1 when the page's bitmap was made, 0 when its background could not be.
int BuildOptionPage(int page);
int BuildAboutPage();
