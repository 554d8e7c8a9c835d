// State latency on the simulated phone: from a change of the unread SMS count to the
// first frame the lock screen presents with the new count, read from the frame buffer
// by this program as a device client. Two starts are measured: `phonesim ctl state sms N`
// (what a person types, the command's own start-up included) and the same value written
// by this program through the registry (what a phone's messaging program does). The real
// lock screen and agent run, locked, with the display kept on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../bench/bench_device.h"
#include "ce.h"
#include "tovi_protocol.h"

namespace {

using namespace benchdev;

const uint16_t* g_fb = nullptr;
// The rows compared: from the middle of the screen down to the slider's knob, where the
// unread icons are; below it the caption's highlight and the credit banner keep moving.
size_t g_firstRow = 0, g_rows = 0, g_rowPixels = 0;
DWORD g_count = 3;

std::string ToviLog() {
  std::ifstream in(g_root + "/fs/Program Files/Tovi/tovi.log", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string raw = s.str(), text;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) text += raw[i];
  return text;
}

void SetFlag(const WCHAR* name, BYTE v) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  RegSetValueExW(key, name, 0, REG_BINARY, &v, 1);
  RegCloseKey(key);
}

bool StartDevice() {
  if (!StartPhone("state-bench")) return false;
  SetFlag(RegValue::DebugOn, 1);
  SetFlag(RegValue::OffLCD, 0);
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StateSmsUnread, StateValue::Count, g_count);
  Sh(Ctl("run '\\Program Files\\Tovi\\Vigil2.exe' -show"));
  if (!WaitUntil([] { return ToviLog().find("Vigil Locked: 1") != std::string::npos; }, 30)) return false;
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the fade-ins of the screen and the icon are over
  RawFrameBufferInfo info{};
  HDC dc = GetDC(nullptr);
  int ok = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info));
  ReleaseDC(nullptr, dc);
  if (ok <= 0) return false;
  std::string log = ToviLog();
  size_t at = log.rfind("Slider ");
  int a, b, x, knobTop, w, h;
  if (at == std::string::npos ||
      sscanf(log.c_str() + at, "Slider %d..%d knob %d,%d %dx%d", &a, &b, &x, &knobTop, &w, &h) != 6)
    return false;
  g_fb = (const uint16_t*)info.pFramePointer;
  g_rowPixels = (size_t)(info.cyStride / 2);
  g_firstRow = (size_t)info.cyPixels / 2;
  g_rows = (size_t)knobTop - g_firstRow;
  return knobTop > info.cyPixels / 2;
}

// One change of the count (3 <-> 4: the badge's digit), timed until the icon rows of
// the frame buffer differ from what they showed before.
template <class Change>
void Measure(benchmark::State& state, Change change) {
  std::vector<double> times;
  const uint16_t* rows = g_fb + g_firstRow * g_rowPixels;
  const size_t bytes = g_rows * g_rowPixels * 2;
  std::vector<uint16_t> shown(bytes / 2);
  for (auto _ : state) {
    memcpy(shown.data(), rows, bytes);
    g_count = g_count == 3 ? 4 : 3;
    auto start = std::chrono::steady_clock::now();
    change(g_count);
    bool ok = WaitUntil([&] { return memcmp(shown.data(), rows, bytes) != 0; }, 5);
    auto end = std::chrono::steady_clock::now();
    if (!ok) {
      state.SkipWithError("no frame showed the new count");
      break;
    }
    times.push_back(std::chrono::duration<double>(end - start).count());
    state.SetIterationTime(times.back());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  state.counters["median_ms"] = MedianMs(times);
}

void BM_CtlStateToFrame(benchmark::State& state) {
  Measure(state, [](DWORD n) { Sh(Ctl("state sms " + std::to_string(n))); });
}

void BM_RegistryWriteToFrame(benchmark::State& state) {
  Measure(state, [](DWORD n) { RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StateSmsUnread, StateValue::Count, n); });
}

void BM_CtlOnly(benchmark::State& state) { MeasureCtlOnly(state, "state list"); }

BENCHMARK(BM_CtlStateToFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryWriteToFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtlOnly)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!StartDevice()) {
    fprintf(stderr, "bench_state_latency: the device or the lock screen did not start (root %s)\n", g_root.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  StopPhone();
  return 0;
}
