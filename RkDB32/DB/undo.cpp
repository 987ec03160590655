// Undo and redo by marks: every entity a step creates, erases or restores
// carries the step's number in its undo chain; undoing a step toggles the
// erased flag of the entities whose latest mark it is and gives them a redo
// mark. Steps run 1..16384 and wrap; a ring byte per step says it holds marks.
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkDB32/drawings.h"
#include "RkDB32/render.h"
#include "RkDB32/undo.h"
#include "RkEnti32/param.h"
#include "RkKinds.h"

namespace {

using rkdb::chainAt;
using rkdb::isParamDimensionKind;
using rkdb::walkInUse;

// One side of the history: undo or redo.
struct Side {
  uint32_t& step;
  uint8_t* ring;
  NodePool<StepNode>& pool;
  bool redo;
  // The entity's marks of this side (read and stored field by field: the
  // record is packed).
  uint32_t count(const EntRecord* e) const { return redo ? e->redoCount : e->undoCount; }
  StepNode* chain(const EntRecord* e) const { return redo ? e->redoSteps : e->undoSteps; }
  void store(EntRecord* e, StepNode* chain, uint32_t count) const {
    if (redo) {
      e->redoSteps = chain, e->redoCount = count;
    } else {
      e->undoSteps = chain, e->undoCount = count;
    }
  }
};

Side undoSide(DbCtrl* db) { return {db->undoStep, db->undoRing, db->undoPool, false}; }
Side redoSide(DbCtrl* db) { return {db->redoStep, db->redoRing, db->redoPool, true}; }

bool validStep(uint32_t s) { return s >= 1 && s <= kRkUndoSteps; }
bool ringSet(const Side& side, uint32_t s) { return validStep(s) && side.ring[s - 1] != 0; }
uint32_t nextStep(uint32_t s) { return s >= kRkUndoSteps ? 1 : s + 1; }

// The step before s: 16384 before step 1 only when the ring has wrapped.
uint32_t previousStep(const Side& side, uint32_t s) {
  if (s == 1) return side.ring[kRkUndoSteps - 1] ? kRkUndoSteps : 0;
  return s - 1;
}

StepNode* latestMark(EntRecord* e, const Side& side) {
  uint32_t n = side.count(e);
  return n ? chainAt(side.chain(e), n, n - 1) : nullptr;
}

// Takes one mark node out of the entity's chain and releases it.
void dropMark(EntRecord* e, const Side& side, StepNode* node) {
  StepNode* chain = side.chain(e);
  uint32_t count = side.count(e);
  if (chain == node) chain = node->next;
  if (--count == 0) chain = nullptr;
  side.store(e, chain, count);
  rkdb::releaseNow(side.pool, node, 1);
}

StepNode* findMark(EntRecord* e, const Side& side, uint32_t s) {
  StepNode* p = side.chain(e);
  for (uint32_t i = 0, n = side.count(e); i < n && p; ++i, p = p->next) {
    if (p->step == s) return p;
  }
  return nullptr;
}

void dropMarksOf(EntRecord* e, const Side& side, uint32_t s) {
  while (StepNode* hit = findMark(e, side, s)) dropMark(e, side, hit);
}

// Step clearing: the step's marks vanish; an entity erased in that step can
// never come back and is released.
void clearStep(DbCtrl* db, uint32_t s) {
  Side side = undoSide(db);
  side.ring[s - 1] = 0;
  bool released = false;
  walkInUse(db, [&](EntRecord* e) {
    if (e->undoCount == 0 || !findMark(e, side, s)) return true;
    StepNode* latest = latestMark(e, side);
    if ((e->flags & kEntFlagErased) && latest && latest->step == s) {
      dbReleaseEnt(db, e, true);
      released = true;
    } else {
      dropMarksOf(e, side, s);
    }
    return true;
  });
  if (released) sysDbRemakeAllDisplayList(db);
}

// Redo reset: redo history ends; entities waiting erased for a redo go.
void resetRedo(DbCtrl* db) {
  db->redoStep = 0;
  std::memset(db->redoRing, 0, sizeof db->redoRing);
  bool released = false;
  walkInUse(db, [&](EntRecord* e) {
    if (e->redoCount == 0) return true;
    if (e->flags & kEntFlagErased) {
      dbReleaseEnt(db, e, true);
      released = true;
    } else {
      e->redoCount = 0;
      e->redoSteps = nullptr;
    }
    return true;
  });
  db->redoPool.lastUsed = nullptr;
  if (released) sysDbRemakeAllDisplayList(db);
}

// Appends the side's current step to the entity's marks (see the store's
// take rule: a correction during the take ends all history first).
int appendMark(DbCtrl* db, EntRecord* e, const Side& side) {
  uint32_t corrections = db->corrections;
  bool erased = e->flags & kEntFlagErased;
  StepNode* run = rkdb::takeNodes(rkdb::drawingHome(db), side.pool, side.count(e) + 1);
  if (!run) {
    dbShowOutOfMemory();
    return 0xFFFF;
  }
  if (db->corrections != corrections && erased) return 1;  // released with all its history
  uint32_t count = side.count(e);
  StepNode* old = side.chain(e);
  StepNode* to = run;
  StepNode* from = old;
  for (uint32_t i = 0; i < count; ++i, to = to->next, from = from->next) to->step = from->step;
  to->step = side.step;
  rkdb::releaseNow(side.pool, old, count);
  side.store(e, run, count + 1);
  side.pool.lastUsed = to;
  if (validStep(side.step)) side.ring[side.step - 1] = 1;
  return 1;
}

// Redraws the entities of a step with symbol references shown.
template <class Redraw>
void redrawStep(DbCtrl* db, uint32_t step, Redraw redraw) {
  uint8_t& symbRefs = db->environment.display.symbRefs;
  uint8_t saved = symbRefs;
  symbRefs = 1;
  redraw(db, step, 0);
  symbRefs = saved;
}

// Toggles the entities whose latest `from` mark is `step`, moving the mark
// to the `to` side; returns false when the walk could not finish.
struct ToggleResult {
  EntRecord* remembered = nullptr;  // the last entity with a mark of the previous step
  bool paramReset = false;
  bool markFailed = false;
  bool corrected = false;           // a correction ended all history meanwhile
};

ToggleResult toggleStep(DbCtrl* db, Side from, Side to, uint32_t step, uint32_t previous) {
  ToggleResult r;
  uint32_t corrections = db->corrections;
  walkInUse(db, [&](EntRecord* e) {
    if (from.count(e) == 0) return true;
    if (previous && findMark(e, from, previous)) r.remembered = e;
    StepNode* latest = latestMark(e, from);
    if (!latest || latest->step != step) return true;
    e->flags ^= kEntFlagErased;
    dropMark(e, from, latest);
    if (isParamDimensionKind(e->kind)) r.paramReset = true;
    if (appendMark(db, e, to) != 1) {
      r.markFailed = true;
      return false;
    }
    if (db->corrections != corrections) {
      r.corrected = true;
      return false;
    }
    return true;
  });
  return r;
}

DbCtrl* changeableDrawing(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db && rkdb::hasPools(db) && !rkdb::isProtected(db) ? db : nullptr;
}

// Takes back the latest undo mark of n entities (the first, then as `next`
// gives them) and steps the counter back; 0 at the first entity whose mark
// count differs from the first one's.
template <class Next>
int takeBackLatest(DbCtrl* db, EntRecord* first, int n, Next next) {
  Side side = undoSide(db);
  uint32_t count = first->undoCount;
  if (count == 0) return 0;
  EntRecord* e = first;
  for (int i = 0; i < n; ++i) {
    if (!e || e->undoCount != count) return 0;
    EntRecord* following = i + 1 < n ? next(i, e) : nullptr;
    dropMark(e, side, latestMark(e, side));
    e = following;
  }
  if (validStep(db->undoStep)) db->undoRing[db->undoStep - 1] = 0;
  db->undoStep = previousStep(side, db->undoStep);
  return 1;
}

}  // namespace

