// The lock screen's own status bar (the top 16 scaled pixels): signal bars and operator,
// data-connection icon, small time or centre piece, battery, and the ringer, Bluetooth,
// Wi-Fi and headset icons; the battery state and the unread-count badges' texts.
#pragma once

#include "lock_common.h"
#include "operator_name.h"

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

// The width of the battery level bar at percent (0..100).
int BatteryBarWidth(int percent);
