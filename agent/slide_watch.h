// The watch on the lock screen's process: the agent notices at once when a lock screen it
// found or started ends, whatever ended it, so a locked phone is never left without one.
#pragma once

#include "agent_globals.h"

// The worker thread (WM_CREATE) and its end (WM_DESTROY: WM_QUIT, 300 ms, then terminated).
void StartSlideWatch();
void StopSlideWatch();
// Watches the process of a lock screen window; a second call for the same process is
// ignored. Any thread.
void WatchSlide(HWND slide);
// Watches a lock screen just started; takes the process handle over (closes it).
void WatchLaunch(HANDLE process);
// True while the process that owns the window runs.
bool SlideProcessAlive(HWND slide);
