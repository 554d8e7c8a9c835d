// The definitions of caller_globals.h.
#include "caller_globals.h"

// Starts the call screens' shared state at zero: nothing pressed, no picture, empty texts.
BYTE ButtonPressed2 = 0, BoxPressed = 0, MuteKeyPressed = 0;
int ButtonFrameW = 0, BoxFrameW = 0;
int CallCurtainY = 0;
BYTE PictureShown = 0;
BYTE CallerUnknown = 0;
WCHAR CallerName[kCallerTextSize] = {0};
WCHAR CallerNumber[kCallerTextSize] = {0};
