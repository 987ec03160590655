// Putting entities and symbols into a drawing's selection and taking them
// out: the selection bits of the entities, their nodes in the selection
// list (bit 0x0080 stays true exactly for entities with a whole-entity
// node) and the redraw of what changed; and the bit helpers of undo,
// redraw and base-line marks.
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkDB32/entity_draw.h"
#include "RkFind32/select.h"
#include "RkKinds.h"
#include "find/find_internal.h"
#include "select/select_internal.h"

using rkfind::firstInList;
using rkfind::nextInList;
using namespace rksel;

namespace {

// Both forms of selection, whole and part. The list bit is left out because it may only fall once
// the nodes are gone.
constexpr uint16_t kSelBits = kEntFlagSelected | kEntFlagPartSelected;

bool isSet(const EntityHndl* h) { return (h->flags & kHndlSetBit) != 0; }
bool isOne(const EntityHndl* h) { return h && !isSet(h) && h->db && h->ent; }

// The callback steers the walk: true goes on to the next entity, false ends it. Records of kind 0
// are passed over and never reach it.
template <class Fn>
void eachEntity(DbCtrl* db, Fn fn) {
  for (EntRecord* e = firstInList(db); e; e = nextInList(db, e)) {
    if (e->kind != 0 && !fn(e)) return;
  }
}

// Takes every node of the entity out of the list.
void takeNodes(SelCtrl* sel, EntRecord* e) {
  // The list ends at lastUsed, not at a null next, and a null lastUsed means an empty list even
  // when first is set.
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;) {
    // The successor is read before the node is taken out, since the node's links can't be relied
    // on afterwards.
    SelNode* next = n == sel->nodes.lastUsed ? nullptr : n->next;
    if (n->entity == e) {
      sysDbTakeSelEnt(sel, n);
      if (!sel->nodes.lastUsed) break;
    }
    n = next;
  }
}

bool forcedKind(const EntRecord* e) {
  return e->kind == kEntSymb || e->symbol != 0 || e->kind == kEntParaml || e->kind == kEntParamr;
}

// Select of one or all entities; `draw` and `testSelectable` choose the variant.
int selectOn(const EntityHndl* h, bool draw, bool testSelectable) {
  if (!h || !h->db) return 0;
  if (!isSet(h)) {
    EntRecord* e = h->ent;
    // An entity that is already selected but fails the selectable test still gives 0, because this
    // check comes before the early success below.
    if (!h->sel || !e || erased(e) || (testSelectable && !selectable(e))) return 0;
    if (e->flags & kEntFlagSelected) return 1;
    return selectOne(h->db, h->sel, e, draw);
  }
  // As a set, only the whole drawing is accepted here; a handle of kHndlSelection gives 0.
  if (h->flags != kHndlAll || !h->sel) return 0;
  int ok = 1;
  eachEntity(h->db, [&](EntRecord* e) {
    if ((e->flags & kEntFlagSelected) || erased(e) || (testSelectable && !selectable(e))) return true;
    // Nothing is drawn per entity; one sysDbDrawSel after the walk shows them all. A failure ends
    // the walk, leaves the entities selected so far as they are and skips that draw.
    ok = selectOne(h->db, h->sel, e, false);
    return ok == 1;
  });
  if (!ok) return 0;
  return draw ? (sysDbDrawSel(h->db, h->sel) ? 1 : 0) : 1;
}

// Deselect of one entity or of the whole selection.
int selectOff(const EntityHndl* h, bool draw) {
  if (!h || !h->db || !h->sel) return 0;
  if (!isSet(h)) return h->ent ? deselectOne(h->db, h->sel, h->ent, draw) : 0;
  if (h->flags != kHndlSelection) return 0;
  SelCtrl* sel = h->sel;
  bool drawing = draw;
  int ok = 1;
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;
       n = n == sel->nodes.lastUsed ? nullptr : n->next) {
    EntRecord* e = n->entity;
    if (!e) continue;
    e->flags &= kEntSelectionClearMask;
    // A failed draw leaves the rest drawn as they were but never listed
    // nodes whose bits are cleared: the clearing goes on and the list is emptied.
    if (drawing && !erased(e) && !drawForced(h->db, e)) {
      drawing = false;
      ok = 0;
    }
  }
  // The nodes go last because they are the only way this loop reaches the entities whose bits it
  // clears.
  sysDbClearSel(sel);
  return ok;
}

