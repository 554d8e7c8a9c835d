// The lock window's procedure: window-system messages, the pen and the keys, the timers,
// and the messages from the agent and from a second start.
#pragma once

#include "lock_common.h"

LRESULT CALLBACK LockWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The agent's messages (and those a second start forwards); false for a number not ours.
bool OnAgentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
