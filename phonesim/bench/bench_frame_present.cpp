// Frame presentation: how fast a drawing program can put 480 x 800 frames on the screen
// through the raw frame buffer and through DirectDraw, next to a plain memcpy of the same
// size (the floor). Starts its own simulated phone.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../bench/bench_ratio.h"
#include "ce.h"

namespace {

// The temporary directory of the phone this run starts; main fills it in before anything uses it
// and deletes the directory at the end.
std::string root;
const int W = 480, H = 800;
// Two bytes a pixel, 480 * 800 * 2 = 768000 bytes. Each benchmark copies this as one block, which
// relies on rows following each other without padding.
const size_t kFrameBytes = (size_t)W * H * 2;

// Each argument goes to the shell in single quotes, so it must not contain one itself. The result
// is system's status, 0 on success.
int RunPhonesim(const std::vector<std::string>& args) {
  std::string cmd = std::string(TOVI_BIN_DIR) + "/phonesim";
  for (const std::string& a : args) cmd += " '" + a + "'";
  return system(cmd.c_str());
}

// Fills the frame with a repeatable scattered pattern by keeping bits 16 to 31 of a product: pixel
// 0 gets 0, pixel 1 gets 0x9E37.
std::vector<uint16_t> BackBuffer() {
  std::vector<uint16_t> back((size_t)W * H);
  for (size_t i = 0; i < back.size(); i++) back[i] = (uint16_t)(i * 2654435761u >> 16);
  return back;
}

void Report(benchmark::State& state) {
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint16_t> back = BackBuffer(), dst((size_t)W * H);
  for (auto _ : state) {
    memcpy(dst.data(), back.data(), kFrameBytes);
    // Nothing reads dst, so without this barrier the compiler could drop the copies.
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_FlipRawFrameBuffer(benchmark::State& state) {
  RawFrameBufferInfo info{};
  HDC dc = GetDC(nullptr);
  int ok = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info));
  ReleaseDC(nullptr, dc);
  if (ok <= 0) {
    state.SkipWithError("no raw frame buffer");
    return;
  }
  std::vector<uint16_t> back = BackBuffer();
  for (auto _ : state) {
    memcpy(info.pFramePointer, back.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
  Report(state);
}

// As the display engine presents: Lock (which looks whether the surface is lost), one
// block copy, Unlock.
void BM_FlipDirectDraw(benchmark::State& state) {
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* surface = nullptr;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK || dd->SetCooperativeLevel(nullptr, 0) != DD_OK ||
      dd->CreateSurface(&desc, &surface, nullptr) != DD_OK || surface->Lock(nullptr, &desc, 8, nullptr) != DD_OK) {
    state.SkipWithError("no DirectDraw");
    if (dd) dd->Release();
    return;
  }
  // The loop copies through this first address, so the surface must stay in place between locks.
  void* frame = desc.lpSurface;
  surface->Unlock(nullptr);
  std::vector<uint16_t> back = BackBuffer();
  for (auto _ : state) {
    // Locking inside the loop makes its cost part of each measured frame.
    if (surface->Lock(nullptr, &desc, 4, nullptr) != DD_OK) {
      state.SkipWithError("Lock failed");
      break;
    }
    memcpy(frame, back.data(), kFrameBytes);
    surface->Unlock(nullptr);
  }
  Report(state);
  surface->Release();
  dd->Release();
}

// Rates use wall-clock time, so time spent waiting counts as well as CPU time.
BENCHMARK(BM_Memcpy)->UseRealTime();
BENCHMARK(BM_FlipRawFrameBuffer)->UseRealTime();
BENCHMARK(BM_FlipDirectDraw)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A writable array, because mkdtemp replaces the X's in place.
  char tmpl[] = "/tmp/bench-frames-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  root = tmpl;
  if (RunPhonesim({"start", "--root", root, "--size", "480x800"}) != 0) {
    fprintf(stderr, "bench: phonesim start failed\n");
    return 1;
  }
  // Set before the benchmarks run, so that their device calls reach the phone just started.
  setenv("PHONESIM_ROOT", root.c_str(), 1);
  using benchratio::Figure;
  // Benchmarks are named here by string, so renaming a function above needs the same change here.
  const std::vector<Figure> figures = {
      {"frame present through DirectDraw (Lock + copy + Unlock)", "BM_FlipDirectDraw", {{1, "BM_Memcpy"}},
       "memcpy of the frame", 1.5},
      {"frame present through the raw frame buffer", "BM_FlipRawFrameBuffer", {{1, "BM_Memcpy"}},
       "memcpy of the frame", 1.5},
  };
  // The result is held until the phone is stopped and its directory deleted, in that order; a
  // failed delete returns 1 instead.
  int rc = benchratio::Main(argc, argv, figures);
  RunPhonesim({"stop", "--root", root});
  std::string rm = "rm -rf '" + root + "'";
  if (system(rm.c_str()) != 0) return 1;
  return rc;
}
