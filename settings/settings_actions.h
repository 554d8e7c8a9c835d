// The three confirmed actions' work: the Save button's writes, the Default button's values,
// and the notification LED they both need.
#pragma once

#include "settings_common.h"

// The rows into the settings, then every value and "tovi Settings.reg". False when the key
// could not be opened or a value was refused.
bool SaveSettings();
// The box after a failed save: what was not stored, and that the agent was not restarted.
void ReportSaveFailure();
// The Default column into the settings and the rows (nothing reaches the registry).
void ResetDefaults();
// The last LED of the device (the vibrator by convention), 255 when there is none; sets
// HighestLed, the highest index the vibration-LED row may reach.
BYTE DetectVibrationLED();
