// What the popup openers share: the box, its texts, its placing, and reading their
// sources from the registry.
#pragma once

#include <string>

#include "lock_common.h"

// Loads ptbox.png into BoxImg (a plain dark box when the skin lacks it).
void OpenPopupBox();
// The width the texts of the box wrap at.
int PopupTextWidth();
// Renders a text of the popup (Tahoma FontHeight, TextColour on ShadowColour) at most
// maxHeight high (width 0: one line as wide as it is); an empty text gives an empty
// surface (height 0).
void RenderPopupText(Surface& text, int weight, const WCHAR* line, UINT format, int width, int maxHeight);
// Draws a rendered text into the box at (x, y) of the box.
void PutPopupText(const Surface& text, int x, int y);
// Stretches the box when the texts need more height than it has.
void FitPopupBox(int neededHeight);
// Places the box and its icon, starts the fade, and makes it the screen (state, unlock
// target, screen-off timers, caption sweep). iconKind is the UnreadKind of the icon.
void ShowPopup(BYTE state, BYTE target, int iconKind);

// A registry text whatever its length (to its first NUL; an odd last byte is dropped);
// false when the value is missing. With cap, at most cap - 1 characters
// are kept (the rest is cut off).
bool ReadRegText(HKEY key, const WCHAR* name, std::u16string& out, size_t cap = 0);
// A date as the popups' lines show it: AppointmentDateFormat, or the user's short date
// when that setting is empty.
std::u16string PopupDateText(const SYSTEMTIME& date);
// Draws "..." (weight 400) at (8 scaled, y): the lines that did not fit.
void PutMoreLine(int y);
