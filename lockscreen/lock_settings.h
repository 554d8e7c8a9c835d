// The lock screen's options, read once at start from the settings store into the globals
// of lock_globals.h, and the two one-byte registry helpers the music panel uses.
#pragma once

#include "lock_common.h"

void ReadLockSettings();
// Every option back to the value it has when the store holds none.
void SetBuiltInSettings();
bool RegReadByte(HKEY root, const WCHAR* subkey, const WCHAR* name, BYTE* out);
bool RegWriteByte(HKEY root, const WCHAR* subkey, const WCHAR* name, BYTE value);

// Reads a text value of at most cap - 1 characters into out, always terminated. A value
// too long for out (or filling it without a terminator) counts as absent and is logged;
// out is then left as it was. Works whatever the value's registry type.
bool ReadTextValue(HKEY key, const WCHAR* name, WCHAR* out, size_t cap);
