// Unlock latency of the lock screen on the simulated phone: from the pen move that brings
// the knob to the end of the track to WM_Unlocked at the agent's window and the lock window
// hidden. This benchmark stands in for the agent (window "Vigil2") and re-locks the screen
// between iterations. It also reports the lock screen's peak resident memory on a 480 x 800
// device. Built in CI, not run there.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

std::atomic<int> g_locked{0}, g_unlocked{0};

bool WaitUntil(const std::function<bool()>& pred, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Width and height from a PNG's header.
bool PngSize(const std::string& path, int* w, int* h) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24];
  if (!in.read((char*)b, 24)) return false;
  *w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
  *h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
  return true;
}

long PeakRssKb(DWORD pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void BM_UnlockLatency(benchmark::State& state) {
  testsupport::Device dev;
  if (!dev.ok() || !dev.Install()) {
    state.SkipWithError("no device");
    return;
  }
  testsupport::WindowThread agent(kVigil2Class, kVigil2Title, [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_Locked) g_locked++;
    if (m == WM_Unlocked) g_unlocked++;
    return false;
  });
  dev.Ctl({"run", "\\Program Files\\Tovi\\tovi.exe"});
  if (!WaitUntil([] { return g_locked.load() > 0; })) {
    state.SkipWithError("the lock screen did not lock");
    return;
  }
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  // The knob's place as the lock screen lays it out on a 192-dpi 480 x 800 screen.
  int aw = 0, ah = 0, tw = 0, th = 0;
  PngSize(dev.HostPath("\\Program Files\\Tovi\\gfx\\arrows.png"), &aw, &ah);
  PngSize(dev.HostPath("\\Program Files\\Tovi\\gfx\\sliden.png"), &tw, &th);
  int sliderY = 800 - 120 + (120 - th) / 2;
  int knobY = sliderY + (th - ah) / 2 + ah / 2;
  int grabX = 40 + aw / 4, endX = 344 + aw;

  for (auto _ : state) {
    int unlocked = g_unlocked.load();
    PostMessageW(tovi, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grabX, knobY));
    auto t0 = std::chrono::steady_clock::now();
    PostMessageW(tovi, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(endX, knobY));
    bool ok = WaitUntil([&] { return g_unlocked.load() > unlocked && !IsWindowVisible(tovi); });
    auto t1 = std::chrono::steady_clock::now();
    PostMessageW(tovi, WM_LBUTTONUP, 0, MAKELPARAM(endX, knobY));
    if (!ok) {
      state.SkipWithError("no unlock");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // Lock again as the agent does: show the window and give it the focus.
    int locked = g_locked.load();
    ShowWindow(tovi, SW_SHOW);
    PostMessageW(tovi, WM_SETFOCUS, 0, 0);
    if (!WaitUntil([&] { return g_locked.load() > locked; })) {
      state.SkipWithError("no lock");
      break;
    }
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(tovi, &pid);
  state.counters["tovi_peak_rss_kB"] = (double)PeakRssKb(pid);
}
BENCHMARK(BM_UnlockLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
