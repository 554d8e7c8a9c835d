// The power side of the agent: the power thread, the display switch and the unattended
// mode.
#pragma once

#include "agent_globals.h"
#include "lock_triggers.h"

void GetPowerStatus();
DWORD WINAPI PowerEventListener(LPVOID param);
// Runs one message read from the power queue (header and payload as received).
void HandlePowerMessage(const BYTE* data, DWORD size);
void SwitchLCD(int off);
void PoweringSuspend(int o);
void StartUnattendedMode();
void StopUnattendedMode();
// Tear-down: gives the unattended mode back whatever the sync state, so a closed agent
// never leaves the phone held awake.
void ReleaseUnattendedMode();
TriggerSettings CurrentTriggerSettings();
// The power thread's snapshot of the trigger state, and its write-back of what the rules
// decided: the thread's own fields, and ACJustPlugged when power was connected.
TriggerState LoadTriggerState();
void StoreTriggerState(const TriggerState& st, const PowerDecision& d);
