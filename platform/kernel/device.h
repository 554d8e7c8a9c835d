// What a program knows of its device: the root folder and the settings phonesim wrote
// to device.conf when it started.
#pragma once

#include <string>

namespace ce {

// $PHONESIM_ROOT, or "" without a device.
std::string DeviceRootPath();
// A value of device.conf ("width", "height", "dpi", "oem", "msgbox_ms", ...), or `dflt`.
// Read again on every call (small file), so a restarted device is seen.
std::string DeviceConfValue(const char* key, const std::string& dflt = "");
int DeviceConfInt(const char* key, int dflt);

}  // namespace ce
