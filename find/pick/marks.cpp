// The five remembered pick marks: entity handles kept for the life of the
// library, empty (no entity) at load. The handles borrow the database's
// records; whoever sets a mark keeps it current.
#include "RkFind32/marks.h"

namespace {

constexpr uint16_t kMarkSlots = 5;
EntityHndl gMarks[kMarkSlots] = {};

bool validSlot(uint16_t slot) { return slot >= 1 && slot <= kMarkSlots; }

}  // namespace

RK_API int sysSrchGetMark(uint16_t slot, EntityHndl* out) {
  if (!validSlot(slot) || !out || !gMarks[slot - 1].ent) return 0;
  *out = gMarks[slot - 1];
  return 1;
}

RK_API int sysSrchSetMark(uint16_t slot, const EntityHndl* handle) {
  if (!validSlot(slot)) return 0;
  gMarks[slot - 1] = handle ? *handle : EntityHndl{};
  return 1;
}

RK_API void sysSrchDropMarks(const DbCtrl* db, int erasedOnly) {
  for (EntityHndl& m : gMarks) {
    if (!db || m.db != db || !m.ent) continue;
    if (erasedOnly && !(m.ent->flags & kEntFlagErased)) continue;
    m = EntityHndl{};
  }
}
