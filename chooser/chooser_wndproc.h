// The chooser window's procedure: its message table (focus, orientation, keys, timers,
// stylus, wheel, the agent's state messages, the G-sensor, file changes and the settings
// program's mode request).
#pragma once

#include "chooser_common.h"

LRESULT CALLBACK ChooserWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The battery gauge: percent and charging; charging at 100 % is state 2.
void SetBatteryState(int percent, int charging);
// WM_KEYDOWN after the arrow keys were turned to the layout.
void ChooserKeyDown(UINT vk);
void ChooserKeyUp();
// WM_SETTINGCHANGE: a new screen orientation lays the chooser out again.
void OrientationChanged();
