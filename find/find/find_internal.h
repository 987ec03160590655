// What the pick search and the selection code of RkFind32 share with the
// find iteration: the kind-group rule, the symbol hook of a symbol in a
// window and the entity-list step.
#pragma once

#include <cstdint>

#include "RkRecords.h"
#include "RkStore.h"

struct DrawWindowRecord;

namespace rkfind {

// True when a filter kind (an entity kind or a kind group 34..43, 47)
// accepts the entity kind.
bool kindMatches(uint8_t kind, uint32_t filter);

// The hook a symbol is marked with in a window: its insertion point p, the
// point a (m pixels right and up, m five dialog-base units) and b (a further
// m/2 right). False when a conversion fails.
bool symbolHook(DrawWindowRecord* window, Vector p, Vector* a, Vector* b);

// The entity after e in the drawing's entity list, null at its end.
inline EntRecord* nextInList(const DbCtrl* db, const EntRecord* e) {
  return !e || e == db->entities.lastUsed ? nullptr : e->next;
}
inline EntRecord* firstInList(const DbCtrl* db) { return db->entities.lastUsed ? db->entities.first : nullptr; }

}  // namespace rkfind
