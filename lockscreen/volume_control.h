// The volume overlays: over whatever is in front, two 15-segment bars (the system and the
// ring volume) with vibrate and silent buttons, or during a call one bar for the call's
// volume on the phone device. Keys, taps and drags change the levels; the overlay closes
// 3 seconds after the last action and gives the front back to the program that had it.
#pragma once

#include "lock_common.h"

// ---- pure parts (no globals; the tests drive them) ----------------------------------------

constexpr int kVolumeSegments = 15;
constexpr DWORD kVolumeLevelStep = 4369;  // one segment of 0..0xFFFF
constexpr DWORD kVolumeKeyStep = 13107;   // three segments

// The strip row (0 empty, 1 and 2 the transition, 3 filled) of each of the 15 segments of
// a bar showing n segments, top first.
void VolumeBarRows(int n, BYTE rows[kVolumeSegments]);
// A level change by one step, capped at 0xFFFF or floored at 0.
DWORD VolumeStepUp(DWORD current, DWORD step);
DWORD VolumeStepDown(DWORD current, DWORD step);
// The sound type a toggle turns the profile to (the ring profile's SND_SOUNDTYPE values):
// vibrate toggles between on and vibrate, silent between on and none.
DWORD ToggledVibrateType(DWORD current);
DWORD ToggledSilentType(DWORD current);
// The hook-switch device whose volume the in-call overlay changes, from the modes the
// phone device reports.
DWORD ChooseHookSwitchDev(DWORD speakerMode, DWORD headsetMode);

// ---- the overlay on the lock window ---------------------------------------------------------------

void StartVolumeControl();
void VolumeControl2Normal();
void DrawVolumeControl();
void DrawInCallVolume();
// Returns the y below the bar.
int DrawVolumeBar(int x, int count);
// Pen moves over the overlays: the level follows the pen a step at a time.
void DragVolumeControl(int x, int y);
void DragInCallVolume(int x, int y);
bool OpenInCallPhone();
void CloseInCallPhone();
DWORD GetInCallVolume();
void SetInCallVolume(DWORD value);
// One step up or down from current: the level, the idle close re-armed, a log line.
void SystemVolumeUp(DWORD current, DWORD step);
void SystemVolumeDown(DWORD current, DWORD step);
void InCallVolumeUp(DWORD current, DWORD step);
void InCallVolumeDown(DWORD current, DWORD step);
void SetSystemVolume(DWORD value);
void SetRingVolume(DWORD level);
void ToggleVibrate();
void ToggleSilent();
void SetSoundOn();
void PlayRingSample();
