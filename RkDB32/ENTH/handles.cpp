// Entity handles: walking a drawing's entities (erased ones passed over),
// reading one entity, duplicating and deriving entities, and erasing,
// drawing and updating one entity, all entities or the selection.
#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkDB32/access.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity.h"
#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkDB32/put.h"
#include "RkDB32/render.h"
#include "RkDB32/undo.h"
#include "RkKinds.h"

using namespace rkdb;

namespace {

// Works on entities through handles that stand for one entity, a whole drawing or its selection.
// Walks run along the entity list up to lastUsed, since nodes not in use may follow it, and most
// lookups pass over erased records. Erasing a set goes entity by entity and starts over whenever
// the drawing's corrections counter changes, because saved neighbours may be gone by then.
// Duplicates come from a copy function handed to one shared routine, which also inserts them and
// fills the new handle. Exports that need a single entity refuse set handles through isOne.
constexpr uint8_t kDupAtEnd = 0x04;

bool isSet(const EntityHndl* h) { return (h->flags & kHndlSetBit) != 0; }
bool isOne(const EntityHndl* h) { return h && !isSet(h) && h->db && h->ent; }
bool live(const EntRecord* e) { return e->kind != 0 && !(e->flags & kEntFlagErased); }

// The first live entity from `e` on, up to the last in use; a node of kind
// 0 lies outside the in-use part and ends the walk.
EntRecord* liveFrom(const DbCtrl* db, EntRecord* e) {
  // The step ends at lastUsed even when that node has a next, and an erased node is stepped over
  // without ending the walk.
  for (; e && e->kind != 0; e = e == db->entities.lastUsed ? nullptr : e->next) {
    if (live(e)) return e;
  }
  return nullptr;
}

// The list can have a first node while none is in use, so lastUsed decides whether it is empty.
EntRecord* firstInUse(const DbCtrl* db) { return db->entities.lastUsed ? db->entities.first : nullptr; }

// The first selected entity that is not erased and carries a selection mark.
EntRecord* firstSelected(const DbCtrl* db) {
  SelCtrl* sel = findSelection(db->id);
  if (!sel || !sel->nodes.lastUsed) return nullptr;
  for (SelNode* n = sel->nodes.first; n; n = n->next) {
    EntRecord* e = n->entity;
    if (e && live(e) && (e->flags & (kEntFlagSelected | kEntFlagPartSelected))) return e;
    if (n == sel->nodes.lastUsed) break;
  }
  return nullptr;
}

// Erases one entity and gives it the current undo mark; 0 when refused.
int eraseAndMark(DbCtrl* db, EntRecord* e) {
  if (!sysDbDeleteEnt(db, e)) return 0;
  // Only an answer of exactly 1 counts as marked; with another answer the entity has already been
  // erased when 0 is returned.
  return sysDbSetUndoFlag(db, e) == 1 ? 1 : 0;
}

// Erases every live entity in use; a correction during a mark releases the
// entities erased so far, so the walk starts over on what is left.
int eraseAll(DbCtrl* db) {
  uint32_t corrections = db->corrections;
  for (EntRecord* e = liveFrom(db, firstInUse(db)); e;) {
    // The neighbour is taken before the erase and dropped again below if a correction happened.
    EntRecord* next = e == db->entities.lastUsed ? nullptr : e->next;
    if (!eraseAndMark(db, e)) return 0;
    e->flags &= kEntSelectionClearMask;
    if (db->corrections != corrections) {
      corrections = db->corrections;
      // Starting over cannot repeat work, because entities already erased are no longer live and
      // liveFrom passes over them.
      next = firstInUse(db);
    }
    e = liveFrom(db, next);
  }
  return 1;
}

// Erases every selected entity; after a correction the walk starts again at
// the list, which the correction pruned of erased entities.
int eraseSelection(DbCtrl* db, SelCtrl* sel) {
  uint32_t corrections = db->corrections;
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;) {
    SelNode* next = n == sel->nodes.lastUsed ? nullptr : n->next;
    EntRecord* e = n->entity;
    if (e && live(e)) {
      if (!eraseAndMark(db, e)) return 0;
      e->flags &= kEntSelectionClearMask;
      if (!sysDbDrawEnt(db, e)) return 0;
      // Tested after the redraw, so a correction made during either the mark or the redraw sends
      // the walk back to the start of the list.
      if (db->corrections != corrections) {
        corrections = db->corrections;
        next = sel->nodes.lastUsed ? sel->nodes.first : nullptr;
      }
    }
    n = next;
  }
  return 1;
}

bool isSymbolMember(const EntRecord* e) { return e->symbol != 0; }

// Redraws symbols in list order; the members following a symbol are drawn
// with it, so a symbol among them is passed over.
struct SymbolRedraw {
  DbCtrl* db;
  bool inSymbol = false;
  bool step(EntRecord* e) {
    // For the order symbol A, member, symbol B that is itself a member, plain line, symbol C, this
    // draws A, passes over the member and B, lets the line end the run and then draws C.
    if (inSymbol && isSymbolMember(e)) return true;
    inSymbol = e->kind == kEntSymb;
    return !inSymbol || sysDbDrawSymb(db, e, 0) != 0;
  }
};

