// The geometry a selection node copied when it was made: entity parameters
// read from the copies (with the database's own per-kind mapping, through
// a stand-in entity over the node's chains), the selection's extent box,
// and the shift of every copied point.
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/drawings.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/vector.h"
#include "RkFind32/slist.h"
#include "RkKinds.h"

namespace {

// The box starts inside out, minimum at 1e200 and maximum at -1e200, so the first part replaces
// all four sides.
constexpr double kBoxStart = 1e200;

// Kinds whose parameters a node's copies give.
bool readableKind(uint8_t kind) {
  if (kind >= 1 && kind <= 7) return true;
  if (kind >= kEntSpln && kind <= kEntMakr) return true;
  return false;
}

StrAttr* textOf(EntParam* p) {
  switch (p->kind) {
    case kEntAtex: case kEntSytx: return &p->atex.text;
    case kEntLtex: return &p->ltex.text;
    case kEntBaln: return &p->baln.text;
    case kEntMakr: return &p->makr.text;
    default: return nullptr;
  }
}

}  // namespace

RK_API int sysSlistGetSelListParam(const SelNode* node, EntParam* out) {
  if (!node || !out) return 0;
  // Only the first four bytes are cleared; the rest keeps the caller's contents until
  // sysDbGetEntParam fills it.
  std::memset(out, 0, sizeof(uint32_t));
  out->kind = node->kind;
  if (!readableKind(node->kind)) return 0;
  EntRecord copy{};
  copy.kind = node->kind;
  copy.subCount = node->subCount;
  copy.subs = node->subs;
  copy.pointCount = node->pointCount;
  copy.points = node->points;
  copy.realCount = node->realCount;
  copy.reals = node->reals;
  copy.intCount = node->intCount;
  copy.ints = node->ints;
  copy.textLength = node->textLength;
  copy.text = node->text;
  int ok = sysDbGetEntParam(&copy, out);
  // The record carries no text: nothing of it needs freeing.
  if (StrAttr* t = textOf(out)) {
    // After a failure the text pointer may still be what the caller left there, so it is freed
    // only on success and then nulled in both cases.
    if (ok) sysDbFreeStrData(out);
    t->text = nullptr;
    t->textLength = 0;
  }
  return ok == 1 ? 1 : 0;
}

// Bit 1 of mode admits part nodes and bit 2 symbols: 0 takes neither, 3 takes both.
RK_API int sysSlistSelExtBox(DrawingId id, ExtBox* box, uint8_t mode) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  ExtBox b{kBoxStart, kBoxStart, -kBoxStart, -kBoxStart};
  bool found = false;
  FindHndl c;
  EntityHndl h;
  for (int r = db ? tvsSlistGetFirst(id, &c, &h) : 0; r; r = tvsSlistGetNext(&c, &h)) {
    EntRecord* e = h.ent;
    if (e->flags & kEntFlagErased) continue;
    if (h.node->selKind == kSelKindPart && !(mode & 1)) continue;
    if (e->kind == kEntSymb && !(mode & 2)) continue;
    if (e->kind == 32 || e->kind == 33) continue;
    ExtBox part;
    // The entity's flag decides, not the node: a part node of an entity that is also wholly
    // selected adds the whole box.
    if (e->flags & kEntFlagSelected) {
      part = e->box;
    } else if (e->flags & kEntFlagPartSelected) {
      EntParam p{};
      // A node whose parameters can't be read is skipped, but a failed extent below ends the call
      // before the box is written.
      if (!tvsSlistGetParam(&c, &p)) continue;
      if (!sysDbGetStructExtBox(db, &part, &p)) return 0;
    } else {
      continue;
    }
    if (part.minX < b.minX) b.minX = part.minX;
    if (part.minY < b.minY) b.minY = part.minY;
    if (part.maxX > b.maxX) b.maxX = part.maxX;
    if (part.maxY > b.maxY) b.maxY = part.maxY;
    found = true;
  }
  // The box is written even when nothing was found, and is then still inside out; the result of 0
  // tells the caller not to use it.
  if (box) *box = b;
  return found ? 1 : 0;
}

RK_API int sysSlistModifyVector(DrawingId id, Vector base) {
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  if (!sysDbGetCtrlPtr(id) || !sel || !sel->nodes.first) return 0;
  const Vector origin{0, 0};
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;
       n = n == sel->nodes.lastUsed ? nullptr : n->next) {
    PointNode* p = n->points;
    // Both the count and a null link bound the walk, so a chain shorter than pointCount ends early
    // and points beyond the count stay put.
    for (uint16_t i = 0; p && i < n->pointCount; ++i, p = p->next) {
      Vector v{p->x, p->y};
      Vector moved = tvsVclcTransVec(&v, &base, &origin, 1.0, 0.0);
      p->x = moved.x;
      p->y = moved.y;
    }
  }
  return 1;
}
