// The operator name of the status bars: how a long name is cut, and when a name from the
// network may name a logo file. Shared by the lock screen and the settings program.
#pragma once

#include "cetypes.h"

// The longest operator name shown as text before it is cut with "...": 9 with a data
// connection or data-type icon beside it, else 12.
int OperatorTextLimit();
// Cuts an operator name longer than limit to limit - 2 characters and "...".
void CutOperatorText(WCHAR* text, int size, int limit);
// True when text can be part of a file name in a skin folder: not empty, and no path
// separator, drive colon or "..", so a name from the network cannot reach other files.
bool IsSafeFileNamePart(const WCHAR* text);
