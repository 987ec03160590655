// The preview road of a saved drawing: a million lines, circles, arcs and
// paints drawn one by one with sysDbOnlyDrawEnt into a 96 x 72 memory
// bitmap over the drawing's extent, then read back as a DIB; reported as
// entities per second (the aim is at least two million on one core).
#include <benchmark/benchmark.h>

#include "RkDB32.h"
#include "RkSys32.h"

namespace {

constexpr int kEntities = 1'000'000;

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
        ArcParam p{{x + 4, y + 4}, {x + 7, y + 4}, {x + 4, y + 7}, 3, 1};
        tvsDbPutArc(id, &p, &attr);
        break;
      }
      default: {
        LineParam sq[] = {{{x, y}, {x + 6, y}}, {{x + 6, y}, {x + 6, y + 6}}, {{x + 6, y + 6}, {x, y}}};
        BoundaryElement el[] = {{1, &sq[0]}, {1, &sq[1]}, {1, &sq[2]}};
        PaintParam p{3, el};
        tvsDbPutPaint(id, &p, &attr);
        break;
      }
    }
  }
}

void BM_PreviewRoad(benchmark::State& state) {
  sysKrnlInitSystemLibrary(nullptr);
  sysGdiGraphicInitialize(nullptr);
  DrawingId id = sysDbWorkNewCreate();
  fill(id);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  double rect[] = {-500, -500, 10500, 10500};
  int32_t size[] = {96, 72};
  for (auto _ : state) {
    HBITMAP bitmap = nullptr;
    sysVgdiStartGdiCall(kVgdiBitmap, nullptr, rect, size, &bitmap);
    db->status |= 0x10;
    for (EntRecord* e = db->entities.first; e; e = e == db->entities.lastUsed ? nullptr : e->next) {
      sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
    }
    db->status &= static_cast<uint8_t>(~0x10);
    sysVgdiEndGdiCall();
    BITMAPINFO* info = nullptr;
    void* bits = nullptr;
    benchmark::DoNotOptimize(sysVgdiGetDib(nullptr, bitmap, 0, &info, &bits));
    sysKrnlGlobalFreePtr(info);
    sysKrnlGlobalFreePtr(bits);
    sysVgdiDeleteBitmap(bitmap);
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
  tvsDbDelete(id);
  sysGdiGraphicTerminate();
  sysKrnlTermSystemLibrary();
}

BENCHMARK(BM_PreviewRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
