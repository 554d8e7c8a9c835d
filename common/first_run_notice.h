// The two first-run message boxes that the agent and the settings program show on a
// device where the settings key does not exist yet: a licence, then a disclaimer. The
// settings program's About page shows the same two texts.
#pragma once

#include "cetypes.h"

extern const WCHAR kLicenceText[];
extern const WCHAR kDisclaimerText[];

// Shows both boxes, without owner, each MB_SETFOREGROUND | MB_TOPMOST.
void ShowFirstRunNotice();
