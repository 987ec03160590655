// The line envelope command: the run's order of steps under the abort
// dialog, and the clean-up every path takes. A run that is cancelled, or
// fails once lines were taken, leaves the drawing as it was: the taken
// lines shown again, copies made in it removed, and the undo marks and the
// modified bit of the run taken back. The work drawing goes with its
// document at the end of every run.
#include <new>

#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/render.h"
#include "RkDB32/undo.h"
#include "RkPlatform.h"
#include "RkSrvc32/document.h"
#include "RkSys32/dialogs.h"
#include "RkSys32/windows.h"
#include "envelope/envelope_run.h"

namespace rkenv {

namespace {

constexpr const char* kDialogText = "線分包絡処理中です";
bool gRunning = false;  // one run at a time: the pump must not start another

SavedUndo saveUndo(const DbCtrl* db) {
  SavedUndo u{};
  u.step = db->undoStep;
  u.ring = u.step >= 1 && u.step <= kRkUndoSteps ? db->undoRing[u.step - 1] : 0;
  u.modified = db->status & kDbStatusModified;
  u.corrections = db->corrections;
  return u;
}

const StepNode* latestMark(const EntRecord* e) {
  const StepNode* n = e->undoSteps;
  for (uint32_t i = 1; n && i < e->undoCount; ++i) n = n->next;
  return e->undoCount ? n : nullptr;
}

// Takes back the undo mark the run gave an entity: only while no garbage
// correction has renumbered the history and the mark is of the run's step;
// the step counter and its ring byte stay as they were before the run.
bool takeBackMark(Run& r, EntRecord* e) {
  const SavedUndo& u = r.undo;
  const StepNode* latest = latestMark(e);
  if (r.db->corrections != u.corrections || u.step == 0 || !latest || latest->step != u.step) return false;
  EntityHndl h = enthMakeHandle(r.db, e);
  if (!sysDbClrUndoFlag(&h, 1)) return false;
  r.db->undoStep = u.step;  // the take-back stepped the counter back
  return true;
}

// Every entity of the drawing in use, erased ones too.
template <class Visit>
void forEachEntity(DbCtrl* db, Visit visit) {
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e && e->kind != 0; e = e->next) {
    visit(e);
    if (e == db->entities.lastUsed) break;
  }
}

// Removes the copies made in the drawing and shows the taken lines again.
void restoreDrawing(Run& r) {
  bool allTakenBack = true;
  for (uint32_t id : r.copiedBack) {
    EntityHndl h{};
    if (!tvsEnthGetHndl(r.id, id, &h)) continue;
    sysDbEraseEnt(&h);
    sysEnthEraseEnt(&h);
    allTakenBack = takeBackMark(r, h.ent) && allTakenBack;
  }
  forEachEntity(r.db, [&](EntRecord* e) {
    if (!(e->flags & kEntFlagEnvelope) || !(e->flags & kEntFlagErased)) return;
    e->flags &= static_cast<uint16_t>(~kEntFlagErased);
    allTakenBack = takeBackMark(r, e) && allTakenBack;
    EntityHndl h{};
    if (tvsEnthGetHndl(r.id, e->id, &h)) tvsEnthDraw(&h);
  });
  // The step's ring byte as it was, unless a mark of the run is still there.
  if (allTakenBack && r.db->corrections == r.undo.corrections && r.undo.step >= 1 &&
      r.undo.step <= kRkUndoSteps) {
    r.db->undoStep = r.undo.step;
    r.db->undoRing[r.undo.step - 1] = r.undo.ring;
  }
  if (!r.undo.modified) sysDbSetStatus(r.id, kDbStatusModified, 0);
}

void clearMarks(Run& r) {
  forEachEntity(r.db, [](EntRecord* e) { e->flags &= static_cast<uint16_t>(~kEntFlagEnvelope); });
}

// The work drawing's document is closed, and the drawing goes with it.
void closeWork(Run& r) {
  if (!r.workId) return;
  if (DbCtrl* w = sysDbGetCtrlPtr(r.workId)) sysOleDocumentClose(w->document);
  sysWndDestroyDBWindows(r.workId);
  tvsDbDelete(r.workId);
  r.workId = 0;
  r.work = nullptr;
}

int runSteps(Run& r, bool* collected) {
  if (!envCollect(r)) return 0;
  *collected = true;
  auto go = [&](int result) { return result != 0 && !r.cancelled; };
  int result = envCutByLoops(r);
  if (r.cancelled) return 0;
  if (!result && !go(envMergeAll(r))) return 0;
  if (!go(envMakeEndFlags(r))) return 0;
  if (!go(envMarkFreeEnds(r))) return 0;
  if (!r.cancelled) envRespanFree(r);
  if (!r.cancelled) envExtendFreeEnd(r);
  if (!r.cancelled) envTrimAtCrossings(r);
  if (r.cancelled || r.failed) return 0;
  return envCopyBack(r);
}

int run(Run& r, const Vector* points, uint16_t n, const uint8_t* select) {
  if (!envBuildOutline(r, points, n)) return 0;
  for (int t = 0; t < kRkEnvelopeLineTypes; ++t) {
    if (select[t]) r.lineTypes |= static_cast<uint16_t>(1u << t);
  }
  r.undo = saveUndo(r.db);
  HWND dialog = sysAbortCreateDialogBox(rkSjis(kDialogText));
  bool collected = false;
  int result = 0;
  try {
    result = runSteps(r, &collected);
  } catch (const std::bad_alloc&) {
    r.failed = true;
    result = 0;
  }
  if (dialog) sysAbortDestroyDialogBox();
  // A run that took lines and did not rebuild them leaves the drawing as it
  // was; only a table of end flags that could not be had leaves the lines
  // as cutting or merging left them, copied back.
  if (collected && (r.cancelled || result == 0) && !r.keptBack) restoreDrawing(r);
  clearMarks(r);
  closeWork(r);
  return r.cancelled ? 0 : result;
}

}  // namespace

}  // namespace rkenv

RK_API int sysPopInLinePopProc(DrawingId id, const Vector* points, uint16_t n, const uint8_t* select) {
  using namespace rkenv;
  if (id == 0 || !points || !select || gRunning) return 0;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !db->entities.first) return 0;
  gRunning = true;
  int result = 0;
  try {
    Run r;
    r.id = id;
    r.db = db;
    result = run(r, points, n, select);
  } catch (const std::bad_alloc&) {
    result = 0;
  }
  gRunning = false;
  return result;
}
