// What keeps a locked phone locked against other programs: who may close the lock window,
// and when it takes the front back. Window thread; reads the lock state, changes nothing.
#pragma once

#include "lock_common.h"

// While locked only the agent (or this program) may close the lock window with WM_CLOSE,
// WM_DESTROY or a WM_QUIT posted to it; any other sender is refused and logged. The sender
// is the one of the message being handled now.
bool CloseAllowed(UINT msg);
// The lock window lost the front while locked to a window it does not make way for: the
// phone's own windows during a call (or the emergency call) and this program's own windows
// are let be; anything else must not stay in front of the PIN.
bool TakesTheFrontBack();