RK_API int sysDbSetUndoFlag(DbCtrl* db, EntRecord* ent) {
  if (!rkdb::hasPools(db) || !ent) return 0;
  return appendMark(db, ent, undoSide(db));
}

RK_API int sysDbSetRedoFlag(DbCtrl* db, EntRecord* ent) {
  if (!rkdb::hasPools(db) || !ent) return 0;
  return appendMark(db, ent, redoSide(db));
}

RK_API int sysDbUndoStart(DrawingId id) {
  DbCtrl* db = changeableDrawing(id);
  if (!db) return 0;
  if (db->status & kDbStatusUndoOff) return 1;
  db->undoStep = nextStep(db->undoStep);
  if (db->undoRing[db->undoStep - 1]) clearStep(db, db->undoStep);
  if (db->redoStep != 0) resetRedo(db);
  return 1;
}

RK_API int sysDbUndoExecute(DrawingId id) {
  DbCtrl* db = changeableDrawing(id);
  if (!db || !rkdb::findSelection(id)) return 0;
  Side undo = undoSide(db), redo = redoSide(db);
  uint32_t s = db->undoStep;
  if (!ringSet(undo, s) || !sysDbSetStatus(id, kDbStatusModified, 1)) return 0;
  uint32_t p = previousStep(undo, s);
  ToggleResult r = toggleStep(db, undo, redo, s, p);
  if (r.corrected) return 0;  // the history this undo belonged to is gone
  if (validStep(db->redoStep)) db->redoRing[db->redoStep - 1] = 1;
  db->lastUndoEntity = r.remembered;
  redrawStep(db, db->redoStep, sysDbRedoRedraw);
  if (r.paramReset) sysParamResetPrmNum(db, db->entities.first, 0);
  db->undoRing[s - 1] = 0;
  db->undoStep = p;
  return r.markFailed ? 0 : 1;
}

