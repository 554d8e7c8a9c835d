// Registry latency: RegistryGetDWORD and registry writes from a program through the
// daemon, next to the hive alone (SQLite, no wire) and a bare Unix socket round trip of
// the same size (the floor of any call to the daemon). Starts its own simulated phone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"
#include "registry_hive.h"

namespace {

std::string root;

int RunPhonesim(const std::vector<std::string>& args) {
  std::string cmd = std::string(TOVI_BIN_DIR) + "/phonesim";
  for (const std::string& a : args) cmd += " '" + a + "'";
  return system(cmd.c_str());
}

void BM_RegistryGetDWORD(benchmark::State& state) {
  if (FAILED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x20))) {
    state.SkipWithError("no device");
    return;
  }
  DWORD v = 0;
  for (auto _ : state) {
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", &v))) {
      state.SkipWithError("RegistryGetDWORD failed");
      break;
    }
    benchmark::DoNotOptimize(v);
  }
}

// Each write is one committed transaction in the hive before the call returns.
void BM_RegistrySetDWORD(benchmark::State& state) {
  DWORD v = 0;
  for (auto _ : state) {
    if (FAILED(RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"TaskCount", ++v))) {
      state.SkipWithError("RegistrySetDWORD failed");
      break;
    }
  }
}

// The settings path: an open key, an 8-byte binary value, then a flush (a checkpoint).
void BM_RegSetValueExFlush(benchmark::State& state) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    state.SkipWithError("no device");
    return;
  }
  uint64_t t = 0;
  for (auto _ : state) {
    t++;
    RegSetValueExW(key, u"LastLockTime", 0, REG_BINARY, (const BYTE*)&t, 8);
    RegFlushKey(key);
  }
  RegCloseKey(key);
}

void BM_HiveGetValue(benchmark::State& state) {
  sim::RegHive hive;
  if (!hive.Open(root + "/bench-hive.db")) {
    state.SkipWithError("no hive");
    return;
  }
  uint32_t v = 7;
  std::vector<uint8_t> data((uint8_t*)&v, (uint8_t*)&v + 4);
  hive.SetValue(0x80000002u, u"System\\State\\Phone", u"Status", REG_DWORD, data, true);
  sim::RegValue out;
  for (auto _ : state) {
    hive.GetValue(0x80000002u, u"System\\State\\Phone", u"Status", out);
    benchmark::DoNotOptimize(out);
  }
}

void BM_HiveSetValue(benchmark::State& state) {
  sim::RegHive hive;
  if (!hive.Open(root + "/bench-hive.db")) {
    state.SkipWithError("no hive");
    return;
  }
  uint32_t v = 0;
  for (auto _ : state) {
    v++;
    std::vector<uint8_t> data((uint8_t*)&v, (uint8_t*)&v + 4);
    hive.SetValue(0x80000001u, u"Software\\Kelo\\Tovi", u"TaskCount", REG_DWORD, data, false);
  }
}

// The floor: a request and a reply of a registry read's size over a Unix socket to
// another thread.
void BM_UnixSocketRoundTrip(benchmark::State& state) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
    state.SkipWithError("socketpair");
    return;
  }
  std::thread echo([fd = sv[1]] {
    char buf[128];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      if (write(fd, buf, (size_t)n) != n) break;
    }
  });
  char req[96] = {}, reply[96];
  for (auto _ : state) {
    if (write(sv[0], req, sizeof req) != (ssize_t)sizeof req) break;
    size_t got = 0;
    while (got < sizeof reply) {
      ssize_t n = read(sv[0], reply + got, sizeof reply - got);
      if (n <= 0) break;
      got += (size_t)n;
    }
  }
  shutdown(sv[0], SHUT_RDWR);
  close(sv[0]);
  echo.join();
  close(sv[1]);
}

BENCHMARK(BM_UnixSocketRoundTrip);
BENCHMARK(BM_HiveGetValue);
BENCHMARK(BM_HiveSetValue);
BENCHMARK(BM_RegistryGetDWORD);
BENCHMARK(BM_RegistrySetDWORD);
BENCHMARK(BM_RegSetValueExFlush);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/bench-registry-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  root = tmpl;
  if (RunPhonesim({"start", "--root", root}) != 0) {
    fprintf(stderr, "bench: phonesim start failed\n");
    return 1;
  }
  setenv("PHONESIM_ROOT", root.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RunPhonesim({"stop", "--root", root});
  std::string rm = "rm -rf '" + root + "'";
  return system(rm.c_str()) == 0 ? 0 : 1;
}
