// The appointment and task exports against a calendar of 500 appointments and 100 tasks
// on the simulated phone, in this program as the agent runs them: the six next
// appointments (what the lock screen shows), every upcoming one, and five tasks. Each
// iteration reads the folder from the device, sorts, restricts and writes the registry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "agent_globals.h"
#include "apt_export.h"
#include "ce.h"
#include "device_fixture.h"
#include "pim_ctl.h"

namespace {

testsupport::Device* g_device = nullptr;

void FillCalendar() {
  g_device->Ctl({"clock", "set", "2024-03-11T09:00:00"});
  for (int i = 0; i < 500; i++) {
    int k = (i * 7919) % 500, minutes = 10 * 60 + 30 * k;
    char start[32], end[32];
    snprintf(start, sizeof start, "2024-03-%02dT%02d:%02d", 11 + minutes / 1440, minutes % 1440 / 60, minutes % 60);
    snprintf(end, sizeof end, "2024-03-%02dT%02d:%02d", 11 + (minutes + 20) / 1440, (minutes + 20) % 1440 / 60,
             (minutes + 20) % 60);
    testsupport::PimAdd({"appointment", "add", "appt " + std::to_string(k), start, end});
  }
  for (int i = 0; i < 100; i++)
    testsupport::PimAdd({"task", "add", "task " + std::to_string(i), "--due", "2024-04-" + std::to_string(10 + i % 20)});
}

void BM_ExportSixNext(benchmark::State& state) {
  for (auto _ : state) ExportAppointments(6, 7, 1);
}
BENCHMARK(BM_ExportSixNext)->Unit(benchmark::kMillisecond);

void BM_ExportEveryUpcoming(benchmark::State& state) {
  for (auto _ : state) ExportAppointments(1000, 100, 1);
}
BENCHMARK(BM_ExportEveryUpcoming)->Unit(benchmark::kMillisecond);

void BM_ExportTasks(benchmark::State& state) {
  for (auto _ : state) ExportTasks(5);
}
BENCHMARK(BM_ExportTasks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  testsupport::Device device;
  if (!device.ok()) return 1;
  g_device = &device;
  FillCalendar();
  if (FAILED(PoomLogon(nullptr))) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PoomLogoff();
  benchmark::Shutdown();
  return 0;
}
