// Plots of a drawing on the plot device: the sheet frame's area on one page
// (the frame must fit the paper at its scale), and a large area in rows x
// columns pages of a sheet's size with optional dividing lines. While a
// plot runs the drawing's print scale follows the sheet's scale (unless
// texts keep their size), and it is restored on every way out.
#include <cmath>

#include "RkDB32.h"
#include "RkDB32/colours.h"
#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkDB32/redraw.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "output_state.h"

namespace out {

namespace {

constexpr uint32_t kExtentKinds = 0x7F;

// The drawing's print scale for the length of a plot.
class PlotScale {
 public:
  PlotScale(DbCtrl* db, double sheetScale) : db_(db) {
    saved_ = tvsDbGetEnvPScale(db->id, &scale_) != 0;
    if (!saved_) return;
    EnvPScale plot = scale_;
    if (sysVgdiGetTextSizeFlag() == 0) plot.factor = 1.0 / sheetScale;
    tvsDbSetEnvPScale(db->id, &plot);
    regenerate();
  }
  ~PlotScale() {
    if (!saved_) return;
    tvsDbSetEnvPScale(db_->id, &scale_);
    regenerate();
  }
  PlotScale(const PlotScale&) = delete;
  PlotScale& operator=(const PlotScale&) = delete;

 private:
  void regenerate() {
    sysDbResetDimnData(db_);
    sysDbCulcExtBoxCEDimnPont(db_, kExtentKinds);
  }
  DbCtrl* db_;
  EnvPScale scale_{};
  bool saved_ = false;
};

// The first sheet of the drawing; false when it has none.
bool firstSheet(DrawingId id, ShetParam* out) {
  FindHndl find{};
  EntityHndl h{};
  for (int more = tvsEnthGetFirst(id, &find, &h); more; more = tvsEnthGetNext(&find, &h)) {
    if (!h.ent || h.ent->kind != kEntShet) continue;
    EntParam p{};
    if (!sysDbGetEntParam(h.ent, &p)) return false;
    *out = p.shet;
    sysDbFreeEntParam(&p);
    return true;
  }
  return false;
}

Vector turned(double angle, double x, double y) {
  Vector v{x, y};
  return tvsVclcRotVec(angle, &v);
}

Vector cornerPlus(const SheetGeometry& g, const Vector& offset) { return tvsVclcAddVec(&g.corners[0], &offset); }

// The graphics call of a tiled plot, closed when this call opened it.
void closeCall(int opened) {
  if (opened) sysVgdiEndGdiCall();
}

// The dividing lines over the whole tiled area, drawn on every page.
int sysOutDrawTileLines(const SheetGeometry& g, int rows, int columns, double overlap) {
  if (rows + columns == 2) return 1;
  if (!sysVgdiSetPenNo(0)) return 0;
  uint32_t white = sysVgdiSetWhiteColorFlag(1);
  struct Restore {
    uint32_t white;
    ~Restore() { sysVgdiSetWhiteColorFlag(white); }
  } restore{white};
  if (!sysVgdiSetPen(1, 7)) return 0;
  double wX = g.corners[1].x - g.corners[0].x, hY = g.corners[3].y - g.corners[0].y;
  double dx = g.corners[2].x - g.corners[0].x, dy = g.corners[2].y - g.corners[0].y;
  double totalX = (columns * dx - (columns - 1) * overlap) / g.scale;
  double totalY = (rows * dy - (rows - 1) * overlap) / g.scale;
  for (int k = 1; k < rows; ++k) {
    double y = k * (hY - overlap) / g.scale;
    Vector a = cornerPlus(g, turned(g.angle, 0, y)), b = cornerPlus(g, turned(g.angle, totalX, y));
    sysVgdiDrawLine(&a, &b);
  }
  for (int k = 1; k < columns; ++k) {
    double x = k * (wX - overlap) / g.scale;
    Vector a = cornerPlus(g, turned(g.angle, x, 0)), b = cornerPlus(g, turned(g.angle, x, totalY));
    sysVgdiDrawLine(&a, &b);
  }
  return 1;
}

int plotTiles(DrawWindowRecord* window, DbCtrl* db, const SheetGeometry& g, int rows, int columns, double overlap,
              bool withLines) {
  double dx = g.corners[2].x - g.corners[0].x, dy = g.corners[2].y - g.corners[0].y;
  double w = std::fabs(dx) / g.scale, h = std::fabs(dy) / g.scale;
  int started = sysVgdiStartGdiPlot(kVgdiPlot, window);
  if (started == kVgdiFailed) return 0;
  int opened = started != 0;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      if ((i || j) && !sysOutPlotPaperFeed()) {
        closeCall(opened);
        return 0;
      }
      Vector origin = cornerPlus(g, turned(g.angle, j * (dx - overlap) / g.scale, i * (dy - overlap) / g.scale));
      sysVgdiSetClip(window, &origin, w, h, g.scale, g.angle);
      if (!sysDbOnlyPlotRedraw(db, reinterpret_cast<HWND>(window), 1, nullptr)) {
        closeCall(opened);
        return 0;
      }
      if (withLines && rows + columns != 2) sysOutDrawTileLines(g, rows, columns, overlap);
    }
  }
  closeCall(opened);
  return 1;
}

}  // namespace

}  // namespace out

using namespace out;

RK_API int sysOutPlotOut(DrawWindowRecord* window) {
  HWND w = reinterpret_cast<HWND>(window);
  DrawingId id = window ? tvsDbGetIdFromWnd(w) : 0;
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  if (!db) return 0;
  ShetParam sheet{};
  if (!firstSheet(id, &sheet)) {
    warn(kMsgNoSheetFrame);
    return 0;
  }
  double a = -sheet.angle;
  double dx = sheet.corners[2].x - sheet.corners[0].x, dy = sheet.corners[2].y - sheet.corners[0].y;
  double width = std::fabs(dx * std::cos(a) - dy * std::sin(a));
  double height = std::fabs(dx * std::sin(a) + dy * std::cos(a));
  if (!sysOutCheckFrameSize(width, height, sheet.scale)) {
    warn(kMsgSheetSizeMismatch);
    return 0;
  }
  tvsOutPlotSetParam(&sheet.corners[0], sheet.scale, a);
  int result;
  {
    PlotScale scale(db, sheet.scale);
    result = sysDbRedraw(window, kVgdiPlot, nullptr);
  }
  // The redraw's own answer: a plot that did not run is no success.
  return result ? 1 : 0;
}

RK_API int sysOutPlotOutMulti(DrawWindowRecord* window, const SheetGeometry* geometry, int16_t rows, int16_t columns,
                              double overlap, uint8_t withLines) {
  HWND w = reinterpret_cast<HWND>(window);
  DrawingId id = window ? tvsDbGetIdFromWnd(w) : 0;
  DbCtrl* db = id ? sysDbGetCtrlPtrFromWnd(w) : nullptr;
  if (!db || !geometry || rows < 1 || columns < 1) return 0;
  const SheetGeometry& g = *geometry;
  double dx = g.corners[2].x - g.corners[0].x, dy = g.corners[2].y - g.corners[0].y;
  if (g.scale == 0.0 || !sysOutCheckFrameSize(std::fabs(dx) / g.scale, std::fabs(dy) / g.scale, g.scale)) {
    warn(kMsgSheetSizeMismatch);
    return 0;
  }
  PlotScale scale(db, g.scale);
  return plotTiles(window, db, g, rows, columns, overlap, withLines != 0);
}
