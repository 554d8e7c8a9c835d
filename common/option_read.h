// The one rule by which the lock screen and the agent read a number option of the settings
// store, whatever type and size the value was stored with: a value of the wrong size is
// absent, and an absent value leaves the caller's default. Runs on any thread; no state.
#pragma once

#include "cetypes.h"

enum class OptionRead {
  Read,      // the option was read into *out
  Missing,   // no such value: the caller keeps its default (the agent then creates it)
  Unusable,  // a value is there but holds no such option: the default stays, the value too
};

// A one-byte option (a flag or a small number). Any stored type: a value of one byte or
// more gives its first byte (a REG_DWORD its low byte, as a reader with a larger buffer
// gets it); an empty value is unusable (logged). *out is changed only on Read.
OptionRead ReadOptionByte(HKEY key, const WCHAR* name, BYTE* out);
// A four-byte option: exactly four bytes, REG_DWORD or otherwise; any other size is
// unusable (logged). *out is changed only on Read.
OptionRead ReadOptionDword(HKEY key, const WCHAR* name, DWORD* out);

// DisplayMode: 0 raw frame buffer, 1 DirectDraw, 2 GDI. A stored value above the range is
// taken as its top, so the lock screen always opens some display.
constexpr BYTE kMaxDisplayMode = 2;
inline BYTE ClampDisplayMode(BYTE mode) { return mode > kMaxDisplayMode ? kMaxDisplayMode : mode; }
