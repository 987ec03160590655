// The walk over a symbol's members shared by the symbol exports: members
// follow their Symb in the entity list with a nonzero symbol byte, up to an
// entity with byte 0, the end of the entities in use, or another live Symb.
#pragma once

#include "RkHandles.h"
#include "RkKinds.h"
#include "RkStore.h"

namespace rksymb {

inline bool erased(const EntRecord* e) { return (e->flags & kEntFlagErased) != 0; }
inline bool isSymb(const EntRecord* e) { return e->kind == kEntSymb; }

// The entity after e among those in use, or null.
inline EntRecord* nextInUse(const DbCtrl* db, const EntRecord* e) {
  if (e == db->entities.lastUsed || e->next == nullptr || e->next->kind == 0) return nullptr;
  return e->next;
}

// Whether e, standing after a symbol's Symb, still belongs to its run: a
// live Symb of another ID or a live entity with symbol byte 0 ends it;
// erased entities are passed over.
inline bool inRun(const EntRecord* symb, const EntRecord* e) {
  if (erased(e)) return true;
  if (e->symbol == 0) return false;
  return !isSymb(e) || e->id == symb->id;
}

// The next live member after e in the run of symb, or null at its end.
inline EntRecord* nextMember(const DbCtrl* db, const EntRecord* symb, const EntRecord* e) {
  for (EntRecord* n = nextInUse(db, e); n; n = nextInUse(db, n)) {
    if (!inRun(symb, n)) return nullptr;
    if (!erased(n)) return n;
  }
  return nullptr;
}

}  // namespace rksymb
