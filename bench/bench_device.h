// A simulated phone for the benchmark programs that drive the suite: a fresh device root
// with the suite installed, `phonesim` commands, waits, medians and the cost of one ctl
// command. The benchmark program is a client of the device (PHONESIM_ROOT points at it).
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace benchdev {

inline std::string g_root;

inline std::string Bin() { return TOVI_BIN_DIR; }
inline int Sh(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()); }
inline std::string Ctl(const std::string& args) { return Bin() + "/phonesim ctl --root '" + g_root + "' " + args; }

template <class F>
bool WaitUntil(F pred, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return pred();
}

// Starts a phone on a new root below /tmp and installs the suite on it; startArgs are
// further words for `phonesim start` (a screen size, say).
inline bool StartPhone(const char* name, const std::string& startArgs = "") {
  std::string tmpl = std::string("/tmp/") + name + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) return false;
  g_root = tmpl;
  if (Sh(Bin() + "/phonesim start --root '" + g_root + "' " + startArgs) != 0) return false;
  if (Sh(Bin() + "/phonesim install --root '" + g_root + "'") != 0) return false;
  setenv("PHONESIM_ROOT", g_root.c_str(), 1);
  return true;
}

inline void StopPhone() {
  Sh(Bin() + "/phonesim stop --root '" + g_root + "'");
  Sh("rm -rf '" + g_root + "'");
}

inline double MedianMs(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2] * 1000;
}

// The cost of one `phonesim ctl ARGS` command, which the measured figures include.
inline void MeasureCtlOnly(benchmark::State& state, const std::string& args) {
  std::vector<double> times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Sh(Ctl(args));
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.SetIterationTime(times.back());
  }
  state.counters["median_ms"] = MedianMs(times);
}

}  // namespace benchdev
