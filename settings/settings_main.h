// The settings program's entry: one instance per device, the display-mode flags, the
// theme workers, the start-up sequence with its failure boxes, the skin images, and the
// two ways out (FinishSettings after Save, a theme load or Exit; ExitSettings, the
// teardown).
#pragma once

#include "settings_common.h"

int SettingsWinMain(HINSTANCE instance, const WCHAR* commandLine);
// The display-mode flag the command line begins with (letters in any case).
BYTE ParseCommandLineMode(const WCHAR* commandLine);
// The DisplayMode value this run opens the display with: the flag's, else the setting's.
BYTE DisplayModeForRun(BYTE commandLineMode, BYTE displayModeSetting);
// 1 when the window is up and ready, 0 when the program must end.
int InitSettings(HINSTANCE instance);
void RegisterSettingsClass(HINSTANCE instance);
void LoadSettingsGfx();
// Ends the run: the CallerID notice when due, then CLOSE_TIMER runs ExitSettings.
void FinishSettings();
// The teardown; runs once, later calls return at once. Returns 1.
int ExitSettings();
