// The start-up failure box of the drawing programs: the system's text for an error code,
// logged and shown in a plain message box.
#pragma once

#include "cetypes.h"

// Logs the text FormatMessageW gives for error (a fixed text when it has none) and shows
// it in MessageBoxW(no owner, text, title, MB_OK).
void ShowSystemErrorBox(DWORD error, const WCHAR* title);
