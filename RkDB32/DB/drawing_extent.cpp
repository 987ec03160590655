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

bool leftOut(const ExtentFilter& f, const EntityHndl& h) {
  const EntRecord* e = h.ent;
  if (e->kind == kEntSymb && f.skipSymbols) return true;
  if (e->kind == kEntShet && f.skipSheets) return true;
  if (f.useLayers && layerHidden(h.db, e)) return true;
  if (f.useBlank && !tvsDbCheckBlank(&h, &f.blank)) return true;
  return !f.includeVirtual && (e->flags & kEntFlagVirtual) && e->kind != kEntShet;
}

int extentOf(DrawingId id, ExtentFilter f, Vector* min, Vector* max) {
  if (!rkdb::findDrawing(id) || !tvsDbGetBlank(id, &f.blank)) return 0;
  ExtBox extent = kRkEmptyExtBox;
  bool united = false;
  FindHndl find{};
  EntityHndl h{};
  for (int more = tvsEnthGetFirst(id, &find, &h); more; more = tvsEnthGetNext(&find, &h)) {
    ExtBox box;
    if (leftOut(f, h) || !sysDbGetEntExtBox(h.db, &box, h.ent)) continue;
    rkdb::uniteBox(extent, box);
    united = true;
  }
  if (min) *min = {extent.minX, extent.minY};
  if (max) *max = {extent.maxX, extent.maxY};
  if (!united) return 0;
  return extent.minX != extent.maxX || extent.minY != extent.maxY ? 1 : 0;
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
