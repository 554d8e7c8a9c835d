// The shell's emergency numbers, which the agent alone dials while the lock screen's
// emergency pad is open. Any thread; no globals.
#pragma once

#include <string>
#include <vector>

#include "ce.h"

// The numbers of the shell's list; empty when the list cannot be read.
std::vector<std::u16string> EmergencyNumbers();
// The entries of a list as the shell fills it (each ended by a NUL, the list by an empty
// entry), read no further than cch characters.
std::vector<std::u16string> SplitEmergencyList(const WCHAR* list, size_t cch);
