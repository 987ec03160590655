// The abort pump without a dialog runs once per group of a converted file:
// its cost next to an empty exported call of the same library (the lock
// flag read), which it should stay within twice of.
#include <benchmark/benchmark.h>

#include "RkSys32.h"

namespace {

void BM_EmptyExportedCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sysKrnlGetLockFlag());
}
BENCHMARK(BM_EmptyExportedCall);

void BM_AbortPumpWithoutDialog(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sysAbortDispatchMessage());
}
BENCHMARK(BM_AbortPumpWithoutDialog);

}  // namespace