int updateAllSymbols(DbCtrl* db) {
  SymbolRedraw redraw{db};
  for (EntRecord* e = firstInUse(db); e; e = e == db->entities.lastUsed ? nullptr : e->next) {
    if (!redraw.step(e)) return 0;
  }
  return 1;
}

int updateSelectedSymbols(DbCtrl* db) {
  SelCtrl* sel = findSelection(db->id);
  // Having no selection, or an empty one, counts as success because there is nothing to redraw.
  if (!sel || !sel->nodes.lastUsed) return 1;
  SymbolRedraw redraw{db};
  for (SelNode* n = sel->nodes.first; n; n = n == sel->nodes.lastUsed ? nullptr : n->next) {
    if (n->entity && !redraw.step(n->entity)) return 0;
  }
  return 1;
}

void fillAttr(const EntRecord* e, Attr* out) {
  out->color1 = e->color1;
  out->color2 = e->color2;
  out->virtualColor = e->virtualColor;
  out->layer = e->layer;
  out->lineType = e->lineType;
  out->pen1 = e->pen1;
  out->pen2 = e->pen2;
  out->groupSet = e->groupSet;
  out->realVirtual = (e->flags & kEntFlagVirtual) ? 2 : 1;
}

// Duplicates through `copy` and places the copy before the source or last.
template <class Copy>
int duplicate(const EntityHndl* source, DrawingId id, EntityHndl* out, bool beforeSource, Copy copy) {
  if (!source || !out || isSet(source) || !source->db || !source->ent) return 0;
  // An id of 0 means the drawing the source belongs to.
  DbCtrl* target = id ? findDrawing(id) : source->db;
  if (!target) return 0;
  EntRecord* dup = nullptr;
  if (copy(target, &dup) != 1) return 0;
  bool same = target == source->db;
  // The source can serve as a position only in its own drawing's list, so a copy into another
  // drawing gets a null position whatever beforeSource says.
  if (!sysDbInsEntData(target, same && beforeSource ? source->ent : nullptr, dup)) return 0;
  *out = {kHndlOne, target, source->sel, dup, nullptr};
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- walking
RK_API int tvsEnthGetFirst(DrawingId id, FindHndl* find, EntityHndl* out) {
  DbCtrl* db = findDrawing(id);
  SelCtrl* sel = findSelection(id);
  if (!db || !sel || !find || !out) return 0;
  *find = FindHndl{};
  find->db = db;
  find->sel = sel;
  EntRecord* e = liveFrom(db, firstInUse(db));
  if (!e) return 0;
  find->ent = e;
  *out = {kHndlOne, db, sel, e, nullptr};
  return 1;
}

RK_API int tvsEnthGetNext(FindHndl* find, EntityHndl* out) {
  if (!find || !out || !find->db || !find->ent) return 0;
  DbCtrl* db = find->db;
  // A kind of 0 means the remembered node is no longer in use, so its next must not be followed.
  if (find->ent == db->entities.lastUsed || find->ent->kind == 0) return 0;
  EntRecord* e = liveFrom(db, find->ent->next);
  if (!e) return 0;
  // The position moves only when an entity was found, so after a 0 a further call tries again from
  // the same node and can pick up entities added since.
  find->ent = e;
  *out = {kHndlOne, db, find->sel, e, nullptr};
  return 1;
}

RK_API DrawingId tvsEnthGetLast(DrawingId id, EntityHndl* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out) return 0;
  for (EntRecord* e = db->entities.lastUsed; e; e = e->prev) {
    if (live(e)) {
      *out = {kHndlOne, db, nullptr, e, nullptr};
      // Success is the drawing id rather than 1, and the handle carries a null selection.
      return id;
    }
  }
  return 0;
}

RK_API int tvsEnthGetAll(DrawingId id, EntityHndl* out) {
  DbCtrl* db = findDrawing(id);
  SelCtrl* sel = findSelection(id);
  // The handle's entity is simply the first node in use and may be erased, so tvsEnthGetAttr looks
  // up the first live one for itself. The selection node is null when nothing is selected.
  if (!db || !out || !db->entities.lastUsed || !sel || !sel->nodes.first) return 0;
  *out = {kHndlAll, db, sel, db->entities.first, sel->nodes.lastUsed ? sel->nodes.first : nullptr};
  return 1;
}

RK_API int tvsEnthGetHndl(DrawingId id, uint32_t entityId, EntityHndl* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out) return 0;
  EntRecord* e = sysDbGetEntPtrFromID(db, entityId);
  if (!e) return 0;
  *out = {kHndlOne, db, findSelection(id), e, nullptr};
  return 1;
}

RK_API int tvsEnthDupHndl(const EntityHndl* source, DrawingId id, EntityHndl* out, uint8_t flags) {
  // The kDupAtEnd bit picks the place in the list here, and the whole flags value is also passed
  // on to the copy.
  return duplicate(source, id, out, !(flags & kDupAtEnd), [&](DbCtrl* target, EntRecord** dup) {
    return sysDbCopyEntData(source->db, source->ent, target, dup, flags);
  });
}

