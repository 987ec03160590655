// Walking a drawing's selection list: a FindHndl is the cursor, a walk
// visits the live selected entities (not erased, wholly or partly
// selected) of the list as it was when the walk began, and the set, last
// and status queries read the same list.
#include "RkDB32/drawings.h"
#include "RkFind32/slist.h"
#include "RkKinds.h"

namespace {

bool liveSelected(const EntRecord* e) {
  return !(e->flags & kEntFlagErased) && (e->flags & (kEntFlagSelected | kEntFlagPartSelected));
}

bool listEmpty(const SelCtrl* sel) {
  return !sel->nodes.first || !sel->nodes.lastUsed || sel->nodes.first == sel->nodes.lastUsed->next;
}

// The next node of the walk, null at its end.
SelNode* advance(FindHndl* c) {
  SelNode* n = c->selNext;
  const SelNode* last = c->sel->nodes.lastUsed;
  if (!n || !last || n == last->next || n->prev == c->selLast) return nullptr;
  c->selCurrent = n;
  c->selNext = n->next;
  return n;
}

// From the cursor's current node on, the first live selected entity.
int settle(FindHndl* c, SelNode* n, EntityHndl* out) {
  for (; n; n = advance(c)) {
    EntRecord* e = n->entity;
    if (!e) return 0;
    if (!liveSelected(e)) continue;
    c->ent = e;
    c->selCurrent = n;
    c->kind = e->kind;
    *out = EntityHndl{kHndlOne, c->db, c->sel, e, n};
    return 1;
  }
  return 0;
}

}  // namespace

RK_API int tvsSlistGetFirst(DrawingId id, FindHndl* c, EntityHndl* out) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  if (!db || !sel || !c || !out) return 0;
  *c = FindHndl{};
  c->db = db;
  c->sel = sel;
  SelNode* first = sel->nodes.first;
  if (!first || !sel->nodes.lastUsed) return 0;
  c->selCurrent = first;
  c->selNext = first->next;
  c->selLast = sel->nodes.lastUsed;
  return settle(c, first, out);
}

RK_API int tvsSlistGetNext(FindHndl* c, EntityHndl* out) {
  if (!c || !out || !c->sel) return 0;
  return settle(c, advance(c), out);
}

RK_API int tvsSlistGetParam(const FindHndl* c, EntParam* out) {
  if (!c || !c->sel || !c->selCurrent) return 0;
  return sysSlistGetSelListParam(c->selCurrent, out);
}

RK_API int tvsSlistGetAll(EntityHndl* out, DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  if (!db || !sel || !out || listEmpty(sel)) return 0;
  *out = EntityHndl{kHndlSelection, db, sel, sel->nodes.first->entity, sel->nodes.first};
  return 1;
}

RK_API int tvsSlistGetLast(DrawingId id, EntityHndl* out) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  if (!db || !sel || !out || !sel->nodes.lastUsed) return 0;
  *out = EntityHndl{kHndlOne, db, sel, sel->nodes.lastUsed->entity, sel->nodes.lastUsed};
  return 1;
}

RK_API int tvsSlistEntCheck(const EntityHndl* h) {
  if (!h || !h->sel || !h->ent) return 0;
  return h->ent->flags & (kEntFlagSelected | kEntFlagPartSelected) ? 1 : 0;
}

RK_API int tvsSlistCheckStatus(DrawingId id, uint32_t mask) {
  FindHndl c;
  EntityHndl h;
  int whole = 0;
  bool embedded = false;
  for (int r = tvsSlistGetFirst(id, &c, &h); r; r = tvsSlistGetNext(&c, &h)) {
    uint16_t f = h.ent->flags;
    if (mask & 4) {
      if (f & kEntFlagSelected) {
        ++whole;
        embedded = embedded || h.ent->kind == kEntWinObj;
      }
      continue;
    }
    if (((mask & 1) && (f & kEntFlagSelected)) || ((mask & 2) && (f & kEntFlagPartSelected))) return 1;
  }
  return (mask & 4) && whole == 1 && embedded ? 1 : 0;
}
