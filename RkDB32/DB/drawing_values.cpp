// The small per-drawing values other libraries keep here: last input
// point, origin with its switch and offset buffer, grid reference point,
// current layer, the layer and group rows and the technical-illustration
// views. Each call is refused for a drawing that does not exist.
#include <cstring>

#include "DB/drawing_list.h"
#include "RkDB32/drawings.h"

using rkdb::findDrawing;

namespace {

// The member pointer selects which point of the record is written, so one body serves several
// setters. A protected drawing is not refused here.
int storePoint(DrawingId id, Vector DbCtrl::*field, const Vector* in) {
  DbCtrl* db = findDrawing(id);
  if (!db || !in) return 0;
  db->*field = *in;
  return 1;
}

int loadPoint(DrawingId id, Vector DbCtrl::*field, Vector* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out) return 0;
  *out = db->*field;
  return 1;
}

// Layers and groups are numbered from 1 for callers, while the arrays start at 0; each access
// below is checked here first and then uses the number less one.
bool validLayer(int layer) { return layer >= 1 && layer <= static_cast<int>(kRkLayerCount); }
bool validGroup(int group) { return group >= 1 && group <= static_cast<int>(kRkGroupCount); }

// 1 when some entity in use that is neither virtual nor erased has the layer.
uint8_t layerInUse(const DbCtrl* db, int layer) {
  // The list can go on past the last entity in use, so the walk is bounded by that entity; null
  // means that none is in use.
  const EntRecord* stop = db->entities.lastUsed;
  if (!stop) return 0;
  for (const EntRecord* e = db->entities.first; e; e = e->next) {
    if (e->layer == layer && !(e->flags & (kEntFlagVirtual | kEntFlagErased))) return 1;
    // Tested after the entity itself has been looked at, so the last one in use still counts.
    if (e == stop) break;
  }
  return 0;
}

void setOrgFlag(DbCtrl* db, uint8_t flag) {
  db->originSwitch = flag;
  // Switching off also drops the collected offset, so the next one starts from zero; any other
  // flag keeps it.
  if (flag == 0) db->originOffset = {0.0, 0.0};
}

}  // namespace

RK_API int sysDbSetLastPoint(DrawingId id, const Vector* point) {
  DbCtrl* db = findDrawing(id);
  if (!db || !point) return 0;
  // A protected drawing keeps its old point, yet the call still reports 1; callers cannot tell the
  // two cases apart by the result.
  if (!rkdb::isProtected(db)) db->lastPoint = *point;
  return 1;
}

RK_API int sysDbGetLastPoint(DrawingId id, Vector* out) { return loadPoint(id, &DbCtrl::lastPoint, out); }
RK_API int tvsDbSetOrgPoint(DrawingId id, const Vector* point) { return storePoint(id, &DbCtrl::origin, point); }
RK_API int tvsDbGetOrgPoint(DrawingId id, Vector* out) { return loadPoint(id, &DbCtrl::origin, out); }
RK_API int tvsDbSetGridRefPoint(DrawingId id, const Vector* point) { return storePoint(id, &DbCtrl::gridRef, point); }
RK_API int tvsDbGetGridRefPoint(DrawingId id, Vector* out) { return loadPoint(id, &DbCtrl::gridRef, out); }

// With id 0 every drawing takes the switch, and the result is 0.
RK_API int sysDbSetOrgPntFlag(DrawingId id, uint8_t flag) {
  if (id == 0) {
    for (DbCtrl* db = rkdb::firstDrawing(); db; db = db->next) setOrgFlag(db, flag);
    return 0;
  }
  DbCtrl* db = findDrawing(id);
  if (!db) return 0;
  setOrgFlag(db, flag);
  return 1;
}

RK_API int sysDbGetOrgPntFlag(DrawingId id, uint8_t* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out) return 0;
  *out = db->originSwitch;
  return 1;
}

RK_API int sysDbSetOrgPntBuffer(DrawingId id, const Vector* offset) {
  DbCtrl* db = findDrawing(id);
  if (!db || !offset) return 0;
  // Offsets add up and do not replace each other: (1, 2) followed by (3, -1) leaves (4, 1).
  db->originOffset.x += offset->x;
  db->originOffset.y += offset->y;
  return 1;
}

RK_API int sysDbGetOrgPntBuffer(DrawingId id, Vector* out) { return loadPoint(id, &DbCtrl::originOffset, out); }

RK_API int tvsDbGetCurrentLayer(DrawingId id) {
  DbCtrl* db = findDrawing(id);
  // The layer is stored from 0 and reported from 1, which leaves 0 free to mean that the drawing
  // does not exist.
  return db ? db->currentLayer + 1 : 0;
}

RK_API int tvsDbSetCurrentLayer(DrawingId id, int layer) {
  DbCtrl* db = findDrawing(id);
  if (!db || !validLayer(layer)) return 0;
  db->currentLayer = static_cast<uint8_t>(layer - 1);
  return 1;
}

RK_API int sysDbSetLayrInf(DrawingId id, int layer, const LayerInfo* in) {
  DbCtrl* db = findDrawing(id);
  if (!db || !in || !validLayer(layer)) return 0;
  // Replaces the whole row, including its used mark, but sysDbGetLayrInf works that mark out again
  // before it hands the row back.
  db->layers[layer - 1] = *in;
  return 1;
}

RK_API int sysDbGetLayrInf(DrawingId id, int layer, LayerInfo* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out || !validLayer(layer)) return 0;
  // Reading a layer writes to the drawing: the mark is refreshed in the stored row and then copied
  // out. Each call may walk all entities in use, which counts when a caller loops over every
  // layer.
  db->layers[layer - 1].used = layerInUse(db, layer);
  *out = db->layers[layer - 1];
  return 1;
}

RK_API int sysDbSetGroupInf(DrawingId id, int group, const GroupInfo* in) {
  DbCtrl* db = findDrawing(id);
  // Group rows are refused for a protected drawing, unlike the layer rows above.
  if (!db || !in || !validGroup(group) || rkdb::isProtected(db)) return 0;
  db->groups[group - 1] = *in;
  return 1;
}

RK_API int sysDbGetGroupInf(DrawingId id, int group, GroupInfo* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out || !validGroup(group)) return 0;
  *out = db->groups[group - 1];
  return 1;
}

RK_API int sysDbSetTecIllInf(DrawingId id, const TecIllInfo* in) {
  DbCtrl* db = findDrawing(id);
  if (!db || !in) return 0;
  db->tecIllSwitches = in->switches;
  // The length is that of the drawing's own array, and the getter uses that of the caller's; the
  // two must stay the same size.
  std::memcpy(db->tecIllViews, in->views, sizeof db->tecIllViews);
  return 1;
}

RK_API int sysDbGetTecIllInf(DrawingId id, TecIllInfo* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out) return 0;
  out->switches = db->tecIllSwitches;
  std::memcpy(out->views, db->tecIllViews, sizeof out->views);
  return 1;
}
