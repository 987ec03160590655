// Drawing-wide passes over the entities: moving dimension texts after a
// change of the annotation offset, placing the offsets of leader texts,
// and clearing the selection lists of every drawing.
#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkDB32/dimension.h"
#include "RkDB32/entity.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkDB32/settings.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"

namespace {

using rkdb::chainAt;

constexpr double kDefaultAnnotationOffset = 1.0;

bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }

// Sets real 5 and 6 of a leader text from its direction and the offset.
bool placeLtexOffset(EntRecord* e, double offset) {
  PointNode* direction = chainAt(e->points, e->pointCount, 0);
  RealNode* r5 = chainAt(e->reals, e->realCount, 5);
  RealNode* r6 = chainAt(e->reals, e->realCount, 6);
  if (!direction || !r5 || !r6) return false;
  Vector d{direction->x, direction->y};
  Vector unit = tvsVclcUnitVec(&d);
  Vector turned = tvsVclcRotVec(kRkHalfPi, &unit);
  Vector v = tvsVclcMulVec(offset, &turned);
  r5->value = v.y;
  r6->value = v.x;
  return true;
}

// Redraws an entity whose selection marks were cleared; symbols and their
// members are forced through the display filter for the draw.
bool redrawUnselected(DbCtrl* db, EntRecord* e) {
  if (e->flags & kEntFlagErased) return true;
  bool force = e->kind == kEntSymb || e->symbol != 0;
  if (force) e->flags |= kEntFlagForceDraw;
  int drawn = sysDbDrawEnt(db, e);
  if (force) e->flags &= static_cast<uint16_t>(~kEntFlagForceDraw);
  return drawn != 0;
}

bool clearSelection(SelCtrl* sel) {
  DbCtrl* db = rkdb::findDrawing(sel->id);
  if (!db) return false;
  SelNode* stop = sel->nodes.lastUsed;
  for (SelNode* n = sel->nodes.first; n; n = n->next) {
    if (EntRecord* e = n->entity) {
      e->flags &= kEntSelectionClearMask;
      if (!redrawUnselected(db, e)) return false;
    }
    if (n == stop) break;
  }
  sysDbClearSel(sel);
  return true;
}

}  // namespace

RK_API int sysDbResetDimnOffset(DbCtrl* db, double oldOffset) {
  if (!db) return 0;
  return rkdb::walkInUse(db, [&](EntRecord* e) {
           if (!isDimension(e->kind)) return true;
           EntityHndl h{kHndlOne, db, nullptr, e, nullptr};
           return sysEnthResetDimnOffset(&h, oldOffset) != 0;
         })
             ? 1
             : 0;
}

RK_API int sysDbResetLtexOffset(DbCtrl* db) {
  if (!db) return 0;
  EnvAnnotate annotate{0, kDefaultAnnotationOffset};
  double offset = tvsDbGetEnvAnnotate(db->id, &annotate) ? annotate.offset : kDefaultAnnotationOffset;
  return rkdb::walkInUse(db, [&](EntRecord* e) { return e->kind != kEntLtex || placeLtexOffset(e, offset); }) ? 1 : 0;
}

RK_API int sysDbClearSelListAllDb(void) {
  for (SelCtrl* sel = rkdb::firstSelection(); sel; sel = sel->next) {
    if (!sel->nodes.lastUsed) continue;
    if (!clearSelection(sel)) return 0;
  }
  return 1;
}
