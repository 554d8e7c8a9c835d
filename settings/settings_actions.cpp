// Save, Default and the LED detection. Runs on the window thread; changes Settings and
// HighestLed.
#include "settings_actions.h"

#include "option_table.h"
#include "settings_store.h"

// The value the last failed save could not store (null: the key itself).
static const WCHAR* LastRefusedValue = nullptr;

bool SaveSettings() {
  CopyRowsToSettings();
  return WriteAllSettings(&LastRefusedValue);
}

void ReportSaveFailure() {
  WCHAR text[MAX_PATH];
  if (LastRefusedValue)
    swprintf(text, MAX_PATH, u"%s could not be saved. Vigil2 was not restarted; please try to save again.",
             LastRefusedValue);
  else
    swprintf(text, MAX_PATH, u"The settings could not be saved. Vigil2 was not restarted; please try to save again.");
  LogPrint(u"%s", text);
  MessageBoxW(SettingsWnd, text, kToviTitle, MB_ICONEXCLAMATION);
}

void ResetDefaults() {
  SetDefaultValues(DetectVibrationLED());
  PutSettingsInRows();
}

BYTE DetectVibrationLED() {
  NLED_COUNT_INFO info = {};
  if (!NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &info)) {
    HighestLed = 100;
    return 255;
  }
  HighestLed = (BYTE)(info.cLeds - 1);
  return (BYTE)(info.cLeds - 1);
}
