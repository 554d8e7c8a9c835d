// Start-up of ToviSettings.exe on a 480 x 800 phone at 192 dpi: from `phonesim ctl run` to
// its first frame on the screen (a pixel of the menu's rows leaves the home screen's
// colour), measured by this program as a device client reading the frame buffer, and the
// program's peak resident memory once its menu is up. "device_median_ms" is the same span
// on the device clock from the daemon's start of the process, without the ctl command's
// own start-up. No agent runs, so nothing but the program itself is timed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../bench/bench_device.h"
#include "ce.h"
#include "tovi_protocol.h"

namespace {

using benchdev::Bin;
using benchdev::Ctl;
using benchdev::Sh;
using benchdev::WaitUntil;

RawFrameBufferInfo g_fb{};
// A point inside the menu's second row; on the home screen it is wallpaper.
constexpr int kProbeX = 240, kProbeY = 300;

std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

uint16_t ProbePixel() {
  const uint8_t* base = static_cast<const uint8_t*>(g_fb.pFramePointer);
  return *reinterpret_cast<const uint16_t*>(base + kProbeY * g_fb.cyStride + kProbeX * g_fb.cxStride);
}

bool StartDevice() {
  if (!benchdev::StartPhone("settings-bench", "--size 480x800 --dpi 192")) return false;
  // The settings key exists, so no first-run notice holds the start up.
  Sh(Ctl("reg set 'HKCU\\Software\\Kelo\\Tovi' DebugOn binary 00"));
  HDC dc = GetDC(nullptr);
  int ok = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof g_fb, reinterpret_cast<LPSTR>(&g_fb));
  ReleaseDC(nullptr, dc);
  return ok > 0 && g_fb.pFramePointer && WaitUntil([] { return FindWindowW(u"DesktopExplorerWindow", nullptr); }, 10);
}

long PidOf(const std::string& exe) {
  std::istringstream ps(Capture(Ctl("ps")));
  std::string line;
  while (std::getline(ps, line))
    if (line.find("\t" + exe + "\t") != std::string::npos) return atol(line.c_str());
  return 0;
}

long PeakRssKb(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string field;
  while (std::getline(status, field))
    if (field.rfind("VmHWM:", 0) == 0) return atol(field.c_str() + 6);
  return -1;
}

// The device tick of the last start of ToviSettings.exe in events.log.
long LastRunTick() {
  std::ifstream in(benchdev::g_root + "/events.log");
  std::string line;
  long tick = -1;
  while (std::getline(in, line))
    if (line.find("\trun \"\\\\Program Files\\\\Tovi\\\\ToviSettings.exe\"") != std::string::npos)
      tick = atol(line.c_str());
  return tick;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_StartToFirstFrame(benchmark::State& state) {
  std::vector<double> hostMs, deviceMs, rssKb;
  for (auto _ : state) {
    // The home screen in front, untouched by the last run.
    if (!WaitUntil([] { return GetForegroundWindow() == FindWindowW(u"DesktopExplorerWindow", nullptr); }, 10)) {
      state.SkipWithError("the home screen did not come back");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint16_t home = ProbePixel();
    auto start = std::chrono::steady_clock::now();
    Sh(Ctl("run '\\Program Files\\Tovi\\ToviSettings.exe'"));
    bool shown = WaitUntil([&] { return ProbePixel() != home; }, 15);
    auto end = std::chrono::steady_clock::now();
    DWORD shownTick = GetTickCount();
    if (!shown) {
      state.SkipWithError("no frame of the settings program");
      break;
    }
    double ms = std::chrono::duration<double, std::milli>(end - start).count();
    hostMs.push_back(ms);
    state.SetIterationTime(ms / 1000);
    long runTick = LastRunTick();
    if (runTick >= 0) deviceMs.push_back((double)((long)shownTick - runTick));
    long pid = PidOf("ToviSettings.exe");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu's frames settle
    rssKb.push_back((double)PeakRssKb(pid));
    PostMessageW(FindWindowW(kSettingsClass, kSettingsTitle), WM_CLOSE, 0, 0);
    WaitUntil([] { return PidOf("ToviSettings.exe") == 0; }, 10);
  }
  state.counters["median_ms"] = Median(hostMs);
  state.counters["device_median_ms"] = Median(deviceMs);
  state.counters["peak_rss_kb"] = Median(rssKb);
}

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!StartDevice()) {
    fprintf(stderr, "bench_startup: the device did not start (root %s)\n", benchdev::g_root.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchdev::StopPhone();
  return 0;
}
