// Cost of the PIN record's Argon2id digest: one MakePinRecord (salt + digest) and one
// check, which the lock screen pays at every PIN entry. Peak memory is the memlimit
// (8 MiB) on top of the process.
#include <benchmark/benchmark.h>

#include "pin_record.h"

static const BYTE kPin[PIN_DIGITS] = {'1', '2', '3', '4'};

static void BM_MakePinRecord(benchmark::State& state) {
  PinRecord record;
  for (auto _ : state) benchmark::DoNotOptimize(MakePinRecord(kPin, &record));
}
BENCHMARK(BM_MakePinRecord)->Unit(benchmark::kMillisecond);

static void BM_CheckPin(benchmark::State& state) {
  PinRecord record;
  MakePinRecord(kPin, &record);
  for (auto _ : state) benchmark::DoNotOptimize(PinMatchesRecord(kPin, record));
}
BENCHMARK(BM_CheckPin)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
