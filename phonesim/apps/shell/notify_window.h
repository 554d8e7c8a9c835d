// The shell's notification window "WinCENotify" (hidden): the window other programs
// command to close the notification bubble on the screen.
#pragma once

// Creates the window on the calling thread; false when it cannot be made.
bool CreateNotifyWindow();
