// The DXF export's hatch writer over a generated drawing of 1 000 fills of
// 1 000 single lines each (squares of 100 with an interval of 0.1), into
// memory, as AC1009 in their "*X" blocks (the block switch "ON") and
// directly ("OFF"). Target: at least 2 million LINEs per second on one
// core; the rate is reported as LINEs per second.
#include <benchmark/benchmark.h>

#include <string>

#include "RkDB32.h"
#include "RkDB32/put.h"
#include "RkDXF32.h"
#include "RkFlBr32/dxfparam.h"
#include "RkKinds.h"

namespace {

constexpr int kFills = 1'000;

void putFill(DrawingId id, double x, double y, const Attr* attr) {
  LineParam sides[4] = {{{x, y}, {x + 100, y}},
                        {{x + 100, y}, {x + 100, y + 100}},
                        {{x + 100, y + 100}, {x, y + 100}},
                        {{x, y + 100}, {x, y}}};
  BoundaryElement items[4];
  for (int i = 0; i < 4; i++) items[i] = {kEntLine, &sides[i]};
  double values[2] = {0, 0.1};
  FillParam p{};
  p.base = {x, y + 0.05};  // the lattice between the top and bottom sides
  p.patternKind = 1;
  p.patternValues = values;
  p.boundaryCount = 4;
  p.boundary = items;
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  sysDbPutFill(id, &p, attr, &db, &e);
}

DrawingId fillDrawing() {
  static DrawingId id = [] {
    DrawingId d = sysDbWorkNewCreate();
    Attr a{};
    a.color1 = a.color2 = 1, a.layer = 1, a.lineType = 1, a.pen1 = a.pen2 = 1, a.realVirtual = 1;
    for (int i = 0; i < kFills; i++) putFill(d, (i % 40) * 110.0, (i / 40) * 110.0, &a);
    return d;
  }();
  return id;
}

size_t linesIn(const char* text, size_t length) {
  std::string t(text, length);
  size_t n = 0;
  for (size_t at = t.find("  0\r\nLINE\r\n"); at != std::string::npos; at = t.find("  0\r\nLINE\r\n", at + 1)) n++;
  return n;
}

void run(benchmark::State& state, uint16_t blockSwitch) {
  DrawingId id = fillDrawing();
  DxfCvPrm prm{};
  sysFilebSetDefaultDxfCvPrm(&prm);
  prm.outVersion = 1;
  prm.outBlockSwitch = blockSwitch;
  DocIoInfo info{};
  size_t length = 0;
  const char* text = dxfExportToMemory(id, &info, nullptr, &prm, &length);
  double perExport = text ? static_cast<double>(linesIn(text, length)) : 0;
  double lines = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dxfExportToMemory(id, &info, nullptr, &prm, &length));
    lines += perExport;
  }
  state.counters["LINEs"] = perExport;
  state.counters["LINEs/s"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
}

void BM_FillsInTheirBlocks(benchmark::State& state) { run(state, 1); }
BENCHMARK(BM_FillsInTheirBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillsDirect(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_FillsDirect)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
