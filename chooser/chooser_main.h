// The chooser's entry: one instance per device, the thumbnail worker and the shell's
// sound entry points, the start-up that brings up the full-screen window, the settings it
// reads, and the shutdown.
#pragma once

#include "chooser_common.h"

int ChooserWinMain(HINSTANCE instance, const WCHAR* commandLine);
bool InitChooser(HINSTANCE instance, const WCHAR* commandLine);
void ReadChooserSettings();
// Looks up "SndOpen", "SndClose", "SndPlayAsync" and "SndStop" in "aygshell.dll".
void LoadShellSounds();
// A message box with the system's text for error put into format's "%s" (logged when
// logIt); fallback stands in for a code the system has no text for.
void ShowErrorBox(HWND owner, DWORD error, const WCHAR* format, const WCHAR* fallback, const WCHAR* title,
                  bool logIt);
