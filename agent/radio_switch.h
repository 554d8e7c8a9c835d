// The radios of the phone's wireless devices, through ossvcs.dll's entries by ordinal.
#pragma once

#include "agent_globals.h"

// 1 when all three entries were found.
int LoadOssvcs();
void FreeOssvcs();
// Switches every device of that type (3: Bluetooth); 0, -1 without a device list, -2 when
// the last switch failed.
int SetRadioState(DWORD type, DWORD state);
