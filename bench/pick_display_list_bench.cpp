// A pick in a window that shows 1 % of a drawing of a million lines, with
// the window's display list and without it (the walk then covers the whole
// entity list); the list should make the pick at least 20 times faster.
#include <benchmark/benchmark.h>

#include "RkDB32.h"
#include "RkFind32.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"

namespace {

constexpr int kLines = 1'000'000;
constexpr int kRow = 1000;  // lines per row, 10 units apart: the drawing is 10 000 units wide

struct Scene {
  DrawingId id = 0;
  DrawWindowRecord* window = nullptr;
  DbCtrl* db = nullptr;
};

Scene& scene() {
  static Scene s = [] {
    Scene made;
    sysKrnlInitSystemLibrary(nullptr);
    HWND frame = sysKrnlCreateFrameWindow(0);
    sysKrnlInitLibraryTable();
    sysGdiGraphicInitialize(frame);
    made.id = sysDbWorkNewCreate();
    Attr attr{1, 1, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
    for (int i = 0; i < kLines; ++i) {
      double x = (i % kRow) * 10.0, y = (i / kRow) * 10.0;
      LineParam p{{x, y}, {x + 8, y + 3}};
      tvsDbPutLine(made.id, &p, &attr);
    }
    WndCreateParam placement{0, 0, 0, 0, 0, 1};
    int32_t cx = 0, cy = 0;
    tvsWndCalcWindowSize(500, 500, &cx, &cy);
    placement.cx = cx;
    placement.cy = cy;
    made.window = tvsWndCreateWindow(made.id, "view", &placement);
    tvsDbRegistWindow(made.id, reinterpret_cast<HWND>(made.window));
    // 1000 x 1000 units of the 10 000 x 10 000: 1 % of the drawing.
    tvsWndSetViewRatio(made.window, 2.0);
    tvsWndSetViewLogCenter(made.window, 5000, 5000);
    made.db = sysDbGetCtrlPtr(made.id);
    made.db->environment.cursor.type = 10;  // a 10-pixel aperture about the point
    sysDbRemakeDisplayList(made.db, reinterpret_cast<HWND>(made.window), 1);
    return made;
  }();
  return s;
}

void pickOnce(const Scene& s) {
  Vector out{};
  EntityHndl h{};
  benchmark::DoNotOptimize(tvsSrchEntity(s.window, 0, 0, kEntLine, Vector{5004, 5001}, &out, &h));
}

void BM_PickWithDisplayList(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) pickOnce(s);
}

void BM_PickWithoutDisplayList(benchmark::State& state) {
  Scene& s = scene();
  ViewRecord* v = &s.db->views->slots[0];
  DisplayListBlock* kept = v->displayList;
  v->displayList = nullptr;  // the lookup then finds no list and walks the entity list
  for (auto _ : state) pickOnce(s);
  v->displayList = kept;
}

}  // namespace

BENCHMARK(BM_PickWithDisplayList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickWithoutDisplayList)->Unit(benchmark::kMillisecond);
