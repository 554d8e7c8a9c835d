// The vibrator, driven through the notification LED that the phone wires to it.
#pragma once

#include "ce.h"

// The LED index of the vibrator (the last LED), 255 when there is none.
BYTE GetVibrateLED();
// Vibrates for `ms` on the calling thread; nothing without a vibrator LED.
void Vibrate(DWORD ms);
