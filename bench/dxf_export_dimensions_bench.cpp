// The DXF export's dimension writers over a generated drawing of 10 000
// dimensions of all nine kinds, into memory, as AC1009 with anonymous
// blocks and DIMENSION entities (the block switch "SYMB") and exploded
// ("OFF"). The rate is reported as dimensions per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "RkDB32.h"
#include "RkDB32/put.h"
#include "RkDXF32.h"
#include "RkFlBr32/dxfparam.h"

namespace {

// Times the export of one drawing under two block switch settings. dimensionDrawing fills the
// drawing on first use, one putDimension call per grid cell, and both benchmarks then share it
// through run, so their rates compare the same input. putDimension selects a parameter record by
// kind, gives it literal points shifted by place and the text from valueText, and passes it to the
// matching database call.
constexpr int kDimensions = 10'000;

// The size becomes the text length unchanged: for "100.00" the caller's sizeof gives 7, so the
// ending zero is counted.
StrAttr valueText(char* text, size_t size) {
  StrAttr t{};
  t.direction = {1, 0};
  t.height = t.width = 3.5;
  t.charSpacing = t.lineSpacing = 0.6;
  t.slant = M_PI / 2;
  t.refPosition = 4;
  t.bold = t.italic = t.clip = 1;
  t.text = text;
  t.textLength = static_cast<uint16_t>(size);
  return t;
}

// N is deduced from both arrays, so a table whose length differs from the record's points does not
// compile. Points are only shifted, never turned or scaled.
template <size_t N>
void place(Vector (&points)[N], const Vector (&at)[N], double x, double y) {
  for (size_t k = 0; k < N; ++k) points[k] = {at[k].x + x, at[k].y + y};
}

void putDimension(DrawingId id, int kind, double x, double y, const Attr* attr) {
  // Static, so the characters stay valid after this call returns. Every kind shows this text,
  // whatever its points measure.
  static char value[] = "100.00";
  EntParam p{};
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  StrAttr text = valueText(value, sizeof value);
  switch (kind) {
    case 12: {
      const Vector at[13] = {{0, 0}, {100, 0}, {0, 0}, {100, 0}, {0, 10}, {100, 10}, {0, 1},
                             {100, 1}, {0, 12}, {100, 12}, {50, 10}, {0, 0}, {0, 0}};
      place(p.diml.points, at, x, y);
      p.diml.valueKind = 2;
      p.diml.decimals = 2;
      p.diml.termLength1 = p.diml.termLength2 = 3;
      p.diml.termMark1 = p.diml.termMark2 = 1;
      p.diml.extLine1 = p.diml.extLine2 = p.diml.dimDirection = 1;
      p.diml.text = text;
      sysDbPutDiml(id, &p.diml, attr, &db, &e);
      break;
    }
    // Both kinds share one record type and the same points; only valueKind and the database call
    // differ.
    case 13:
    case 19: {
      // The last two points lie at 45 degrees, about 30 from the centre (21.2 * 1.414), on the arc
      // through {30, 0} and {0, 30}.
      const Vector at[11] = {{0, 0}, {20, 0}, {0, 20}, {30, 0}, {0, 30}, {22, 0}, {0, 22}, {32, 0}, {0, 32},
                             {21.2, 21.2}, {21.2, 21.2}};
      place(p.dima.points, at, x, y);
      p.dima.valueKind = kind == 19 ? 15 : 8;
      p.dima.decimals = 1;
      p.dima.termLength1 = p.dima.termLength2 = 3;
      p.dima.termMark1 = p.dima.termMark2 = 1;
      p.dima.extLine1 = p.dima.extLine2 = p.dima.dimDirection = 1;
      p.dima.text = text;
      kind == 19 ? sysDbPutDimk(id, &p.dima, attr, &db, &e) : sysDbPutDima(id, &p.dima, attr, &db, &e);
      break;
    }
    case 14: {
      const Vector at[9] = {{0, 0}, {30, 40}, {0, 0}, {0, 10}, {30, 40}, {30, 40}, {30, 40}, {30, 40}, {30, 40}};
      place(p.dimo.points, at, x, y);
      p.dimo.valueKind = 7;
      p.dimo.dimInterval = 5;
      p.dimo.level = 1;
      p.dimo.text = text;
      sysDbPutDimo(id, &p.dimo, attr, &db, &e);
      break;
    }
    case 15:
    case 17: {
      // {30, 40} is 50 from the centre and {15, 20} is halfway there.
      const Vector at[4] = {{0, 0}, {30, 40}, {15, 20}, {15, 20}};
      place(p.dimr.points, at, x, y);
      p.dimr.valueKind = kind == 17 ? 13 : 11;
      p.dimr.termLength = 3;
      p.dimr.termMark = 1;
      p.dimr.dimDirection = 1;
      p.dimr.text = text;
      kind == 17 ? sysDbPutDimd(id, &p.dimr, attr, &db, &e) : sysDbPutDimr(id, &p.dimr, attr, &db, &e);
      break;
    }
    case 16: {
      // {18, 24} lies on the line from the centre to {30, 40}, at 30 of its 50; the next point
      // drops 10 below it.
      const Vector at[5] = {{0, 0}, {30, 40}, {18, 24}, {18, 14}, {10, 10}};
      place(p.dimb.points, at, x, y);
      p.dimb.valueKind = 11;
      p.dimb.termLength = 3;
      p.dimb.termMark = 1;
      p.dimb.text = text;
      sysDbPutDimb(id, &p.dimb, attr, &db, &e);
      break;
    }
    case 18: {
      const Vector at[5] = {{0, 0}, {5, 5}, {2.5, 2.5}, {12, 12}, {12, 12}};
      place(p.dimc.points, at, x, y);
      p.dimc.valueKind = 14;
      p.dimc.termLength = 3;
      p.dimc.termMark = 1;
      p.dimc.text = text;
      sysDbPutDimc(id, &p.dimc, attr, &db, &e);
      break;
    }
    // Reached by kind 20, the last of the nine that dimensionDrawing asks for.
    default: {
      const Vector at[9] = {{0, 0}, {0, 0}, {40, 0}, {0, 0}, {0, 10}, {0, 1}, {0, 12}, {0, 0}, {40, 10}};
      place(p.dims.points, at, x, y);
      p.dims.valueKind = 5;
      p.dims.termLength = 3;
      p.dims.termMark = 1;
      p.dims.extLine = p.dims.dimDirection = 1;
      p.dims.text = text;
      sysDbPutDims(id, &p.dims, attr, &db, &e);
      break;
    }
  }
}

// The static initialiser runs once, on the first call, which run makes before its timed loop.
DrawingId dimensionDrawing() {
  static DrawingId id = [] {
    DrawingId d = sysDbWorkNewCreate();
    Attr a{};
    a.color1 = a.color2 = 1, a.layer = 1, a.lineType = 1, a.pen1 = a.pen2 = 1, a.realVirtual = 1;
    // Kinds cycle from 12 to 20 over a grid of 100 by 100 cells. For i = 1234 the kind is 13, at x
    // = 34 * 150 = 5100 and y = 12 * 150 = 1800. The widest points span 100, so neighbours 150
    // apart stay clear of each other.
    for (int i = 0; i < kDimensions; i++) putDimension(d, 12 + i % 9, (i % 100) * 150.0, (i / 100) * 150.0, &a);
    return d;
  }();
  return id;
}

void run(benchmark::State& state, uint16_t blockSwitch) {
  DrawingId id = dimensionDrawing();
  DxfCvPrm prm{};
  // The defaults must come first, or they would overwrite the two settings below.
  sysFilebSetDefaultDxfCvPrm(&prm);
  prm.outVersion = 1;
  prm.outBlockSwitch = blockSwitch;
  DocIoInfo info{};
  double dimensions = 0;
  for (auto _ : state) {
    size_t length = 0;
    benchmark::DoNotOptimize(dxfExportToMemory(id, &info, nullptr, &prm, &length));
    // Three iterations add up to 30 000, which kIsRate divides by the measured time.
    dimensions += kDimensions;
  }
  state.counters["dims/s"] = benchmark::Counter(dimensions, benchmark::Counter::kIsRate);
}

void BM_DimensionsAsDimensionEntities(benchmark::State& state) { run(state, 2); }
BENCHMARK(BM_DimensionsAsDimensionEntities)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DimensionsExploded(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_DimensionsExploded)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
