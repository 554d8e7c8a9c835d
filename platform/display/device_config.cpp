// device.conf read and written (device_config.h). Any thread; no globals.
#include "display/device_config.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Turns the text of device.conf into a DeviceConfig and keeps the result for the process.
// ReadDeviceConfig starts from the defaults and overwrites a field only when its value parses, so
// a partial or faulty file still gives a complete configuration. Config picks the device root from
// the environment on each call and reads the file again only when that root has changed.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  size_t b = s.find_last_not_of(" \t\r\n");
  // A blank line has no first character to find and gives "". For " dpi " a is 1 and b is 3, so
  // three characters are kept.
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool ParseInt(const std::string& v, long lo, long hi, long& out) {
  char* end = nullptr;
  long n = strtol(v.c_str(), &end, 10);
  // The end test refuses trailing text such as "480px"; the empty test is needed because strtol
  // stops at the terminator there too. out is left alone on failure.
  if (v.empty() || *end || n < lo || n > hi) return false;
  out = n;
  return true;
}

bool ParseBool(const std::string& v, bool& out) {
  if (v == "1" || v == "yes" || v == "true" || v == "on") { out = true; return true; }
  if (v == "0" || v == "no" || v == "false" || v == "off") { out = false; return true; }
  return false;
}

}  // namespace

DeviceConfig ReadDeviceConfig(const std::string& root) {
  DeviceConfig c;
  std::ifstream in(root + "/device.conf");
  std::string line;
  auto bad = [&](const std::string& key, const std::string& v) {
    fprintf(stderr, "device.conf: bad value \"%s\" for %s, default kept\n", v.c_str(), key.c_str());
  };
  // A missing file ends the loop at once and leaves the defaults. If a key is repeated, the last
  // valid value wins.
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string k = Trim(t.substr(0, eq)), v = Trim(t.substr(eq + 1));
    long n;
    bool b;
    if (k == "width") {
      if (ParseInt(v, 16, 4096, n)) c.width = (int)n; else bad(k, v);
    } else if (k == "height") {
      if (ParseInt(v, 16, 4096, n)) c.height = (int)n; else bad(k, v);
    } else if (k == "size") {
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // Exactly three matches means nothing follows the height: "480x800" gives 3, "480x800p"
      // gives 4. Width and height change together or not at all.
      if (sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X') &&
          w >= 16 && w <= 4096 && h >= 16 && h <= 4096) {
        c.width = w;
        c.height = h;
      } else {
        bad(k, v);
      }
    } else if (k == "dpi") {
      if (ParseInt(v, 48, 600, n)) c.dpi = (int)n; else bad(k, v);
    } else if (k == "format") {
      // rawFormat is what programs are told and rgb555 is the pixel layout, so each branch sets
      // both.
      if (v == "rgb565" || v == "565") { c.rawFormat = 1; c.rgb555 = false; }
      else if (v == "rgb555" || v == "555") { c.rawFormat = 2; c.rgb555 = true; }
      else if (v == "bad" || v == "3") { c.rawFormat = 3; c.rgb555 = false; }
      else bad(k, v);
    } else if (k == "ddraw") {
      if (ParseBool(v, b)) c.ddraw = b; else bad(k, v);
    } else if (k == "gx") {
      if (ParseBool(v, b)) c.gx = b; else bad(k, v);
    } else if (k == "key_hook") {
      if (ParseBool(v, b)) c.keyHook = b; else bad(k, v);
    } else if (k == "vidmem") {
      if (ParseInt(v, 0, 1L << 30, n)) c.vidMemFree = (unsigned)n; else bad(k, v);
    } else if (k == "idle_ms") {
      if (ParseInt(v, 0, 1L << 30, n)) c.idleMs = (unsigned)n; else bad(k, v);
    } else if (k == "no_ddraw") {
      // Writes the same field as "ddraw", inverted; of the two keys, the later line in the file
      // counts.
      if (ParseBool(v, b)) c.ddraw = !b; else bad(k, v);
    } else if (k == "no_gx") {
      if (ParseBool(v, b)) c.gx = !b; else bad(k, v);
    } else if (k == "shell") {
      if (ParseBool(v, b)) c.shell = b; else bad(k, v);
    } else if (k == "window") {
      if (ParseBool(v, b)) c.window = b; else bad(k, v);
    } else if (k == "navwheel") {
      if (ParseBool(v, b)) c.navWheel = b; else bad(k, v);
    } else if (k == "gsensor") {
      if (ParseBool(v, b)) c.gSensor = b; else bad(k, v);
    } else if (k == "platform") {
      if (!v.empty()) c.platformType = v;
    }
  }
  return c;
}

std::string DeviceRootOfProcess() {
  const char* root = getenv("PHONESIM_ROOT");
  return root ? root : "";
}

const DeviceConfig& Config() {
  // Read once per device root: a program's root never changes, but a test process moves
  // from one device to the next.
  // Never destroyed, so programs' own static objects can still ask at exit.
  static std::mutex lock;
  // Differs from the root of a process without a device, so the first call always builds an entry
  // and config is never null at the return.
  static std::string& configRoot = *new std::string("\x01");  // no root yet
  static auto& configs = *new std::vector<std::unique_ptr<DeviceConfig>>;  // the old ones stay valid
  static DeviceConfig* config = nullptr;
  std::lock_guard<std::mutex> lk(lock);
  std::string root = DeviceRootOfProcess();
  if (root != configRoot) {
    // Going from one root to another and back reads the file again and adds a third entry;
    // references handed out earlier still point at their own.
    configs.push_back(std::make_unique<DeviceConfig>(root.empty() ? DeviceConfig() : ReadDeviceConfig(root)));
    config = configs.back().get();
    configRoot = root;
  }
  return *config;
}

}  // namespace platform
