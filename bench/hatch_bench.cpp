// Hatch engine timings: single lines over a 1,000-edge concave outline at
// 10,000 scan lines, counted in spans handed to the painter; the time per
// scan line must not grow with the table (the active edges advance, the
// table is never scanned again from its start).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "RkDB32.h"

namespace {

// A star outline of `edges` lines, 200 units high.
std::vector<LineParam> star(int edges) {
  std::vector<Vector> v;
  for (int i = 0; i < edges; ++i) {
    double a = 2 * 3.141592653589793 * i / edges, r = i % 2 ? 60 : 100;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  std::vector<LineParam> out(edges);
  for (int i = 0; i < edges; ++i) out[i] = {v[i], v[(i + 1) % edges]};
  return out;
}

int countSpan(void* context, const Vector*, const Vector*) {
  ++*static_cast<long*>(context);
  return 1;
}

void BM_SingleLinesOverAStar(benchmark::State& state) {
  int edges = static_cast<int>(state.range(0));
  std::vector<LineParam> lines = star(edges);
  std::vector<TeItem> items;
  for (const LineParam& l : lines) items.push_back({1, &l});
  double reals[2] = {0.3, 200.0 / 10000};  // 10,000 scan lines over the height
  long spans = 0;
  HatchPainter painter{&spans, countSpan, nullptr, nullptr};
  HatchJob job{1, {0, 0}, nullptr, items.data(), static_cast<uint16_t>(items.size()), reals, 1, 1, 1, 0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(rkDbHatchRun(&job, &painter));
  state.counters["spans/s"] = benchmark::Counter(static_cast<double>(spans), benchmark::Counter::kIsRate);
  state.counters["spans"] = benchmark::Counter(static_cast<double>(spans) / state.iterations());
}
BENCHMARK(BM_SingleLinesOverAStar)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
