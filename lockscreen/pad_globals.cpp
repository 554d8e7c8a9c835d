// The definitions of the password pad's state (pad_globals.h). Window thread; nothing
// here runs.
#include "pad_globals.h"

BYTE PasswordEntry[PIN_DIGITS] = {0};
BYTE PadKeyValues[kPadKeyCount] = {10, 0, 11, 7, 8, 9, 4, 5, 6, 1, 2, 3};
BYTE PadKeyDown[kPadKeyCount] = {0};
int KeyFontSize = 0;
BYTE PadTitleSize = 0;
BYTE PadGap = 0;
BYTE PadLabelAlpha = 0;
BYTE WrongShown = 0;
BYTE WrongTintAlpha = 0;
PinRecord PadSavedPassword = {};
WCHAR ECNumber[kECNumberSize] = {0};
int ECFontSize = 0;
BYTE ECNumberAlpha = 0;
