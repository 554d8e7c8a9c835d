// The password pad's own state: what has been typed, the key grid's values and pressed
// flags, the pad's metrics and fades. The pad's surfaces, brushes, PasswordLock and
// PasswordVerified are the shell's (lock_globals.h); PadKeyY is the layout's (look_globals.h).
#pragma once

#include "lock_common.h"
#include "pin_record.h"

// The typed digits as ASCII, 0 = empty slot. Never logged, wiped when the pad closes.
extern BYTE PasswordEntry[PIN_DIGITS];

// Value of each key of the 3 x 4 grid, bottom-left key first, row by row upwards:
// 0..9 digits, 10 emergency, 11 cancel, 13 back (delete). The bottom-right entry is 11
// while nothing is typed and 13 once a digit is.
constexpr int kPadKeyCount = 12;
constexpr BYTE kPadKeyEmergency = 10;
constexpr BYTE kPadKeyCancel = 11;
constexpr BYTE kPadKeyBack = 13;
constexpr int kPadBottomRightKey = 2;
extern BYTE PadKeyValues[kPadKeyCount];
extern BYTE PadKeyDown[kPadKeyCount];

// Metrics computed when the pad loads.
extern int KeyFontSize;  // key width / 3.5; also the smallest emergency-number font
extern BYTE PadTitleSize;
extern BYTE PadGap;

// Fades: the key labels and title come in at +8 a frame; the wrong-PIN tint at +2.
extern BYTE PadLabelAlpha;
extern BYTE WrongShown;
extern BYTE WrongTintAlpha;

// The PIN record the pad checks against, read when the pad opens and wiped when it closes.
extern PinRecord PadSavedPassword;

// ---- the emergency-call pad ---------------------------------------------------------------
// EmergencyCallState, ECDialRequested, ECHangUpSent, ECButtonAlpha, ECSeconds and the status
// flags are the shell's (lock_globals.h): the agent's call messages and the pad's touch
// targets change them. BackwardPressed (lock_globals.h) holds the number's back button.
constexpr int kECNumberSize = 50;  // at most 49 characters: '0'..'9', '*', '#'
extern WCHAR ECNumber[kECNumberSize];
extern int ECFontSize;
extern BYTE ECNumberAlpha;
