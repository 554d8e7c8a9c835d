// The simulated phone's hardware configuration, $ROOT/device.conf ("key=value" lines,
// '#' comments), written by `phonesim start` from its options. Read by the daemon at
// start-up and by each program on first use; it does not change while the device runs.
#pragma once

#include <string>

namespace platform {

struct DeviceConfig {
  int width = 480;   // panel, portrait
  int height = 800;
  int dpi = 192;
  int rawFormat = 1;  // GETRAWFRAMEBUFFER's wFormat: 1 RGB565, 2 RGB555, 3 a format nobody takes
  bool rgb555 = false;  // the pixels' layout (format 2)
  bool ddraw = true;    // "ddraw.dll" present
  bool gx = true;       // "GX.dll" present
  bool keyHook = true;  // coredll.dll has the low-level keyboard hook's entries
  unsigned vidMemFree = 4u << 20;  // DirectDraw's free video memory in bytes
  unsigned idleMs = 0;  // backlight off after this long without input; 0 = never
  bool window = false;  // the desktop window runs
  bool shell = true;    // the shell program starts at boot
  bool navWheel = false;  // the navigation wheel and its "HTCAPI.dll"
  bool gSensor = false;   // the G-sensor and its service
  std::string platformType = "PocketPC";
};

// Reads root/device.conf; a missing file or key keeps the defaults. Values that make no
// sense (a zero or huge panel, an unknown format) are logged to stderr and replaced by
// the default, so a bad file never stops the device.
DeviceConfig ReadDeviceConfig(const std::string& root);
// This program's device ($PHONESIM_ROOT), read once; the defaults without a device.
const DeviceConfig& Config();
// $PHONESIM_ROOT, or "" without a device.
std::string DeviceRootOfProcess();

}  // namespace platform
