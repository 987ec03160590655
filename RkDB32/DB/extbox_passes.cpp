// Passes over all entities of a drawing that keep derived geometry current:
// leader-text shelves and the boxes of selected kinds, and the regeneration
// of every dimension from its stored points.
#include "DB/store.h"
#include "RkDB32/dimension.h"
#include "RkDB32/extbox.h"
#include "RkKinds.h"

namespace {

bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }

bool selectedBy(uint32_t flags, uint8_t kind) {
  if (isDimension(kind)) return flags & kRkRefreshDimensions;
  switch (kind) {
    case kEntAtex:
    case kEntSytx: return flags & kRkRefreshTexts;
    case kEntLlin: return flags & kRkRefreshLeaderLines;
    case kEntLtex: return flags & kRkRefreshLeaderTexts;
    case kEntBaln: return flags & kRkRefreshBalloons;
    case kEntMakr: return flags & kRkRefreshMarkers;
    case kEntCirc:
    case kEntArc:
    case kEntOval:
    case kEntEarc:
    case kEntPlst: return flags & kRkRefreshCurves;
    default: return false;
  }
}

}  // namespace

RK_API int sysDbCulcExtBoxCEDimnPont(DbCtrl* db, uint32_t flags) {
  if (!db) return 0;
  bool ok = rkdb::walkInUse(db, [&](EntRecord* e) {
    if (e->kind == kEntLtex) sysDbSetLtexRefPoint(db->id, e);
    if (!selectedBy(flags, e->kind)) return true;
    e->boxValid &= static_cast<uint8_t>(~1u);
    return sysDbGetEntExtBox(db, nullptr, e) != 0;
  });
  return ok ? 1 : 0;
}

RK_API int sysDbResetDimnData(DbCtrl* db) {
  if (!db) return 0;
  rkdb::walkInUse(db, [&](EntRecord* e) {
    if (!isDimension(e->kind)) return true;
    EntityHndl h{kHndlOne, db, nullptr, e, nullptr};
    tvsEnthResetDimnData(&h);
    return true;
  });
  return 1;
}
