// The phone's screen in a desktop window (`phonesim start --window`), with SDL2.
#pragma once

#include <string>

namespace sim {

// Shows the device of `root` in a window until the window is closed or the daemon
// stops: the frame buffer turned by the orientation (dimmed while the backlight is off,
// black while the display is dark), refreshed 30 times a second. Mouse = stylus, arrow
// keys = d-pad, Enter = action, F1/F2 = soft keys, F3/F4 = talk/end, +/- = volume,
// P = power, digits, * and #. The device's sounds are played through the host's audio
// when it has one. Runs as a client of the daemon, in its own process; returns the exit
// code for that process (0 closed, 1 no display or no device).
int RunSdlWindow(const std::string& root);

}  // namespace sim
