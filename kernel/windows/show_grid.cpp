// The grid shown when the ribbon's point mode becomes the grid: the
// drawing's grid display is switched on and the grid drawn in each of its
// windows.
#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/redraw.h"
#include "RkDB32/settings.h"
#include "RkSys32.h"
#include "draw_windows.h"

namespace {
constexpr int kGridPointMode = 2;
}

RK_API void sysWndShowGrid(DrawingId id) {
  if (!id || sysKrnlGetRibbonPointMode() != kGridPointMode) return;
  EnvGrid grid{};
  if (!tvsDbGetEnvGrid(id, &grid) || grid.on) return;
  grid.on = 1;
  if (!tvsDbSetEnvGrid(id, &grid)) return;
  Vector reference{0, 0};
  tvsDbGetGridRefPoint(id, &reference);
  for (DrawWindowRecord* w = krnl::firstDrawWindow(); w; w = krnl::nextDrawWindow(w)) {
    if (sysWndGetDrawingId(w) == id) sysDbDrawGrid(w, &grid, &reference);
  }
}
