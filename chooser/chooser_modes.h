// What the chooser shows and when: the mode request of the settings program, the deferred
// start of a view, hiding and closing, the window timers, and the theme handed back.
#pragma once

#include "chooser_common.h"

// WM_OpenChooser (wParam = mode 0..4): the path of the mode from the registry (or its
// default), then ResetFolderParam and the deferred start.
void OpenChooserMode(WPARAM mode);
// The registry value and the default path ("%s" = ProgramFolder) of a mode; null for a
// mode above 4.
const WCHAR* ModeValueName(WPARAM mode);
const WCHAR* ModeDefaultPath(WPARAM mode);
// START_TIMER: the first screen of a start or a request, then the frame and clock timers.
void DeferredStart();
// Hides through HIDE_TIMER (the hide itself runs from the message loop).
void HideChooser();
// hide 1: stop, slide the captured screen back over the chooser, bring the settings
// program forward and minimise; hide 0: close (leave the agent, drop the watches).
void CloseChooser(int hide);
void SetAllTimer();
void KillAllTimer();
// A theme package chosen: LoadTheme := path, hide, and WM_LoadTheme to the settings
// program when it runs.
void ChooseTheme(const WCHAR* path);
