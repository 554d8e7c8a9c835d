// The vibrator through its notification LED (vibrate.h). Window thread; no globals.
#include "vibrate.h"

#include "agent_log.h"

BYTE GetVibrateLED() {
  NLED_COUNT_INFO count = {};
  BYTE led = 255;
  // LED indexes start at 0, so a count of 2 gives 1; a failed query or zero count keeps 255.
  if (NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &count) && count.cLeds > 0) led = (BYTE)(count.cLeds - 1);
  AGENT_DEBUG(u"Get Vibrate LED %d", led);
  return led;
}

void Vibrate(DWORD ms) {
  if (VibrationLED == 255) return;
  AGENT_DEBUG(u"Vibrate %d(%d)", ms, VibrationLED);
  NLED_SETTINGS_INFO info = {};
  info.LedNum = VibrationLED;
  info.OffOnBlink = 1;
  NLedSetDevice(NLED_SETTINGS_INFO_ID, &info);
  // The LED stays on until the second NLedSetDevice, so nothing may return in between.
  Sleep(ms);
  info.OffOnBlink = 0;
  NLedSetDevice(NLED_SETTINGS_INFO_ID, &info);
}