// The selection mark on a symbol and every member, erased members included.
void markSymbol(const DbCtrl* db, EntRecord* symbol) {
  symbol->flags |= kEntFlagSelMark;
  for (EntRecord* m : symbolRun(db, symbol)) m->flags |= kEntFlagSelMark;
}

// One of the bit helpers: `bit` set (On) or cleared (Off) on one entity or
// on every entity of the drawing.
int setBit(const EntityHndl* h, uint16_t bit, bool on, int16_t setValue, bool onSkipsErased) {
  if (!h || !h->db) return 0;
  if (!isSet(h)) {
    EntRecord* e = h->ent;
    if (!e) return 0;
    if (e->id == 0) return 1;
    if (on == ((e->flags & bit) != 0)) return 1;
    if (on) {
      if (onSkipsErased && erased(e)) return 1;
      e->flags |= bit;
    } else {
      e->flags &= static_cast<uint16_t>(~bit);
    }
    return sysDbDrawEnt(h->db, e) ? 1 : 0;
  }
  // The caller names the one set value it accepts, but the walk covers every entity of the drawing
  // whichever value that is.
  if (h->flags != setValue) return 0;
  int ok = 1;
  eachEntity(h->db, [&](EntRecord* e) {
    if (on) {
      if ((e->flags & bit) || erased(e)) return true;
      e->flags |= bit;
    } else {
      if (!(e->flags & bit)) return true;
      e->flags &= static_cast<uint16_t>(~bit);
      // An erased entity loses the bit too, but is not drawn.
      if (erased(e)) return true;
    }
    ok = sysDbDrawEnt(h->db, e) ? 1 : 0;
    return ok == 1;
  });
  return ok;
}

// The last step is found by walking at most undoCount nodes, so nodes beyond that count are
// ignored. With undoCount 2 and steps 5, 7, 9 the answer is true for 7 only; an entity without
// steps gives false.
bool lastStepIs(const EntRecord* e, uint32_t step) {
  const StepNode* last = nullptr;
  uint32_t left = e->undoCount;
  for (const StepNode* n = e->undoSteps; n && left; n = n->next, --left) last = n;
  return last && last->step == step;
}

}  // namespace

// ---------------------------------------------------------------- shared

int rksel::drawForced(DbCtrl* db, EntRecord* e) {
  // The force bit is up only for the length of the draw and comes down whether or not the draw
  // succeeded.
  bool force = forcedKind(e);
  if (force) e->flags |= kEntFlagForceDraw;
  int r = sysDbDrawEnt(db, e) ? 1 : 0;
  if (force) e->flags &= static_cast<uint16_t>(~kEntFlagForceDraw);
  return r;
}

// An entity that already has its list bit gets no second node. When only the draw fails, the
// result is 0 but the entity stays selected and listed.
int rksel::selectOne(DbCtrl* db, SelCtrl* sel, EntRecord* e, bool draw) {
  e->flags |= kEntFlagSelected;
  if (!(e->flags & kEntFlagInSelList)) {
    // The node store answers 1 on success and other values (0, 0xFFFF) on
    // failure; the bit must not stay without its node.
    if (sysDbPutSelEnt(sel, e) != 1) {
      e->flags &= static_cast<uint16_t>(~kEntFlagSelected);
      return 0;
    }
    e->flags |= kEntFlagInSelList;
  }
  return draw ? (sysDbDrawEnt(db, e) ? 1 : 0) : 1;
}

// The bits fall before the draw so that the entity is drawn as unselected. If that draw fails, the
// nodes and the list bit both stay, so they still agree with each other; an erased entity skips
// the draw and still loses its nodes.
int rksel::deselectOne(DbCtrl* db, SelCtrl* sel, EntRecord* e, bool draw) {
  e->flags &= static_cast<uint16_t>(~kSelBits);
  if (draw && !erased(e) && !drawForced(db, e)) return 0;
  takeNodes(sel, e);
  e->flags &= static_cast<uint16_t>(~kEntFlagInSelList);
  return 1;
}

