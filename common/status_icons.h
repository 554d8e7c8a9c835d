// The status-row indicators of the drawing programs, read from the state store and the
// sound profile. 0 means no icon.
#pragma once

#include "cetypes.h"

// Slots: 0 ring profile (1 silent, 2 ring, 3 vibrate), 1 Bluetooth (4), 2 Wi-Fi (5),
// 3 audio device (6 headset or Bluetooth audio profile, 8 / 9 Bluetooth hardware bits),
// 4 data connections (7).
constexpr int kStatusIconCount = 5;
extern BYTE StatusIcons[kStatusIconCount];
// The 1-based number of the highest set bit 0..6 of "Cellular System Connected", or 0.
extern BYTE CellDataType;

void ReadRingerMode();
void ReadStatusIcons();
int HighestBitNumber(DWORD bits);

// The phone's calls that are dialling, connected or on hold (HKLM "Active Call Count").
// A value that is no DWORD reads as none; one above kMaxActiveCalls is no count a phone
// keeps (a stuck "in a call" would stop every lock): it is logged and read as none.
constexpr DWORD kMaxActiveCalls = 16;
DWORD ReadActiveCallCount();
