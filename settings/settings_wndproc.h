// The settings window's procedure: its system messages, touch and key input, the states
// the agent forwards, the registry-change messages of the media values, and rotation.
#pragma once

#include "settings_common.h"

LRESULT CALLBACK SettingsWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The WM_APP messages of the window's table; false for any other number.
bool HandleSettingsMessage(UINT msg, WPARAM wParam, LPARAM lParam);
// WM_SETTINGCHANGE: follows a new screen angle (nothing when the angle stayed).
void OnSettingChange();
