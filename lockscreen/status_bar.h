// The lock screen's own status bar (the top 16 scaled pixels): signal bars and operator,
// data-connection icon, small time or centre piece, battery, and the ringer, Bluetooth,
// Wi-Fi and headset icons; the battery state and the unread-count badges' texts.
#pragma once

#include "lock_common.h"

void DrawTopBar(int alpha);
void DrawStatusIcons();
void DrawTopBarCentre();
void UpdateOperator();
BYTE GetSignalStrength();
// SignalBars from a raw strength of 0..100 (%): ((raw + 5) mod 256) / 20.
void SetSignalBars(DWORD raw);
// The signal-strength message: new bars and a frame.
void UpdateSignal(BYTE rawStrength);
void UpdateBattery(BYTE percent, BYTE acOnline);
void LoadBatteryGfx();
void UnloadBatteryGfx();
void DrawUnreadCount(int kind);

// The longest operator name shown as text before it is cut with "...".
int OperatorTextLimit();
// Cuts an operator name longer than limit to limit - 2 characters and "...".
void CutOperatorText(WCHAR* text, int size, int limit);
// True when text can be part of a file name in a skin folder: not empty, and no path
// separator, drive colon or "..", so a name from the network cannot reach other files.
bool IsSafeFileNamePart(const WCHAR* text);
// The width of the battery level bar at percent (0..100).
int BatteryBarWidth(int percent);
