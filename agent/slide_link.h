// How the agent reaches the lock screen and its registered client windows.
#pragma once

#include "agent_globals.h"

HWND FindSlideWnd();
int PostToSlide(UINT msg, WPARAM wParam);
LRESULT SendToSlide(UINT msg, WPARAM wParam);
void ForwardState(UINT msg, WPARAM wParam);
void BroadcastBattery();
void PostBatteryTo(HWND window);
void PostBatteryToPixa();

// The client list: the first free slot takes the window; nothing when all are taken.
bool AddClient(HWND window);
// Clears the first slot holding the window.
bool RemoveClient(HWND window);
