// The process-wide state of one entity draw: the three display switches a
// draw call copies from its drawing, the drag transform every drawer
// applies while a figure cursor is shown, the pen pass of a pen-sorted plot,
// and the small chain readers the drawers share.
#include <cmath>

#include "DB/process_values.h"
#include "RkDB32/drawings.h"
#include "RkDB32/plot.h"
#include "RkDB32/settings.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "render/entity_draw.h"
#include "render/vgdi_caller_options.h"

namespace {

const DragCurData& drag() { return rkdb::dragCurData(); }

}  // namespace

// Returns one static object by reference, so whatever one draw call stores stays in force for the
// whole process until dbTakeDrawSwitches or dbResetDrawSwitches overwrites it.
DrawSwitches& dbDrawSwitches() {
  static DrawSwitches s;
  return s;
}

int dbTakeDrawSwitches(DbCtrl* db) {
  EnvDisplay display{};
  if (!db || !tvsDbGetEnvDisplay(db->id, &display)) return 0;
  // The overrides change only this local copy, so they must come before the three fields are taken
  // from it. On the early return above, the previous switches stay as they were.
  dbApplyDisplayOverrides(&display);
  dbDrawSwitches() = {display.snapPoints, display.dmep, display.params};
  return 1;
}

void dbResetDrawSwitches() { dbDrawSwitches() = DrawSwitches{}; }

bool dbDragOn() { return drag().mode != 0; }

void dbTransformPoint(Vector* point) {
  DragCurData d = drag();
  // Values 0 and 1 are the base point, 2 and 3 the destination. Value 5 is the scale and 4 the
  // angle, the same numbers the length and angle helpers below use, so a figure's points, radii
  // and rotation stay in step. The mode is not tested here; the figure drawers ask dbDragOn first.
  Vector base{d.values[0], d.values[1]};
  Vector dest{d.values[2], d.values[3]};
  *point = tvsVclcTransVec(point, &base, &dest, d.values[5], d.values[4]);
}

void dbScaleDragLength(double* length) { *length *= drag().values[5]; }

void dbAddDragAngle(double* angle) { *angle += drag().values[4]; }

// The direction vector follows the text record's font byte (offset 8).
void dbRotateDragVector(void* strAttr) {
  auto* direction = reinterpret_cast<Vector*>(static_cast<unsigned char*>(strAttr) + 8);
  *direction = tvsVclcRotVec(drag().values[4], direction);
}

PenSortState& dbPenSort() {
  static PenSortState s;
  return s;
}

bool dbInPenPass(EntRecord* ent, uint16_t part) {
  const PenSortState& s = dbPenSort();
  // With sorting off or pen 0 each part passes, so an ordinary redraw never consults the pen mask.
  if (!s.on || s.pen == 0) return true;
  return sysDbPlotEntityPenMask(ent, s.pen, part) != 0;
}

bool dbOnOutputDevice() {
  int kind = sysVgdiGetDevType();
  return kind == kVgdiPlot || kind == kVgdiPrint;
}

PointNode* dbPointAt(const EntRecord* ent, int index) {
  if (index < 0 || index >= ent->pointCount) return nullptr;
  PointNode* n = ent->points;
  for (int i = 0; n && i < index; ++i) n = n->next;
  return n;
}

RealNode* dbRealAt(const EntRecord* ent, int index) {
  if (index < 0 || index >= ent->realCount) return nullptr;
  RealNode* n = ent->reals;
  for (int i = 0; n && i < index; ++i) n = n->next;
  return n;
}

IntNode* dbIntAt(const EntRecord* ent, int index) {
  if (index < 0 || index >= ent->intCount) return nullptr;
  IntNode* n = ent->ints;
  for (int i = 0; n && i < index; ++i) n = n->next;
  return n;
}

bool dbReadPoint(const EntRecord* ent, int index, Vector* out) {
  PointNode* n = dbPointAt(ent, index);
  if (!n) return false;
  *out = {n->x, n->y};
  return true;
}

// Walks the chain once, where dbReadPoint restarts from the head for each index. A chain that ends
// before its stated pointCount gives false with out already partly filled.
bool dbReadPoints(const EntRecord* ent, int count, Vector* out) {
  if (count > ent->pointCount) return false;
  PointNode* n = ent->points;
  for (int i = 0; i < count; ++i, n = n->next) {
    if (!n) return false;
    out[i] = {n->x, n->y};
  }
  return true;
}

bool dbReadReal(const EntRecord* ent, int index, double* out) {
  RealNode* n = dbRealAt(ent, index);
  if (!n) return false;
  *out = n->value;
  return true;
}