RK_API int tvsEnthDeriveHndl(const EntityHndl* source, DrawingId id, EntityHndl* out, uint16_t points,
                             uint16_t reals, uint16_t ints, uint16_t textLength, uint8_t flags) {
  // A derived entity has no choice of place: it goes before its source in the same drawing and
  // last in another.
  return duplicate(source, id, out, true, [&](DbCtrl* target, EntRecord** dup) {
    return sysDbExtCopyEntData(source->db, source->ent, points, reals, ints, textLength, target, dup, flags);
  });
}

// ---------------------------------------------------------------- reading
RK_API int tvsEnthGetAttr(const EntityHndl* h, Attr* out) {
  if (!h || !h->db || !out) return 0;
  EntRecord* e = h->ent;
  // A set handle answers with the attributes of one entity, the first live or first selected, and
  // fails when there is none.
  if (h->flags == kHndlAll) e = liveFrom(h->db, firstInUse(h->db));
  if (h->flags == kHndlSelection) e = firstSelected(h->db);
  if (!e) return 0;
  fillAttr(e, out);
  return 1;
}

RK_API int tvsEnthGetParam(const EntityHndl* h, EntParam* out) { return h ? sysDbGetEntParam(h->ent, out) : 0; }

RK_API int tvsEnthGetExtBox(const EntityHndl* h, ExtBox* out) {
  if (!isOne(h)) return 0;
  return sysDbGetEntExtBox(h->db, out, h->ent);
}

RK_API uint32_t tvsEnthGetID(const EntityHndl* h) { return h && h->db && h->ent ? h->ent->id : 0; }

// ---------------------------------------------------------------- changing and drawing
RK_API int tvsEnthDel(const EntityHndl* h) {
  if (!h || !h->db) return 0;
  DbCtrl* db = h->db;
  int ok = 0;
  if (h->flags == kHndlAll) {
    SelCtrl* sel = findSelection(db->id);
    // eraseAll does no drawing of its own, so the whole drawing is redrawn once afterwards,
    // whereas eraseSelection redraws each entity as it goes.
    ok = eraseAll(db);
    if (ok && sel) sysDbClearSel(sel);
    if (ok) ok = sysDbDrawAll(db) ? 1 : 0;
  } else if (h->flags == kHndlSelection) {
    SelCtrl* sel = findSelection(db->id);
    // Deleting a selection fails without a selection record, while deleting everything above can
    // do without one.
    ok = sel ? eraseSelection(db, sel) : 0;
    if (ok) sysDbClearSel(sel);
  } else if (h->ent) {
    ok = eraseAndMark(db, h->ent) && sysDbDrawEnt(db, h->ent) ? 1 : 0;
  }
  if (ok) sysDbSetStatus(db->id, kDbStatusModified, 1);
  return ok;
}

// Erases with an undo mark and sets the modified status but does not redraw, which is left to the
// caller.
RK_API int sysEnthDelEnt(const EntityHndl* h) {
  if (!isOne(h) || !eraseAndMark(h->db, h->ent)) return 0;
  sysDbSetStatus(h->db->id, kDbStatusModified, 1);
  return 1;
}

// Erases and redraws without giving an undo mark or setting the modified status, unlike
// tvsEnthDel.
RK_API int sysEnthErase(const EntityHndl* h) {
  if (!isOne(h) || !sysDbDeleteEnt(h->db, h->ent)) return 0;
  return sysDbDrawEnt(h->db, h->ent) ? 1 : 0;
}

// The barest form: no undo mark, no redraw and no status change.
RK_API int sysEnthEraseEnt(const EntityHndl* h) { return isOne(h) ? sysDbDeleteEnt(h->db, h->ent) : 0; }

RK_API int tvsEnthDraw(const EntityHndl* h) {
  if (!h || !h->db) return 0;
  if (h->flags == kHndlAll) return sysDbDrawAll(h->db);
  // A selection handle succeeds here without drawing anything.
  if (h->flags == kHndlSelection) return 1;
  return h->ent ? sysDbDrawEnt(h->db, h->ent) : 0;
}

RK_API int tvsEnthUpdate(const EntityHndl* h) {
  if (!h || !h->db) return 0;
  if (h->flags == kHndlAll) return updateAllSymbols(h->db);
  if (h->flags == kHndlSelection) return updateSelectedSymbols(h->db);
  if (!h->ent) return 0;
  // Only a symbol has something to update; other kinds succeed unchanged.
  return h->ent->kind == kEntSymb ? sysDbDrawSymb(h->db, h->ent, 0) : 1;
}

RK_API int tvsEnthGeoUpdate(const EntityHndl* h) {
  if (!isOne(h)) return 0;
  // Clearing bit 0 drops the stored box, so that the call below works it out afresh; its null
  // output means just the record is brought up to date.
  h->ent->boxValid &= static_cast<uint8_t>(~1u);
  return sysDbGetEntExtBox(h->db, nullptr, h->ent);
}

RK_API int tvsEnthAddToDisplayList(const EntityHndl* h) {
  return isOne(h) ? sysDbAddToDisplayList(h->db, h->ent) : 0;
}
