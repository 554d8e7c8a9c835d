// How the lock screen talks to the agent and to the other programs it nudges: the agent's
// window is looked up at every call, so a restarted agent is found and a missing one
// simply receives nothing.
#pragma once

#include "lock_common.h"

BOOL PostToVigil(UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendToVigil(UINT msg, WPARAM wParam, LPARAM lParam);
void RequestAgentState();
void UpdateNotifyFlags();
bool SendDialKey(UINT vk);
// The music player's window, looked up at every call as well.
BOOL PostToMuzo(UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendToMuzo(UINT msg, WPARAM wParam, LPARAM lParam);
