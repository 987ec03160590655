// Releasing entities and the garbage correction: erased entities and all
// marked nodes go back to the free parts of their pools, and all undo and
// redo history ends. A correction raises the drawing's correction count,
// which callers holding store state across a take compare (see pool.h).
#include <cstring>

#include "RkSys32.h"
#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkDB32/entity.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkDB32/store.h"
#include "RkFind32/slist.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"

namespace {
// The cursor shape while the correction works.
constexpr int kCursorHourGlass = 2;
}  // namespace

namespace {

// True when another parametric dimension in use, not erased, has the ID.
bool otherLiveParamWithId(DbCtrl* db, const EntRecord* ent) {
  return !rkdb::walkInUse(db, [&](const EntRecord* e) {
    return e == ent || !rkdb::isParamDimensionKind(e->kind) || (e->flags & kEntFlagErased) || e->id != ent->id;
  });
}

// Takes every selection node naming the entity out of the selection list.
void dropFromSelection(DbCtrl* db, EntRecord* ent) {
  SelCtrl* sel = rkdb::findSelection(db->id);
  if (!sel || !sel->nodes.lastUsed) return;
  SelNode* stop = sel->nodes.lastUsed;
  for (SelNode* n = sel->nodes.first; n;) {
    SelNode* next = n->next;
    bool atEnd = n == stop;
    if (n->entity == ent) sysDbTakeSelEnt(sel, n);
    if (atEnd) break;
    n = next;
  }
}

void clearHistoryOf(EntRecord* e) {
  rkdb::releaseLater<StepNode>(e->undoSteps, e->undoCount);
  rkdb::releaseLater<StepNode>(e->redoSteps, e->redoCount);
  e->undoCount = 0;
  e->undoSteps = nullptr;
  e->redoCount = 0;
  e->redoSteps = nullptr;
}

// Step 4 of the correction: erased entities are released, all others lose
// their undo and redo marks. True when an entity was released.
bool releaseErasedAndHistory(DbCtrl* db) {
  bool released = false;
  rkdb::walkInUse(db, [&](EntRecord* e) {
    if (e->flags & kEntFlagErased) {
      if (rkdb::isParamDimensionKind(e->kind) && !otherLiveParamWithId(db, e)) sysDbDelParamDistEntAll(db, e);
      dbReleaseEnt(db, e, false);
      released = true;
    } else {
      clearHistoryOf(e);
    }
    return true;
  });
  return released;
}

void endHistory(DbCtrl* db) {
  db->undoStep = 0;
  db->redoStep = 0;
  std::memset(db->undoRing, 0, sizeof db->undoRing);
  std::memset(db->redoRing, 0, sizeof db->redoRing);
  db->lastUndoEntity = nullptr;
  db->lastRedoEntity = nullptr;
}

void reclaimAll(DbCtrl* db) {
  rkdb::reclaimMarked(db->undoPool);
  rkdb::reclaimMarked(db->redoPool);
  rkdb::reclaimMarked(db->subs);
  rkdb::reclaimMarked(db->points);
  rkdb::reclaimMarked(db->reals);
  rkdb::reclaimMarked(db->ints);
  rkdb::reclaimMarked(db->props);
  rkdb::reclaimMarked(db->paramDists);
}

}  // namespace

namespace rkdb {

int releaseSubEnts(DbCtrl* db, SubEntNode* first, uint16_t n, bool immediate) {
  int ok = 1;
  SubEntNode* s = first;
  for (uint16_t i = 0; i < n && s; ++i, s = s->next) {
    ok &= releaseRun(db->points, s->points, s->pointCount, immediate);
    ok &= releaseRun(db->reals, s->reals, s->realCount, immediate);
    ok &= releaseRun(db->ints, s->ints, s->intCount, immediate);
  }
  ok &= releaseRun(db->subs, first, n, immediate);
  return ok;
}

}  // namespace rkdb

int dbReleaseEnt(DbCtrl* db, EntRecord* ent, bool immediate) {
  if (immediate) dropFromSelection(db, ent);
  rkdb::moveToEnd(db->entities, ent);
  int ok = 1;
  ok &= rkdb::releaseRun(db->undoPool, ent->undoSteps, ent->undoCount, immediate);
  ok &= rkdb::releaseRun(db->redoPool, ent->redoSteps, ent->redoCount, immediate);
  ok &= rkdb::releaseSubEnts(db, ent->subs, ent->subCount, immediate);
  ok &= rkdb::releaseRun(db->points, ent->points, ent->pointCount, immediate);
  ok &= rkdb::releaseRun(db->reals, ent->reals, ent->realCount, immediate);
  ok &= rkdb::releaseRun(db->ints, ent->ints, ent->intCount, immediate);
  ok &= rkdb::releaseRun(db->props, ent->props, ent->propCount, immediate);
  ok &= rkdb::releaseRun(db->paramDists, ent->paramDists, ent->paramDistCount, immediate);
  if (ent->text) rkdb::strRelease(rkdb::drawingStrings(db), ent->text);
  rkdb::resetEntRecord(ent, true);
  return ok;
}

int dbGarbageCorrect(DbCtrl* db, bool showMessage) {
  if (!rkdb::hasPools(db)) return 0;
  if (showMessage) sysMsgIdBoxGetAnswer(kMsgMemoryOptimise, kMsgCaptionNotice, MB_ICONINFORMATION);
  if (!db->entities.lastUsed) return 1;
  int previousCursor = sysKrnlChangeCursor(kCursorHourGlass);
  if (!tvsSlistArrangeEnt(db->id)) {
    sysKrnlChangeCursor(previousCursor);
    return 0;
  }
  ++db->corrections;
  bool released = releaseErasedAndHistory(db);
  endHistory(db);
  reclaimAll(db);
  if (released) sysDbRemakeAllDisplayList(db);
  sysKrnlChangeCursor(previousCursor);
  return 1;
}

void dbStrGarbageCorrect(DbCtrl* db) { rkdb::strGarbageCorrect(rkdb::drawingStrings(db)); }

void selStrGarbageCorrect(SelCtrl* sel) { rkdb::strGarbageCorrect(rkdb::selStrings(sel)); }

RK_API int sysDbGarbageCorrect(DrawingId id, int showMessage) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db ? dbGarbageCorrect(db, showMessage != 0) : 0;
}

RK_API int sysDbStrGarbageCorrect(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  if (!rkdb::hasPools(db)) return 0;
  dbStrGarbageCorrect(db);
  return 1;
}
