// What the selection commands share with the selection of entities: one
// entity put into or taken out of the selection (with or without a
// redraw), the members of a symbol and the forced redraw of the entities
// a display filter may hide.
#pragma once

#include <vector>

#include "RkHandles.h"
#include "RkStore.h"

namespace rksel {

constexpr uint16_t kEntFlagNotSelectable = 0x0400;
constexpr uint16_t kEntFlagTempMark = 0x2000;
constexpr uint16_t kEntFlagBaseLine = 0x0200;

inline bool erased(const EntRecord* e) { return (e->flags & kEntFlagErased) != 0; }
inline bool selectable(const EntRecord* e) { return !(e->flags & kEntFlagNotSelectable); }

// Draws the entity; symbols, their members and parametric dimensions carry
// the forced-drawing bit for the call. 1/0 as the draw.
int drawForced(DbCtrl* db, EntRecord* e);

// Selects one entity (bit 0x0002, a node unless it has one, bit 0x0080);
// draws it when `draw`. 1, or 0 when the node cannot be made (the bit is
// then cleared again) or the draw fails.
int selectOne(DbCtrl* db, SelCtrl* sel, EntRecord* e, bool draw);
// Clears both selection bits, draws it (unless erased) when `draw`, takes
// every node of it out and clears 0x0080. 0 when the draw fails.
int deselectOne(DbCtrl* db, SelCtrl* sel, EntRecord* e, bool draw);

// The members of the symbol, erased ones passed over.
std::vector<EntRecord*> symbolMembers(const DbCtrl* db, EntRecord* symbol);
// The whole member run, erased ones included.
std::vector<EntRecord*> symbolRun(const DbCtrl* db, EntRecord* symbol);

}  // namespace rksel
