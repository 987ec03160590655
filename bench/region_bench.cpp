// Region engine timings: the point-in-region test of many points against a
// 1,000-edge outline, and a top-down scan of that outline at 10,000 lines,
// which must stay linear in the crossings of each line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "RkEnti32.h"

namespace {

constexpr int kEdges = 1000;

// A star of kEdges edges: a concave outline whose lines a scan meets often.
std::vector<SubEnt> starOutline() {
  std::vector<Vector> v;
  for (int i = 0; i < kEdges; ++i) {
    double a = 2 * 3.141592653589793 * i / kEdges, r = i % 2 ? 60 : 100;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  std::vector<SubEnt> out(kEdges);
  for (int i = 0; i < kEdges; ++i) {
    out[i].kind = 1;
    out[i].line.start = v[i];
    out[i].line.end = v[(i + 1) % kEdges];
  }
  return out;
}

void BM_PointInRegion(benchmark::State& state) {
  std::vector<SubEnt> outline = starOutline();
  std::vector<SubYdat> table(kEdges);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-110, 110);
  for (auto _ : state) {
    Vector p{u(rng), u(rng)};
    uint16_t n = kEdges;
    sysPopinSetSubData(outline.data(), table.data(), &p, &n, 0, 0, 1);
    benchmark::DoNotOptimize(sysPopinCheckAreaIn(table.data(), n));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointInRegion)->Iterations(1000000)->Unit(benchmark::kMillisecond);

void BM_ScanLines(benchmark::State& state) {
  std::vector<SubEnt> outline = starOutline();
  std::vector<SubYdat> table(kEdges);
  std::vector<double> xs(2 * kEdges);
  std::vector<uint16_t> idx(2 * kEdges);
  Vector origin{0, 0};
  for (auto _ : state) {
    uint16_t n = kEdges, start = 0, end = 0;
    sysPopinSetSubData(outline.data(), table.data(), &origin, &n, 0, 0, 1);
    sysPopinSortSubYdat(n, table.data());
    double top = table[0].yMax, step = 2 * top / 10000;
    size_t crossings = 0;
    for (int line = 0; line < 10000; ++line) {
      double y = top - line * step;
      sysPopinIncEdge(n, &end, y, table.data());
      crossings += sysPopinGetSubCrossIndex(&start, end, table.data(), y, 0, xs.data(), idx.data());
    }
    benchmark::DoNotOptimize(crossings);
  }
}
BENCHMARK(BM_ScanLines)->Unit(benchmark::kMillisecond);

}  // namespace
