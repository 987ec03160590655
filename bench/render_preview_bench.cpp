// The preview road of a saved drawing: a million lines, circles, arcs and
// paints, and apart 100 000 dimensions of all kinds with 100 000 leader
// texts, drawn one by one with sysDbOnlyDrawEnt into a 96 x 72 memory
// bitmap over the drawing's extent, then read back as a DIB; reported as
// entities per second (the aims are at least two million figures and
// 200 000 annotations on one core).
#include <benchmark/benchmark.h>

#include <cstring>

#include "RkDB32.h"
#include "RkSys32.h"

namespace {

constexpr int kEntities = 1'000'000;
constexpr int kDimensions = 100'000;
constexpr int kLeaderTexts = 100'000;

// Lays the entities on a grid of 1000 columns by 1000 rows, 10 units apart, so the last cell
// starts at (9990, 9990). As 1000 is a multiple of 4, each column holds a single kind: i = 1, 1001
// and 2001 are all circles.
void fill(DrawingId id) {
  Attr attr{1, 1, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
  for (int i = 0; i < kEntities; ++i) {
    double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    switch (i % 4) {
      case 0: {
        LineParam p{{x, y}, {x + 8, y + 3}};
        tvsDbPutLine(id, &p, &attr);
        break;
      }
      case 1: {
        CircParam p{{x + 4, y + 4}, 3};
        tvsDbPutCirc(id, &p, &attr);
        break;
      }
      case 2: {
        // The second and third points both lie 3 units from the first, matching the radius that
        // follows them.
        ArcParam p{{x + 4, y + 4}, {x + 7, y + 4}, {x + 4, y + 7}, 3, 1};
        tvsDbPutArc(id, &p, &attr);
        break;
      }
      default: {
        // Three lines closing a triangle, (x, y) to (x + 6, y) to (x + 6, y + 6) and back. Each
        // one starts where the previous one ends, so the boundary has no gap.
        LineParam sq[] = {{{x, y}, {x + 6, y}}, {{x + 6, y}, {x + 6, y + 6}}, {{x + 6, y + 6}, {x, y}}};
        BoundaryElement el[] = {{1, &sq[0]}, {1, &sq[1]}, {1, &sq[2]}};
        PaintParam p{3, el};
        tvsDbPutPaint(id, &p, &attr);
        break;
      }
    }
  }
}

// Draws every entity of the drawing into a preview bitmap over the rectangle and reads it back.
void drawPreview(DbCtrl* db, const double* rect) {
  int32_t size[] = {96, 72};
  HBITMAP bitmap = nullptr;
  sysVgdiStartGdiCall(kVgdiBitmap, nullptr, rect, size, &bitmap);
  // The bit is set only while the entities are drawn. The cast below turns ~0x10 into 0xEF, which
  // clears this bit and keeps the other seven.
  db->status |= 0x10;
  // The walk stops after the lastUsed record even if its next pointer leads further, so records
  // chained behind it are not drawn. An empty list draws nothing.
  for (EntRecord* e = db->entities.first; e; e = e == db->entities.lastUsed ? nullptr : e->next) {
    sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
  }
  db->status &= static_cast<uint8_t>(~0x10);
  // Drawing ends before the bitmap is read back; the handle stays in use until it is deleted
  // below.
  sysVgdiEndGdiCall();
  BITMAPINFO* info = nullptr;
  void* bits = nullptr;
  benchmark::DoNotOptimize(sysVgdiGetDib(nullptr, bitmap, 0, &info, &bits));
  // Each pass makes its own bitmap and DIB blocks, so all three are released here, inside the
  // timed loop. Otherwise they would pile up with every iteration.
  sysKrnlGlobalFreePtr(info);
  sysKrnlGlobalFreePtr(bits);
  sysVgdiDeleteBitmap(bitmap);
}

void BM_PreviewRoad(benchmark::State& state) {
  sysKrnlInitSystemLibrary(nullptr);
  sysGdiGraphicInitialize(nullptr);
  DrawingId id = sysDbWorkNewCreate();
  fill(id);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Leaves a margin of about 500 units around the grid. Across 96 pixels the 11000 units come to
  // about 115 per pixel, so a single figure is much smaller than a pixel.
  double rect[] = {-500, -500, 10500, 10500};
  for (auto _ : state) drawPreview(db, rect);
  state.SetItemsProcessed(state.iterations() * kEntities);
  // Teardown runs in reverse order of the setup: drawing, graphics, then the kernel. The other
  // benchmark starts all three again for itself.
  tvsDbDelete(id);
  sysGdiGraphicTerminate();
  sysKrnlTermSystemLibrary();
}

// ---------------------------------------------------------------- annotations
char gValue[] = "100";
char gLeader[] = "LEADER\x1c" "nTEXT";

// Keeps the pointer it is given, so the buffer must outlive the returned record. The length counts
// the closing zero: "100" gives 4.
StrAttr valueText(char* text) {
  StrAttr s{};
  s.direction = {1.0, 0.0};
  s.height = 3.5;
  s.width = 3;
  s.lineSpacing = 1;
  s.charSpacing = 0.5;
  s.slant = 1.5707963267948966;
  s.refPosition = 4;
  s.bold = s.italic = s.clip = 1;
  s.text = text;
  s.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  return s;
}

// N is deduced from both arrays, so a table with a different number of points than the record
// fails to compile.
template <size_t N>
void place(Vector (&points)[N], const Vector (&at)[N], double x, double y) {
  for (size_t k = 0; k < N; ++k) points[k] = {at[k].x + x, at[k].y + y};
}

// One dimension of the kind (12 to 20) at (x, y), its marks arrows and both extension lines on.
void putDimension(DrawingId id, uint8_t kind, double x, double y, const Attr* attr) {
  EntParam p{};
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  StrAttr text = valueText(gValue);
  switch (kind) {
    case 12: {
      const Vector at[13] = {{0, 30}, {100, 30}, {0, 10}, {100, 10}, {0, 0}, {100, 0}, {0, 28},
                             {100, 28}, {0, -2}, {100, -2}, {50, 0}, {100, 0}, {50, 0}};
      place(p.diml.points, at, x, y);
      p.diml.termLength1 = p.diml.termLength2 = 3;
      p.diml.termMark1 = p.diml.termMark2 = 1;
      p.diml.extLine1 = p.diml.extLine2 = p.diml.dimDirection = 1;
      p.diml.text = text;
      sysDbPutDiml(id, &p.diml, attr, &db, &e);
      break;
    }
    case 13:
    case 19: {
      // The last two points sit midway on the arc of radius 30: 30 x cos 45° is about 21.2.
      const Vector at[11] = {{0, 0}, {50, 0}, {0, 50}, {30, 0}, {0, 30}, {48, 0}, {0, 48}, {32, 0}, {0, 32},
                             {21.2, 21.2}, {21.2, 21.2}};
      place(p.dima.points, at, x, y);
      // Kinds 13 and 19 fill the same record and differ only in this value and in the put call
      // below.
      p.dima.valueKind = kind == 19 ? 15 : 8;
      p.dima.termLength1 = p.dima.termLength2 = 3;
      p.dima.termMark1 = p.dima.termMark2 = 1;
      p.dima.extLine1 = p.dima.extLine2 = p.dima.dimDirection = 1;
      p.dima.text = text;
      kind == 19 ? sysDbPutDimk(id, &p.dima, attr, &db, &e) : sysDbPutDima(id, &p.dima, attr, &db, &e);
      break;
    }
    case 14: {
      const Vector at[9] = {{30, 60}, {0, 0}, {0, 0}, {30, 0}, {30, 58}, {30, 20}, {40, 30}, {30, 10}, {50, 30}};
      place(p.dimo.points, at, x, y);
      p.dimo.text = text;
      sysDbPutDimo(id, &p.dimo, attr, &db, &e);
      break;
    }
    case 15:
    case 17: {
      const Vector at[4] = {{0, 0}, {20, 0}, {10, 0}, {10, 0}};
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
      const Vector at[5] = {{0, 0}, {10, 10}, {20, 10}, {25, 15}, {35, 15}};
      place(p.dimb.points, at, x, y);
      p.dimb.valueKind = 12;
      p.dimb.termLength = 3;
      p.dimb.termMark = 1;
      p.dimb.text = text;
      sysDbPutDimb(id, &p.dimb, attr, &db, &e);
      break;
    }
    case 18: {
      const Vector at[5] = {{0, 0}, {10, 10}, {5, 5}, {20, 8}, {20, 8}};
      place(p.dimc.points, at, x, y);
      p.dimc.valueKind = 14;
      p.dimc.termLength = 3;
      p.dimc.termMark = 1;
      p.dimc.text = text;
      sysDbPutDimc(id, &p.dimc, attr, &db, &e);
      break;
    }
    // Kind 20 lands here, as would any number without a case of its own.
    default: {
      const Vector at[9] = {{0, 30}, {50, 30}, {0, 10}, {50, 10}, {50, 0}, {50, 28}, {50, -2}, {0, 0}, {0, 0}};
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

void fillAnnotations(DrawingId id) {
  Attr attr{1, 2, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
  for (int i = 0; i < kDimensions + kLeaderTexts; ++i) {
    double x = (i % 500) * 150.0, y = (i / 500) * 150.0;
    // Even turns put a dimension and odd ones a leader text, so the two counts come out right only
    // while both constants are equal.
    if (i % 2 == 0) {
      // Halving i first makes successive dimensions step through all nine kinds: i = 0 gives 12, i
      // = 2 gives 13, i = 16 gives 20 and i = 18 gives 12 again.
      putDimension(id, static_cast<uint8_t>(12 + (i / 2) % 9), x, y, &attr);
      continue;
    }
    LtexParam p{};
    p.textPoint = {x, y};
    p.leader1 = {x + 20, y + 20};
    p.leader2 = {x + 60, y + 20};
    p.mark = 1;
    p.markLength = 3;
    p.text = valueText(gLeader);
    p.text.refPosition = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    sysDbPutLtex(id, &p, &attr, &db, &e);
  }
}

void BM_PreviewAnnotations(benchmark::State& state) {
  sysKrnlInitSystemLibrary(nullptr);
  sysGdiGraphicInitialize(nullptr);
  DrawingId id = sysDbWorkNewCreate();
  fillAnnotations(id);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // 200 000 items at 500 per row make 400 rows, so the last origin is (74850, 59850) and its
  // figure still fits inside.
  double rect[] = {-500, -500, 75500, 60500};
  for (auto _ : state) drawPreview(db, rect);
  state.SetItemsProcessed(state.iterations() * (kDimensions + kLeaderTexts));
  tvsDbDelete(id);
  sysGdiGraphicTerminate();
  sysKrnlTermSystemLibrary();
}

// With a fixed count the library does not call the function repeatedly to find one, which would
// refill the whole drawing each time.
BENCHMARK(BM_PreviewRoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreviewAnnotations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
