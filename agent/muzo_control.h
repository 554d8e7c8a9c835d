// The separate music player "Muzo": started when a headset is connected, closed when it is
// pulled, stopped by the sleep timer; the lock screen steps aside while it starts.
#pragma once

#include "agent_globals.h"

void AwakeMuzo();
void CloseMuzo();
void StopMuzo();
// Posts to the window "Muzo"; nothing when the player does not run.
void PostToMuzo(UINT msg, WPARAM wParam, LPARAM lParam);
// Timer WM_WaitMuzo: the lock screen comes back once the player is in front, or once
// waiting has taken too long.
void OnWaitMuzoTimer();

enum class WaitMuzoStep { Keep, SlideBack, GiveUp, Stop };
// How long the lock screen stays aside at most for a player that does not come.
constexpr DWORD kWaitMuzoLimitMs = 20000;
WaitMuzoStep DecideWaitMuzo(bool locked, HWND front, HWND slide, HWND muzo, DWORD waitedMs);
