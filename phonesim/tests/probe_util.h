// Running probe.exe on a test device and reading its log.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../apps/probe/probe.h"
#include "ce.h"
#include "device_fixture.h"

namespace testsupport {

// Installs the device programs (once per device) and starts probe.exe with `args`;
// returns its pid (0 on failure).
inline unsigned StartProbe(Device& dev, const std::vector<std::string>& args) {
  static std::string installed;
  if (installed != dev.root()) {
    if (!dev.Install()) return 0;
    installed = dev.root();
  }
  std::vector<std::string> a = {"run", "\\Windows\\probe.exe"};
  a.insert(a.end(), args.begin(), args.end());
  CtlResult r = dev.Ctl(a);
  return r.status == 0 ? (unsigned)std::stoul(r.out) : 0;
}

inline HWND WaitWindow(const char16_t* cls, const char16_t* title = nullptr) {
  HWND h = nullptr;
  Eventually([&] { return (h = FindWindowW(cls, title)) != nullptr; });
  return h;
}

struct LogLine {
  std::string cls, what;
  unsigned long long wp = 0;
  long long lp = 0;
};

inline std::vector<LogLine> ReadProbeLog(const Device& dev, const std::string& name) {
  std::vector<LogLine> out;
  std::ifstream in(dev.root() + "/" + name);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    LogLine l;
    std::string wp, lp;
    std::getline(f, l.cls, '\t');
    std::getline(f, l.what, '\t');
    std::getline(f, wp, '\t');
    std::getline(f, lp, '\t');
    if (wp.empty()) continue;  // a line being written
    l.wp = std::stoull(wp);
    l.lp = std::stoll(lp.empty() ? "0" : lp);
    out.push_back(l);
  }
  return out;
}

inline size_t CountIn(const std::vector<LogLine>& log, const std::string& what) {
  size_t n = 0;
  for (auto& l : log) n += l.what == what;
  return n;
}

}  // namespace testsupport
