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
// The program that started this one, from the process snapshot; 0 when unknown.
DWORD ParentProcessId();
// The call flags, the foreground and the program checks, gathered for DecidePowerEvent.
TriggerFacts GatherTriggerFacts(DWORD transitionFlags);
