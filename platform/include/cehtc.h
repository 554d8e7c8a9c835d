// The navigation wheel's entry points in "HTCAPI.dll", which only devices with the wheel
// have; programs reach them through LoadLibraryW and GetProcAddressW.
#pragma once

#include "cetypes.h"

// From HTCNavOpen and HTCNavSetMode on, each step of the wheel posts WM_NAVWHEEL (0x04C8)
// to the window: wParam & 0xF00 is 0x800 for a clockwise step and 0x900 for an
// anticlockwise one. Each returns 1, or 0 (last error set) without the device.
int HTCNavOpen(HWND window, int mode);
int HTCNavSetMode(HWND window, int mode);
// The wheel sends nothing more.
int HTCNavClose(int mode);
