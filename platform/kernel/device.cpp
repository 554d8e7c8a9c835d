// The program's device root and device.conf settings (device.h), read afresh at each
// call. Any thread; no globals.
#include "kernel/device.h"

#include <cstdlib>
#include <fstream>

namespace ce {

std::string DeviceRootPath() {
  const char* r = std::getenv("PHONESIM_ROOT");
  return r ? r : "";
}

std::string DeviceConfValue(const char* key, const std::string& dflt) {
  std::string root = DeviceRootPath();
  if (root.empty()) return dflt;
  std::ifstream in(root + "/device.conf");
  std::string line, k = std::string(key) + "=";
  while (std::getline(in, line)) {
    if (line.compare(0, k.size(), k) == 0) return line.substr(k.size());
  }
  return dflt;
}

int DeviceConfInt(const char* key, int dflt) {
  std::string v = DeviceConfValue(key);
  if (v.empty()) return dflt;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  return end == v.c_str() ? dflt : (int)n;
}

}  // namespace ce
