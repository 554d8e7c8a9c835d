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