// Members are the records that directly follow the symbol. The run ends at a record of kind 0, at
// the next symbol or at an entity whose symbol field is 0: for S1, a, b, S2, c the run of S1 is a,
// b. The field is only tested for being nonzero, not compared with this symbol.
std::vector<EntRecord*> rksel::symbolRun(const DbCtrl* db, EntRecord* symbol) {
  std::vector<EntRecord*> out;
  for (EntRecord* e = nextInList(db, symbol); e && e->kind != 0 && e->kind != kEntSymb && e->symbol != 0;
       e = nextInList(db, e)) {
    out.push_back(e);
  }
  return out;
}

// Erased members are filtered after the run is built, so one in the middle does not cut off those
// behind it.
std::vector<EntRecord*> rksel::symbolMembers(const DbCtrl* db, EntRecord* symbol) {
  std::vector<EntRecord*> out;
  for (EntRecord* e : symbolRun(db, symbol)) {
    if (!erased(e)) out.push_back(e);
  }
  return out;
}

// ---------------------------------------------------------------- entities

RK_API int tvsSelOnEnti(const EntityHndl* h) { return selectOn(h, true, true); }
// Without the selectable test and without drawing; erased entities are still refused.
RK_API int sysSelPutOnEnti(const EntityHndl* h) { return selectOn(h, false, false); }
RK_API int tvsSelOffEnti(const EntityHndl* h) { return selectOff(h, true); }
RK_API int sysSelTakeOffEnti(const EntityHndl* h) { return selectOff(h, false); }

// The part bit is raised only after the node was accepted. The list bit stays untouched, as it
// stands for whole-entity nodes alone.
RK_API int tvsSelPartOnEnti(const EntityHndl* h, const SubEnt* part) {
  if (!h || !h->db || !h->sel) return 0;
  if (!isSet(h)) {
    EntRecord* e = h->ent;
    if (!e) return 0;
    if (sysDbPutPartSelEnt(h->sel, e, part) != 1) return 0;
    e->flags |= kEntFlagPartSelected;
    return sysDbDrawEnt(h->db, e) ? 1 : 0;
  }
  if (h->flags != kHndlAll) return 0;
  int ok = 1;
  eachEntity(h->db, [&](EntRecord* e) {
    if (erased(e)) return true;
    ok = sysDbPutPartSelEnt(h->sel, e, part) == 1 ? 1 : 0;
    if (ok) e->flags |= kEntFlagPartSelected;
    return ok == 1;
  });
  if (!ok) return 0;
  return sysDbDrawSel(h->db, h->sel) ? 1 : 0;
}

// ---------------------------------------------------------------- symbols

RK_API int tvsSelOnSymb(const EntityHndl* h) {
  if (!isOne(h) || !h->sel) return 0;
  EntRecord* s = h->ent;
  if (s->kind != kEntSymb || erased(s) || !selectable(s)) return 0;
  // A symbol that is already selected is not selected again, but its members are still visited, so
  // a second call completes a partly selected symbol.
  if (!(s->flags & kEntFlagSelected) && !selectOne(h->db, h->sel, s, true)) return 0;
  for (EntRecord* m : symbolMembers(h->db, s)) {
    // Members that can't be selected are skipped without failing the call, so sysSelCheckSymbAll
    // can still answer 0 after a success here.
    if (!selectable(m) || (m->flags & kEntFlagSelected)) continue;
    if (!selectOne(h->db, h->sel, m, true)) return 0;
  }
  return 1;
}

RK_API int tvsSelOffSymb(const EntityHndl* h) {
  if (!isOne(h) || !h->sel) return 0;
  EntRecord* s = h->ent;
  if (s->kind != kEntSymb) return 0;
  s->flags &= static_cast<uint16_t>(~(kEntFlagSelected | kEntFlagInSelList));
  takeNodes(h->sel, s);
  // A failed draw of the symbol returns before any member is touched, leaving the members
  // selected.
  if (!drawForced(h->db, s)) return 0;
  for (EntRecord* m : symbolMembers(h->db, s)) {
    m->flags &= static_cast<uint16_t>(~(kEntFlagSelected | kEntFlagInSelList));
    takeNodes(h->sel, m);
  }
  // Members were only changed in their bits and nodes; this single draw brings the whole symbol up
  // to date on screen.
  return sysDbDrawSymb(h->db, s, 1) ? 1 : 0;
}

