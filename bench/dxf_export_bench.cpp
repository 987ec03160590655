// The DXF export's writers over generated drawings, into memory: a million
// lines and arcs written as AC1009 (target: at least 100 MB of DXF per
// second on one core) and 100 000 two-line texts (target: at least 200 000
// TEXT entities per second). Both rates are reported as counters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkDB32/put.h"
#include "RkDXF32.h"
#include "RkFlBr32/dxfparam.h"

namespace {

Attr plainAttr() {
  Attr a{};
  a.color1 = a.color2 = 1, a.layer = 1, a.lineType = 1, a.pen1 = a.pen2 = 1, a.realVirtual = 1;
  return a;
}

DrawingId figureDrawing() {
  static DrawingId id = [] {
    DrawingId d = sysDbWorkNewCreate();
    Attr a = plainAttr();
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    for (int i = 0; i < 500'000; i++) {
      LineParam l{{i * 0.5, 0}, {i * 0.5 + 10, 20}};
      sysDbPutLine(d, &l, &a, &db, &e);
      ArcParam c{{i * 0.5, 50}, {i * 0.5 + 5, 50}, {i * 0.5, 55}, 5, 1};
      sysDbPutArc(d, &c, &a, &db, &e);
    }
    return d;
  }();
  return id;
}

DrawingId textDrawing() {
  static DrawingId id = [] {
    DrawingId d = sysDbWorkNewCreate();
    Attr a = plainAttr();
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    char text[] = "PART-0001\x1Cnrev B";
    for (int i = 0; i < 100'000; i++) {
      AtexParam t{};
      t.refPoint = {i * 1.0, 0};
      t.text.direction = {1, 0};
      t.text.height = t.text.width = 3.5;
      t.text.charSpacing = t.text.lineSpacing = 0.6;
      t.text.slant = M_PI / 2;
      t.text.refPosition = 1;
      t.text.bold = t.text.italic = t.text.clip = 1;
      t.text.text = text;
      t.text.textLength = sizeof text;
      sysDbPutAtex(d, &t, &a, &db, &e);
    }
    return d;
  }();
  return id;
}

DxfCvPrm version1() {
  DxfCvPrm p{};
  sysFilebSetDefaultDxfCvPrm(&p);
  p.outVersion = 1;
  return p;
}

void BM_LinesAndArcs(benchmark::State& state) {
  DrawingId id = figureDrawing();
  DxfCvPrm prm = version1();
  DocIoInfo info{};
  size_t bytes = 0;
  for (auto _ : state) {
    size_t length = 0;
    benchmark::DoNotOptimize(dxfExportToMemory(id, &info, nullptr, &prm, &length));
    bytes += length;
  }
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LinesAndArcs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoLineTexts(benchmark::State& state) {
  DrawingId id = textDrawing();
  DxfCvPrm prm = version1();
  DocIoInfo info{};
  double texts = 0;
  for (auto _ : state) {
    size_t length = 0;
    benchmark::DoNotOptimize(dxfExportToMemory(id, &info, nullptr, &prm, &length));
    texts += 200'000;
  }
  state.counters["TEXT/s"] = benchmark::Counter(texts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwoLineTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