RK_API int sysDbUndoRestore(DrawingId id) {
  DbCtrl* db = changeableDrawing(id);
  if (!db || db->undoStep == 0) return 0;
  Side undo = undoSide(db);
  if (ringSet(undo, db->undoStep)) clearStep(db, db->undoStep);
  db->undoStep = previousStep(undo, db->undoStep);
  return 1;
}

RK_API int sysDbGetUndoStatus(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db && ringSet(undoSide(db), db->undoStep) ? 1 : 0;
}

RK_API uint32_t sysDbGetUndoCurrentCount(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db ? db->undoStep : 0;
}

static int lastVectorOf(EntRecord* e, Vector* out) {
  if (!e || !out || e->pointCount == 0) return 0;
  PointNode* p = chainAt(e->points, e->pointCount, e->pointCount - 1u);
  if (!p) return 0;
  *out = {p->x, p->y};
  return 1;
}

RK_API int sysDbGetUndoLastVector(DrawingId id, Vector* out) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db ? lastVectorOf(db->lastUndoEntity, out) : 0;
}

RK_API int sysDbGetRedoLastVector(DrawingId id, Vector* out) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db ? lastVectorOf(db->lastRedoEntity, out) : 0;
}

RK_API int sysDbRedoStart(DrawingId id) {
  DbCtrl* db = changeableDrawing(id);
  if (!db || !ringSet(undoSide(db), db->undoStep)) return 0;
  db->redoStep = nextStep(db->redoStep);
  return 1;
}

RK_API int sysDbGetRedoStatus(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db && ringSet(redoSide(db), db->redoStep) ? 1 : 0;
}

RK_API int sysDbRedoExecute(DrawingId id) {
  DbCtrl* db = changeableDrawing(id);
  if (!db) return 0;
  Side undo = undoSide(db), redo = redoSide(db);
  uint32_t r = db->redoStep;
  if (!ringSet(redo, r) || !sysDbSetStatus(id, kDbStatusModified, 1)) return 0;
  uint32_t q = previousStep(redo, r);
  db->undoStep = nextStep(db->undoStep);
  ToggleResult t = toggleStep(db, redo, undo, r, q);
  if (t.corrected) return 0;
  if (validStep(db->undoStep)) db->undoRing[db->undoStep - 1] = 1;
  db->lastRedoEntity = t.remembered;
  redrawStep(db, db->undoStep, sysDbUndoRedraw);
  if (t.paramReset) sysParamResetPrmNum(db, db->entities.first, 0);
  db->redoRing[r - 1] = 0;
  db->redoStep = q;
  return t.markFailed ? 0 : 1;
}

RK_API int sysDbClrUndoFlag(const EntityHndl* handles, int n) {
  if (!handles || n <= 0 || !handles[0].db || !handles[0].ent || handles[0].db->undoStep == 0) return 0;
  DbCtrl* db = handles[0].db;
  return takeBackLatest(db, handles[0].ent, n, [&](int i, EntRecord*) -> EntRecord* {
    return handles[i + 1].db == db ? handles[i + 1].ent : nullptr;
  });
}

RK_API int sysDbClrUndoFlagFromDbEnt(const EntityHndl* first, int n) {
  if (!first || n <= 0 || !first->db || !first->ent || first->db->undoStep == 0) return 0;
  DbCtrl* db = first->db;
  return takeBackLatest(db, first->ent, n, [&](int, EntRecord* e) -> EntRecord* {
    return e == db->entities.lastUsed ? nullptr : e->next;
  });
}

void dbDropUndoMarksTo(DbCtrl* db, EntRecord* ent, uint32_t count) {
  if (!rkdb::hasPools(db) || !ent) return;
  Side side = undoSide(db);
  while (ent->undoCount > count) {
    StepNode* latest = latestMark(ent, side);
    if (!latest) return;
    dropMark(ent, side, latest);
  }
}
