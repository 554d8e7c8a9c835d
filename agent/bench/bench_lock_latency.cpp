// Lock latency on the simulated phone: from `phonesim ctl power backlight-off` to the
// lock screen in front, measured by this program as a device client. Backlight off has
// no delay of its own in the lock rules, so the figure is what the suite adds. The cost
// of running one `phonesim ctl` command is measured beside it ("ctl_only"), and the
// agent's peak resident memory is reported as a counter.
//
// The lock screen is a probe installed as tovi.exe unless TOVI_REAL_LOCKSCREEN=1.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/bench_device.h"
#include "ce.h"
#include "tovi_protocol.h"

namespace {

using namespace benchdev;

std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

bool StartDevice() {
  if (!StartPhone("vigil-bench")) return false;
  const char* real = getenv("TOVI_REAL_LOCKSCREEN");
  if (!real || std::string(real) != "1") {
    std::string tovi = g_root + "/fs/Program Files/Tovi/tovi.exe";
    unlink(tovi.c_str());
    std::ofstream out(tovi);
    out << "#!/bin/sh\nexport PHONESIM_CMDLINE=\"-window Tovi Tovi $PHONESIM_CMDLINE\"\nexec '" << Bin()
        << "/probe.exe'\n";
    out.close();
    chmod(tovi.c_str(), 0755);
  }
  Sh(Ctl("run '\\Windows\\probe.exe' -window Other Other"));
  Sh(Ctl("run '\\Program Files\\Tovi\\Vigil2.exe'"));
  return WaitUntil([] { return FindWindowW(kToviClass, kToviTitle) != nullptr; }, 15) &&
         WaitUntil([] { return FindWindowW(u"Other", nullptr) != nullptr; }, 15);
}

// The device tick of the last "power ... backlightoff" line of events.log.
long LastBacklightOffTick() {
  std::ifstream in(g_root + "/events.log");
  std::string line;
  long tick = -1;
  while (std::getline(in, line))
    if (line.find("\tpower 0x10010000 backlightoff") != std::string::npos) tick = atol(line.c_str());
  return tick;
}

long PeakRssKb() {
  std::istringstream ps(Capture(Ctl("ps")));
  std::string line;
  while (std::getline(ps, line)) {
    if (line.find("Vigil2.exe") == std::string::npos) continue;
    std::ifstream status("/proc/" + std::to_string(atol(line.c_str())) + "/status");
    std::string field;
    while (std::getline(status, field))
      if (field.rfind("VmHWM:", 0) == 0) return atol(field.c_str() + 6);
  }
  return -1;
}

void BM_BacklightOffToFront(benchmark::State& state) {
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  HWND other = FindWindowW(u"Other", nullptr);
  std::vector<double> times, deviceMs;
  for (auto _ : state) {
    // Display on, the lock screen hidden and another program in front.
    Sh(Ctl("power backlight-on"));
    ShowWindow(tovi, SW_HIDE);
    SetForegroundWindow(other);
    WaitUntil([&] { return GetForegroundWindow() == other; }, 5);
    auto start = std::chrono::steady_clock::now();
    Sh(Ctl("power backlight-off"));
    bool ok = WaitUntil([&] { return GetForegroundWindow() == tovi; }, 10);
    auto end = std::chrono::steady_clock::now();
    DWORD frontTick = GetTickCount();
    if (!ok) {
      state.SkipWithError("the lock screen did not come to the front");
      break;
    }
    times.push_back(std::chrono::duration<double>(end - start).count());
    state.SetIterationTime(times.back());
    long offTick = LastBacklightOffTick();
    if (offTick >= 0) deviceMs.push_back(((long)frontTick - offTick) / 1000.0);
  }
  state.counters["median_ms"] = MedianMs(times);
  // From the daemon's power transition to the lock screen in front, on the device clock:
  // the ctl command's own start-up is not in it.
  state.counters["device_median_ms"] = MedianMs(deviceMs);
  state.counters["agent_peak_rss_kb"] = (double)PeakRssKb();
}

void BM_CtlOnly(benchmark::State& state) { MeasureCtlOnly(state, "power status"); }

BENCHMARK(BM_BacklightOffToFront)->UseManualTime()->Iterations(20)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtlOnly)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!StartDevice()) {
    fprintf(stderr, "bench_lock_latency: the device or the agent did not start (root %s)\n", g_root.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  StopPhone();
  return 0;
}
