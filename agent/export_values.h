// The values the agent's exports write under a subkey: texts cut to what the lock screen
// reads back, and times as FILETIMEs of the local wall-clock time. Any thread.
#pragma once

#include "ce.h"

// The lock screen reads an exported text into 260 characters: a longer one is cut to 259
// (or to the fewer characters keep asks for) and terminated, never inside a surrogate
// pair. Returns the characters kept in out.
constexpr int kExportTextChars = 260;
int CutExportText(const WCHAR* text, WCHAR out[kExportTextChars], int keep = kExportTextChars - 1);
// REG_SZ with its NUL, cut as above; a null text is written empty.
LONG WriteExportText(HKEY key, const WCHAR* name, const WCHAR* text, int keep = kExportTextChars - 1);
// REG_BINARY of 8 bytes: the OLE date as a FILETIME of the same local time (no
// time-zone conversion); a date that does not convert is written as 0.
LONG WriteExportTime(HKEY key, const WCHAR* name, DATE date);
// "%s\%d" below the export key, created; null on failure.
HKEY CreateExportSubkey(const WCHAR* exportKey, int index);
