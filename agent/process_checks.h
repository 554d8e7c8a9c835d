// The questions the lock rules ask about the phone: a call, a program in front, a sync.
#pragma once

#include <vector>

#include "agent_globals.h"
#include "lock_triggers.h"

bool IsAlreadyLocked();
bool IsPhoneBusy();
bool IsOnHold();
bool IsTalkingOrOnHold();
bool IsSyncing();
bool ExceptionIsRunning();
bool MusicIsRunning();
// The call flags, the foreground and the program checks, gathered for DecidePowerEvent.
TriggerFacts GatherTriggerFacts(DWORD transitionFlags);
