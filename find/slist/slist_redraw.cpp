// Selection lists and the screen: taking one node out and redrawing its
// entity, redrawing a selection off (virtual entities first) while the
// nodes stay, setting the bits again from the nodes, clearing a drawing's
// whole selection, and the pruning walks over the list.
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkFind32/select.h"
#include "RkFind32/slist.h"
#include "select/select_internal.h"

namespace {

constexpr uint16_t kSelBits = kEntFlagSelected | kEntFlagPartSelected;

HWND asHwnd(DrawWindowRecord* w) { return reinterpret_cast<HWND>(w); }

bool anotherNode(SelCtrl* sel, const EntRecord* e, uint8_t selKind) {
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;
       n = n == sel->nodes.lastUsed ? nullptr : n->next) {
    if (n->entity == e && n->selKind == selKind) return true;
  }
  return false;
}

// Both passes over one drawing's live selection: virtual entities, then
// the rest; `clear` are the bits taken off. False when a draw failed.
bool redrawOff(DrawingId id, uint16_t clear) {
  FindHndl c;
  EntityHndl h;
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = tvsSlistGetFirst(id, &c, &h); r; r = tvsSlistGetNext(&c, &h)) {
      if (pass == 0 && !(h.ent->flags & kEntFlagVirtual)) continue;
      h.ent->flags &= static_cast<uint16_t>(~clear);
      if (!rksel::drawForced(h.db, h.ent)) return false;
    }
  }
  return true;
}

uint16_t clearBitsOf(uint8_t mode) { return mode == 0 ? kEntFlagSelected : mode == 1 ? kEntFlagPartSelected : 0; }

// A pruning walk: `drop` decides which nodes leave (their entity losing
// `mask`'s cleared bits). Nodes without an entity are passed over.
template <class Drop>
void prune(SelCtrl* sel, uint16_t mask, Drop drop) {
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;) {
    SelNode* next = n == sel->nodes.lastUsed ? nullptr : n->next;
    EntRecord* e = n->entity;
    if (e && drop(e)) {
      e->flags &= mask;
      sysDbTakeSelEnt(sel, n);
      if (!sel->nodes.lastUsed) break;
    }
    n = next;
  }
}

int pruneWith(DrawingId id, bool (*drop)(DbCtrl*, EntRecord*)) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  if (!db || !sel || !sel->nodes.first || !sel->nodes.lastUsed) return 0;
  prune(sel, kEntSelectionClearMask, [&](EntRecord* e) { return drop(db, e); });
  return 1;
}

}  // namespace

RK_API int tvsSlistOffSelEnti(const EntityHndl* h) {
  if (!h || !h->sel || !h->sel->nodes.lastUsed || !h->node || !h->node->entity) return 0;
  SelNode* node = h->node;
  EntRecord* e = node->entity;
  uint8_t state = node->selKind;
  sysDbTakeSelEnt(h->sel, node);
  e->flags &= kEntSelectionClearMask;
  if (state == kSelKindPart && anotherNode(h->sel, e, kSelKindPart)) e->flags |= kEntFlagPartSelected;
  // The entity keeps its list bit while a whole-entity node of it remains.
  if (anotherNode(h->sel, e, kSelKindWhole)) e->flags |= kEntFlagInSelList;
  return rksel::drawForced(h->db, e);
}

RK_API int tvsSlistDelSelDisp(DrawWindowRecord* window) {
  DrawingId id = tvsDbGetIdFromWnd(asHwnd(window));
  if (id) redrawOff(id, kSelBits);
  return 0;
}

RK_API int sysSlistDelSelDispOnly(DrawWindowRecord* window, uint8_t mode) {
  DrawingId id = tvsDbGetIdFromWnd(asHwnd(window));
  if (id) redrawOff(id, clearBitsOf(mode));
  return 0;
}

RK_API int tvsSlistDelSelDispAll(void) {
  DrawingId first = sysDbGetFirstID();
  for (DbCtrl* db = first ? sysDbGetCtrlPtr(first) : nullptr; db; db = db->next) {
    if (!redrawOff(db->id, kSelBits)) break;
  }
  return 0;
}

RK_API int sysSlistSelectSelList(DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  if (!db || !sel || !sel->nodes.first || !sel->nodes.lastUsed) return 0;
  for (SelNode* n = sel->nodes.first; n; n = n == sel->nodes.lastUsed ? nullptr : n->next) {
    EntRecord* e = n->entity;
    if (!e) continue;
    if (n->selKind == kSelKindWhole) e->flags |= kEntFlagSelected;
    if (n->selKind == kSelKindPart) e->flags |= kEntFlagPartSelected;
    if (!sysDbDrawEnt(db, e)) return 0;
  }
  return 1;
}

// The whole selection is cleared from the list itself, so that a drawing
// whose entities are all erased loses its nodes too.
RK_API int sysSlistDelSelListAll(DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  if (!db || !sel) return 0;
  SelNode* first = sel->nodes.lastUsed ? sel->nodes.first : nullptr;
  EntityHndl all{kHndlSelection, db, sel, first ? first->entity : nullptr, first};
  return tvsSelOffEnti(&all) > 0 ? 1 : 0;
}

RK_API int sysSlistDelNoSelectEnt(DrawingId id) {
  return pruneWith(id, [](DbCtrl*, EntRecord* e) { return !(e->flags & kSelBits); });
}

RK_API int sysSlistDelNoEdit(DrawingId id) {
  return pruneWith(id, [](DbCtrl* db, EntRecord* e) {
    EntityHndl h{kHndlOne, db, nullptr, e, nullptr};
    return sysEnthSwitchJudge(&h) == 0;
  });
}
