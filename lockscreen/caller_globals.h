// The call screens' own state: the pressed flags of their buttons, the frame widths of the
// button strips, the bottom curtain's top and whether a picture and a known number are
// shown. The shared images (ButtonImg, BoxImg, PictureImg, the glyph slots...) and
// CallerState are the lock screen's (lock_globals.h). One thread: plain globals.
#pragma once

#include "lock_common.h"

// ButtonPressed1 is the shell's (the key slide reads it); these three are cleared with it.
extern BYTE ButtonPressed2, BoxPressed, MuteKeyPressed;
extern int ButtonFrameW, BoxFrameW;
extern int CallCurtainY;
extern BYTE PictureShown;
extern BYTE CallerUnknown;

// The longest name or number the call screens keep, terminator included.
constexpr int kCallerTextSize = 260;
// What the agent and the phone's state store left for the screen.
extern WCHAR CallerName[kCallerTextSize];
extern WCHAR CallerNumber[kCallerTextSize];
