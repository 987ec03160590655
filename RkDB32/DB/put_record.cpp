// The first step of every creation (the database's dbNewEntRecord): the
// attributes resolved against the process-wide work copy and the ribbon
// (the drawing's defaults and current layer where the ribbon answers 0),
// all nodes taken, the record filled, the ID and the undo mark given.
#include "DB/put_record.h"

#include <cstring>

#include "DB/drawing_list.h"
#include "DB/entity_ids.h"
#include "RkDB32/undo.h"
#include "RkLimits.h"
#include "RkSys32.h"

namespace rkdb {

namespace {

constexpr uint8_t kVirtual = 2;

// The resolved attributes of the latest creation.
struct WorkAttr {
  uint8_t color1 = 1;
  uint8_t color2 = 1;
  uint8_t virtualColor = 1;
  uint16_t layer = 1;
  uint8_t lineType = 1;
  uint8_t pen1 = 1;
  uint8_t pen2 = 1;
  uint16_t groupSet = 0;
  uint8_t realVirtual = 1;
};
WorkAttr g_work;

// A ribbon value, or the drawing's own when the ribbon answers 0 (no ribbon).
uint8_t ribbonOr(int ribbon, int own) { return static_cast<uint8_t>(ribbon > 0 ? ribbon : own); }

uint16_t layerOf(const DbCtrl* db) {
  int ribbon = sysKrnlGetRibbonLayerNumber();
  return static_cast<uint16_t>(ribbon > 0 ? ribbon : db->currentLayer + 1);
}

uint8_t ribbonMode() { return static_cast<uint8_t>(sysKrnlGetRibbonConstMode() + 1); }

void dbResolveAttr(const DbCtrl* db, const Attr* a) {
  const DefAttr& own = db->defaults.attr;
  WorkAttr& w = g_work;
  if (!a) {
    w.color1 = ribbonOr(sysKrnlGetRibbonLineColor(), own.color);
    w.layer = layerOf(db);
    w.lineType = ribbonOr(sysKrnlGetRibbonLineType(), own.lineType);
    w.pen1 = ribbonOr(sysKrnlGetRibbonPenNumber(), own.pen);
    w.realVirtual = ribbonMode();
    return;
  }
  w.color1 = a->color1 ? a->color1 : ribbonOr(sysKrnlGetRibbonLineColor(), own.color);
  if (a->color2) w.color2 = a->color2;
  if (a->virtualColor) w.virtualColor = a->virtualColor;
  w.layer = a->layer ? a->layer : layerOf(db);
  w.lineType = a->lineType ? a->lineType : ribbonOr(sysKrnlGetRibbonLineType(), own.lineType);
  w.pen1 = a->pen1 ? a->pen1 : ribbonOr(sysKrnlGetRibbonPenNumber(), own.pen);
  if (a->pen2) w.pen2 = a->pen2;
  w.groupSet = a->groupSet;
  w.realVirtual = a->realVirtual ? a->realVirtual : ribbonMode();
}

uint16_t propertiesOf(const Attr* a) {
  if (!a || !a->props) return 0;
  return static_cast<uint16_t>(a->propCount < kRkAttrMaxProps ? a->propCount : kRkAttrMaxProps);
}

// Takes every run of the new entity; false when memory ran out.
bool takeAll(DbCtrl* db, const EntShape& s, NewEntity* n, PropertyNode** props, uint16_t propCount,
             StrRecord** text) {
  PoolHome home = drawingHome(db);
  n->totalPoints = s.points + s.subPoints;
  n->totalReals = s.reals + s.subReals;
  n->totalInts = s.ints + s.subInts;
  if (!(n->ent = takeNodes(home, db->entities, 1))) return false;
  if (n->totalPoints && !(n->runs.points = takeNodes(home, db->points, n->totalPoints))) return false;
  if (n->totalReals && !(n->runs.reals = takeNodes(home, db->reals, n->totalReals))) return false;
  if (n->totalInts && !(n->runs.ints = takeNodes(home, db->ints, n->totalInts))) return false;
  if (s.textLength && !(*text = strReserve(drawingStrings(db), s.textLength))) return false;
  if (s.subs && !(n->runs.subs = takeNodes(home, db->subs, s.subs))) return false;
  if (propCount && !(*props = takeNodes(home, db->props, propCount))) return false;
  return true;
}

void fillRecord(NewEntity* n, const EntShape& s, StrRecord* text) {
  EntRecord* e = n->ent;
  const WorkAttr& w = g_work;
  e->flags = w.realVirtual == kVirtual ? kEntFlagVirtual : 0;
  e->color1 = w.color1;
  e->color2 = w.color2;
  e->lineType = w.lineType;
  e->virtualColor = w.virtualColor;
  e->pen1 = w.pen1;
  e->pen2 = w.pen2;
  e->groupSet = w.groupSet;
  e->layer = w.layer;
  e->pointCount = s.points;
  e->points = s.points ? n->runs.points : nullptr;
  e->realCount = s.reals;
  e->reals = s.reals ? n->runs.reals : nullptr;
  e->intCount = s.ints;
  e->ints = s.ints ? n->runs.ints : nullptr;
  e->subCount = s.subs;
  e->subs = n->runs.subs;
  e->textLength = text ? s.textLength : 0;
  e->text = text;
  // The sub-entities' shares follow the entity's own nodes; without shares
  // there is nothing to find (and the walk would touch every node).
  n->subPoints = s.subPoints ? chainSkip(n->runs.points, s.points) : nullptr;
  n->subReals = s.subReals ? chainSkip(n->runs.reals, s.reals) : nullptr;
  n->subInts = s.subInts ? chainSkip(n->runs.ints, s.ints) : nullptr;
}

// Copies and commits the properties at once.
void fillProperties(DbCtrl* db, EntRecord* e, PropertyNode* first, const Attr* a, uint16_t count) {
  PropertyNode* p = first;
  for (uint16_t i = 0; i < count; ++i, p = p->next) p->prop = a->props[i];
  e->props = count ? first : nullptr;
  e->propCount = count;
  commitRun(db->props, first, count);
}

}  // namespace

int dbNewEntRecord(DrawingId id, const Attr* attr, const EntShape& shape, NewEntity* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || isProtected(db) || !hasPools(db)) return 0;
  if (shape.textLength > kStrMaxLength) return 0;  // no chunk could ever hold the text
  *out = NewEntity{};
  out->db = db;
  uint16_t propCount = propertiesOf(attr);
  PropertyNode* props = nullptr;
  StrRecord* text = nullptr;
  dbResolveAttr(db, attr);
  if (!takeAll(db, shape, out, &props, propCount, &text)) {
    if (text) strRelease(drawingStrings(db), text);
    dbShowOutOfMemory();
    return 0xFFFF;
  }
  fillRecord(out, shape, text);
  fillProperties(db, out->ent, props, attr, propCount);
  if (!dbAssignEntityID(db, out->ent, nullptr)) {
    abandonEntity(*out);
    return 0;
  }
  if (sysDbSetUndoFlag(db, out->ent) != 1) {
    abandonEntity(*out);
    return 0xFFFF;
  }
  return 1;
}

void commitEntity(NewEntity& n) {
  DbCtrl* db = n.db;
  db->entities.lastUsed = n.ent;
  commitRun(db->points, n.runs.points, n.totalPoints);
  commitRun(db->reals, n.runs.reals, n.totalReals);
  commitRun(db->ints, n.runs.ints, n.totalInts);
  commitRun(db->subs, n.runs.subs, n.ent->subCount);
  if (n.ent->text) strSetOwner(n.ent->text, n.ent);
}

void abandonEntity(NewEntity& n) {
  DbCtrl* db = n.db;
  EntRecord* e = n.ent;
  releaseNow(db->props, e->props, e->propCount);
  releaseNow(db->undoPool, e->undoSteps, e->undoCount);
  if (e->text) strRelease(drawingStrings(db), e->text);
  resetEntRecord(e, true);
}

bool lastResolvedVirtual() { return g_work.realVirtual == kVirtual; }

}  // namespace rkdb
