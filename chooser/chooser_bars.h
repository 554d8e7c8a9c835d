// What every chooser frame ends with: the status bar (operator, signal, clock, status
// icons, battery), the command bar with its buttons (and the viewer's top bar), the popup
// menu sliding up, the confirmation panels, the path caption and the scroll indicators;
// the texts they render; and the opening slide. Window thread; draws into Display and
// changes the fades, the menu's position, PopupState (a menu back at rest), the operator
// and clock images and the menu captions.
#pragma once

#include "chooser_common.h"

void DrawChooserStatusBar();
void DrawCommandBar();
void DrawListScrollBar();
void DrawZoomScrollBars();

// The operator line from the phone's state: flight mode, no service, a logo or the name.
void LoadOperatorInfo();
// An operator name as shown: trimmed, and cut to `room` - 2 characters and "..." when
// longer than `room` (9 beside a data or cellular icon, else 12).
void CutOperatorName(const WCHAR* name, int room, WCHAR* out, size_t size);
// A name usable as a logo's file name: no folder separators, no "..", not too long.
bool IsPlainLogoName(const WCHAR* name);
void UpdateStatusClock();
// The battery level strip's length (0..16 unscaled) for a percent.
int BatteryLevelLength(int percent);

// The open menu's row captions; the grid menu's sort rows show the active key's order.
void RenderPopupRows();
void RenderSortRows();

// The screen in front before the chooser slides out of it to the left over the view.
void SlideInStart();
