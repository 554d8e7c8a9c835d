// The settings program's status bar: drawing it, and the operator, battery and signal it
// shows. The clock text and previews are value_texts.h's.
#pragma once

#include "settings_common.h"

void DrawSettingsStatusBar();
void RefreshOperator();
void SetBatteryStatus(BYTE percent, BYTE onAC);
// SignalBars from a raw strength: ((raw + 5) & 0xFF) / 20.
void SetSignal(BYTE rawStrength);
// "Signal Strength Raw" of the state store; 0 when it cannot be read.
BYTE ReadSignalStrength();
// The width of the battery level strip at percent (0..100).
int BatteryFillWidth(int percent);
