// The two theme workers' threads: each waits on its {start, quit} pair of manual-reset
// events and runs its job (saving or loading a theme package) when the start event is
// pulsed. Started by the program's entry, stopped at its end.
#pragma once

#include "settings_common.h"

// Two unnamed manual-reset events, not set; false (nothing left open) when either fails.
bool CreateThemeEvents(HANDLE events[2]);
void CloseThemeEvents(HANDLE events[2]);
// CreateThread with the worker and its events; S_OK, or E_FAIL when no thread was made.
HRESULT StartSaveThemeEvent(HANDLE events[2], HANDLE* thread);
HRESULT StartLoadThemeEvent(HANDLE events[2], HANDLE* thread);
// Nothing without a thread; else pulses the quit event, gives the thread 500 ms and ends
// it when it is still running; the handle is closed and cleared.
void StopThemeThread(HANDLE events[2], HANDLE* thread);