RK_API int sysSelSymbol(const EntityHndl* h, int mode) {
  int r = mode == 0 ? tvsSelOnSymb(h) : tvsSelOffSymb(h);
  // The mark is set for both modes and even when the call above returned 0. The handle is checked
  // again because that call may have refused it.
  if (isOne(h) && h->ent->kind == kEntSymb && selectable(h->ent)) markSymbol(h->db, h->ent);
  return r;
}

// A selected symbol without live members answers 1, as no member contradicts it.
RK_API int sysSelCheckSymbAll(const EntityHndl* h) {
  if (!isOne(h) || h->ent->kind != kEntSymb || !(h->ent->flags & kEntFlagSelected)) return 0;
  for (EntRecord* m : symbolMembers(h->db, h->ent)) {
    if (!(m->flags & kEntFlagSelected)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- bits

RK_API int sysSelOnBitEnti(const EntityHndl* h) { return setBit(h, kEntFlagSelected, true, kHndlAll, false); }
RK_API int sysSelOffBitEnti(const EntityHndl* h) {
  return setBit(h, kEntFlagSelected, false, kHndlSelection, false);
}
RK_API int sysSelOnBlineBitEnti(const EntityHndl* h) { return setBit(h, kEntFlagBaseLine, true, kHndlAll, true); }
RK_API int sysSelOffBlineBitEnti(const EntityHndl* h) {
  return setBit(h, kEntFlagBaseLine, false, kHndlSelection, true);
}

// Finds the first selected entity in drawing order, not in order of selection. The handle it fills
// has no selection control, so selectOn and selectOff refuse it.
RK_API int sysSelGetOnBitEnt(DrawingId id, EntityHndl* out) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !out || !id) return 0;
  for (EntRecord* e = firstInList(db); e; e = nextInList(db, e)) {
    if (e->kind != 0 && (e->flags & kEntFlagSelected) && !erased(e)) {
      *out = EntityHndl{kHndlOne, db, nullptr, e, nullptr};
      return 1;
    }
  }
  return 0;
}

RK_API int sysSelFreeShBit(DrawingId id) {
  auto clear = [](DbCtrl* db) {
    eachEntity(db, [](EntRecord* e) {
      e->flags &= static_cast<uint16_t>(~(kEntFlagSelMark | kEntFlagTempMark));
      return true;
    });
  };
  if (id) {
    DbCtrl* db = sysDbGetCtrlPtr(id);
    if (!db) return 0;
    clear(db);
    return 1;
  }
  // Id 0 means every open drawing, reached by following next from the first one.
  for (DbCtrl* db = sysDbGetFirstID() ? sysDbGetCtrlPtr(sysDbGetFirstID()) : nullptr; db; db = db->next) clear(db);
  return 1;
}

RK_API int sysSelSetUndoEnt(DrawingId id) {
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  SelCtrl* sel = id ? sysDbGetSelCtrlPtr(id) : nullptr;
  if (!db || !sel) return 0;
  int ok = 1;
  eachEntity(db, [&](EntRecord* e) {
    // Entities already in the list are passed over and so do not get the mark below.
    if (!lastStepIs(e, db->undoStep) || erased(e) || (e->flags & kEntFlagInSelList)) return true;
    EntityHndl h{kHndlOne, db, sel, e, nullptr};
    if (!sysEnthSwitchJudge(&h)) return true;
    // A refusal by tvsSelOnEnti, such as for an entity that is not selectable, ends the walk with
    // 0; a refusal by the judge above only skips the entity.
    ok = tvsSelOnEnti(&h);
    if (ok) e->flags |= kEntFlagSelMark;
    return ok == 1;
  });
  return ok;
}

RK_API int sysSelSetReturnEnt(DrawingId id) {
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  SelCtrl* sel = id ? sysDbGetSelCtrlPtr(id) : nullptr;
  if (!db || !sel) return 0;
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;
       n = n == sel->nodes.lastUsed ? nullptr : n->next) {
    EntRecord* e = n->entity;
    if (!e || erased(e)) continue;
    // Only a whole-entity node raises the selected bit, while the mark and the redraw apply to
    // part nodes as well.
    if (n->selKind == kSelKindWhole) e->flags |= kEntFlagSelected;
    e->flags |= kEntFlagSelMark;
    if (!sysDbDrawEnt(db, e)) return 0;
  }
  return 1;
}
