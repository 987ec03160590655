// The extent of a drawing: the union of the boxes of its live entities,
// passing over symbols, hidden layers, entities the blank filter hides and
// virtual entities as the caller asks. A stale box is recomputed first and
// an entity without a box counts for nothing.
#include "DB/drawing_list.h"
#include "DB/extbox.h"
#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkDB32/settings.h"
#include "RkKinds.h"
#include "settings/blank_groups.h"

namespace {

struct ExtentFilter {
  bool includeVirtual;
  bool useLayers;
  bool useBlank;
  bool skipSymbols;
  bool skipSheets;
  BlankFilter blank;
};

bool layerHidden(const DbCtrl* db, const EntRecord* e) {
  return e->layer >= 1 && e->layer <= kRkLayerCount && db->layers[e->layer - 1].hidden != 0;
}

bool leftOut(const ExtentFilter& f, DbCtrl* db, SelCtrl* sel, EntRecord* e) {
  if (e->kind == kEntSymb && f.skipSymbols) return true;
  if (e->kind == kEntShet && f.skipSheets) return true;
  if (f.useLayers && layerHidden(db, e)) return true;
  if (f.useBlank) {
    EntityHndl h{kHndlOne, db, sel, e, nullptr};
    if (!tvsDbCheckBlank(&h, &f.blank)) return true;
  }
  return !f.includeVirtual && (e->flags & kEntFlagVirtual) && e->kind != kEntShet;
}

// The part of a walk over every layer that lies on shown layers.
struct ShownPart {
  Vector* min;
  Vector* max;
  int found = 0;
  ExtBox extent = kRkEmptyExtBox;
  bool united = false;
};

int answer(const ExtBox& extent, bool united, Vector* min, Vector* max) {
  if (min) *min = {extent.minX, extent.minY};
  if (max) *max = {extent.maxX, extent.maxY};
  if (!united) return 0;
  return extent.minX != extent.maxX || extent.minY != extent.maxY ? 1 : 0;
}

// The walk of the handle calls, done in place: the live entities in list
// order (none without the drawing's selection record), a node of kind 0
// ending it. With `shown` the entities on shown layers are united there as
// well: the same boxes in the same order, so one walk gives both extents.
int extentOf(DrawingId id, ExtentFilter f, Vector* min, Vector* max, ShownPart* shown = nullptr) {
  DbCtrl* db = rkdb::findDrawing(id);
  if (!db || !tvsDbGetBlank(id, &f.blank)) return 0;
  if (f.useBlank && rkblank::showsEverything(f.blank)) f.useBlank = false;
  SelCtrl* sel = rkdb::findSelection(id);
  ExtBox extent = kRkEmptyExtBox;
  bool united = false;
  EntRecord* stop = db->entities.lastUsed;
  for (EntRecord* e = sel && stop ? db->entities.first : nullptr; e && e->kind != 0; e = e == stop ? nullptr : e->next) {
    if (e->flags & kEntFlagErased) continue;
    ExtBox box;
    if (leftOut(f, db, sel, e)) continue;
    if (e->boxValid & 1) {
      box = e->box;
    } else if (!sysDbGetEntExtBox(db, &box, e)) {
      continue;
    }
    rkdb::uniteBox(extent, box);
    united = true;
    if (shown && !layerHidden(db, e)) {
      rkdb::uniteBox(shown->extent, box);
      shown->united = true;
    }
  }
  if (shown) shown->found = answer(shown->extent, shown->united, shown->min, shown->max);
  return answer(extent, united, min, max);
}

}  // namespace

RK_API int tvsDbGetAreaMinMax(DrawingId id, uint8_t includeVirtual, uint8_t useLayers, uint8_t useBlank,
                              Vector* min, Vector* max) {
  return extentOf(id, {includeVirtual != 0, useLayers != 0, useBlank != 0, true, false, {}}, min, max);
}

RK_API int sysDbGetAreaMinMaxFromEntity(DrawingId id, uint8_t includeVirtual, uint8_t useLayers, uint8_t useBlank,
                                        uint32_t options, Vector* min, Vector* max) {
  ExtentFilter f{includeVirtual != 0, useLayers != 0, useBlank != 0, (options & kRkExtentNoSymbols) != 0,
                 (options & kRkExtentNoSheets) != 0, {}};
  return extentOf(id, f, min, max);
}

RK_API int sysDbGetAreaMinMaxShown(DrawingId id, uint8_t includeVirtual, uint8_t useBlank, Vector* min, Vector* max,
                                   int* shownFound, Vector* shownMin, Vector* shownMax) {
  ShownPart shown{shownMin, shownMax};
  int found = extentOf(id, {includeVirtual != 0, false, useBlank != 0, true, false, {}}, min, max, &shown);
  if (shownFound) *shownFound = shown.found;
  return found;
}
