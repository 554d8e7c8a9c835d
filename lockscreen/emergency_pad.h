// The emergency-call pad: reached from the password pad, it dials an emergency number
// without unlocking. The number is dialled only when the shell's emergency list holds it;
// the agent dials and reports the call, which the pad follows with a status line, a
// running duration and a hang-up button. Keys typed during a connected call go to the
// phone application as tones.
#pragma once

#include "lock_common.h"

// ---- pure parts (no globals; the tests drive them) ----------------------------------------

// "MM:SS" below an hour, "HH:MM:SS" from an hour on.
void FormatDuration(DWORD seconds, WCHAR* buffer, int size);
// number is one of the entries of an emergency list as the shell fills it (each ended by a
// NUL, the list by an empty entry; no further than cch characters): same length, same
// characters, letters in either case.
bool EmergencyListHas(const WCHAR* list, size_t cch, const WCHAR* number);
// The character a pad key value adds to the number and the key sent as its tone: 10 and
// VK_TSTAR give '*' and 0x77, 11 and VK_TPOUND '#' and 0x78, 0..9 the digit; false for any
// other value.
bool ECKeyChar(UINT key, WCHAR* ch, UINT* tone);

// ---- the pad on the lock window ---------------------------------------------------------------

void Password2Emergency();
void Emergency2Password();
void LoadECGfx();
void UnloadECGfx();
// key: 0..9, 10 star, 11 pound, or VK_TSTAR / VK_TPOUND (the pad's touch targets and keys).
void ECAppendKey(int key);
void ECBackspace(bool clearAll);
void DrawECNumber();
bool ValidateEC();
void DialEC();
void HangUpEC();
void LoadECEndButton();   // "buttonR.png" with the end-call caption
void LoadECDialButton();  // "buttonB.png"
void UnloadPadStatus();
void DrawEmergencyPad(int x0, int dx, int alpha);
