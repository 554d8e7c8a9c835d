// The keys and the touch targets of every screen of the lock window: the key table by
// screen, the pen-down hit tests of the controls outside the knob, and the pen-up actions
// over the control that was pressed. Every rectangle is half-open (left and top inside,
// right and bottom outside).
#pragma once

#include "lock_common.h"

// ---- keys (already turned for the display's orientation) ----------------------------------
void KeyDown(UINT vk, LPARAM data);
void KeyUp(UINT vk);
// A key let go outside the plain lock screen.
void CheckReleasedButton(UINT vk);
// The phone keys at key down on the password and emergency pads.
void PadHardKey(UINT vk);
// The music player's volume (up +6, down -4) and transport (play, next, previous) keys.
void MuzoVolumeKey(UINT vk);
void MuzoTransportKey(UINT vk);
// The volume after a volume key: up +6, down -4, kept in 0..100; -1 for other keys.
int MuzoVolumeAfterKey(int volume, UINT vk);

// ---- pen down -----------------------------------------------------------------------------
// The band between the status bar and the bottom curtain: a press, for the taps.
bool TouchPressBand();
// The controls of the volume overlays, the pads and the busy-SMS prompt.
void TouchScreenControls();
// The level of a volume bar's row under y: (y - top) / rowH kept in 0..15; -1 when the
// bar has no rows.
int VolumeBarLevel(int y, int top, int rowH);

// ---- pen up -------------------------------------------------------------------------------
// A tap on the plain lock screen: an unread icon, the clock, the music panel, the
// appointment lines.
void TapLockScreen();
// The release over the pressed control of the call screens, overlays, pads and prompt.
void ButtonReleased();
