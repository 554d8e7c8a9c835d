// What the hardware areas of the daemon (display, input, power, sound) ask of each other.
#pragma once

#include <cstdint>

namespace sim {

// power.cpp
// A person touched the device (stylus, key): restarts the idle time-out and lights a
// dimmed backlight. Returns false while the display is dark (off, unattended, suspended):
// the input then reaches no window.
bool PowerNoteUserInput();
// The power key went down.
void PowerKeyPressed();

// display.cpp
int DisplayOrientation();
// The screen as the programs see it now (width and height swapped when turned sideways).
void ScreenSize(int& width, int& height);
struct Client;
// The program that grabbed the hardware keys last and still holds them (null: none).
Client* KeyGrabber();

}  // namespace sim
