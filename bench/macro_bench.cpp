// The macro language's speed: a script text compiled, run and discarded
// for its value (the kernel's paper-scale expression), and a loop running
// on the stack machine, counted in code words executed.
#include <benchmark/benchmark.h>

#include "RkMac32.h"

namespace {

void BM_ScriptTextRun(benchmark::State& state) {
  for (auto _ : state) {
    if (sysMacroRunScriptString("1/(1/50);", 0) != 1) state.SkipWithError("the text did not run");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptTextRun);

// Each turn of the loop executes 13 code words: the for operation, its
// condition (4 operations and the end word), the jump to the third part,
// the third part (5 operations) and the jump back.
constexpr int64_t kTurns = 500000;
constexpr int64_t kWordsPerTurn = 13;

void BM_LoopOperations(benchmark::State& state) {
  for (auto _ : state) {
    if (sysMacroRunScriptString("local int i; for (i = 0; i < 500000; i += 1) {} i;", 0) != 1) {
      state.SkipWithError("the loop did not run");
    }
  }
  state.SetItemsProcessed(state.iterations() * kTurns * kWordsPerTurn);
}
BENCHMARK(BM_LoopOperations)->Unit(benchmark::kMillisecond);

}  // namespace
