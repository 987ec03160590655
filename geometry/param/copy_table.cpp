// Copy tables and parameter numbering. A copy table records, while entities
// are renumbered, copied or read, which old entity ID became which new one
// (blocks of 100 pairs linked both ways, a pair with old ID 0 ending the
// entries); afterwards each entity's parameter distances are re-keyed
// through it. Numbered parametric dimensions are kept numbered 1, 2, 3 ...
// in list order, closing the gaps and doubles erasing and undo leave.
#include <cstring>

#include "RkDB32.h"
#include "RkEnti32/param.h"
#include "RkKinds.h"
#include "RkSys32.h"

namespace {

constexpr uint32_t kZeroed = 66;
constexpr uint16_t kErasedFlag = 0x10;
constexpr uint16_t kNumberInt = 1;  // the parameter number is a dimension's integer 1

bool isParamDimension(const EntRecord* e) { return e && (e->kind == kEntParaml || e->kind == kEntParamr); }
bool isErased(const EntRecord* e) { return e->flags & kErasedFlag; }

// The last block of the chain.
ParamCopyBlock* lastBlock(ParamCopyBlock* table) {
  while (table->next) table = table->next;
  return table;
}

// The pair of `oldId` under `number`, or null: the first match in chain order.
const ParamCopyEntry* findPair(const ParamCopyBlock* table, uint32_t oldId, uint16_t number) {
  for (const ParamCopyBlock* block = table; block; block = block->next)
    for (const ParamCopyEntry& pair : block->entries) {
      if (pair.oldId == 0) break;
      if (pair.oldId == oldId && pair.number == number) return &pair;
    }
  return nullptr;
}

// The in-use entities from the list start, walked by their links.
EntRecord* firstEntity(DbCtrl* db) { return db->entities.lastUsed ? db->entities.first : nullptr; }
EntRecord* nextEntity(DbCtrl* db, EntRecord* e) { return e == db->entities.lastUsed ? nullptr : e->next; }

uint32_t numberOf(EntRecord* e) {
  IntNode* n = sysDbGetEntInt(e, kNumberInt);
  return n ? n->value : 0;
}

// Stores a new number; a shown dimension is drawn out under the erased flag
// first, so the old label leaves the views, and drawn again with the new one.
void storeNumber(DbCtrl* db, EntRecord* e, uint32_t number, bool redraw) {
  IntNode* n = sysDbGetEntInt(e, kNumberInt);
  if (!n) return;
  if (!redraw) {
    n->value = number;
    return;
  }
  uint16_t flags = e->flags;
  e->flags = static_cast<uint16_t>(flags | kErasedFlag);
  sysDbDrawEnt(db, e);
  n->value = number;
  e->flags = flags;
  sysDbDrawEnt(db, e);
}

// Numbers the parametric dimensions from `base` to the end of the list;
// the drawing's count becomes the last number given.
void numberFrom(DbCtrl* db, EntRecord* base, uint32_t running, bool redraw) {
  for (EntRecord* e = base; e; e = nextEntity(db, e)) {
    if (!isParamDimension(e)) continue;
    if (isErased(e)) {
      if (numberOf(e) != running) storeNumber(db, e, running, false);
      continue;
    }
    uint32_t number = numberOf(e);
    if (number == 0) continue;  // unnumbered
    if (number != running) storeNumber(db, e, running, redraw);
    ++running;
  }
  db->paramDimCount = running - 1;
}

}  // namespace

RK_API int sysParamSetCopyTableIdNum(ParamCopyBlock* table, uint32_t oldId, uint32_t newId, uint16_t number) {
  if (!table || oldId == 0 || newId == 0) return 0;
  ParamCopyBlock* block = lastBlock(table);
  int slot = 0;
  while (slot < kRkCopyTableEntries && block->entries[slot].oldId != 0) ++slot;
  if (slot == kRkCopyTableEntries) {
    auto* added = static_cast<ParamCopyBlock*>(sysKrnlGlobalAllocPtr(kZeroed, sizeof(ParamCopyBlock)));
    if (!added) return 0;
    std::memset(added, 0, sizeof *added);
    added->prev = block;
    block->next = added;
    block = added;
    slot = 0;
  }
  block->entries[slot] = ParamCopyEntry{oldId, newId, number};
  if (slot + 1 < kRkCopyTableEntries) block->entries[slot + 1].oldId = 0;
  return 1;
}

RK_API int sysParamSetCopyTable(ParamCopyBlock* table, const EntityHndl* oldEnt, const EntityHndl* newEnt, uint16_t number) {
  if (!table || !oldEnt || !newEnt || !oldEnt->ent || !newEnt->ent) return 0;
  if (!isParamDimension(oldEnt->ent) || !isParamDimension(newEnt->ent)) return 1;
  return sysParamSetCopyTableIdNum(table, oldEnt->ent->id, newEnt->ent->id, number);
}

RK_API int sysParamResetEntEfct(ParamCopyBlock* table, EntityHndl* handle, uint8_t drop, uint16_t number) {
  if (!handle || !handle->db || !handle->ent) return 0;
  EntRecord* e = handle->ent;
  int result = 1;
  ParamDistNode* d = e->paramDists;
  uint16_t left = e->paramDistCount;  // as many as the entity held at the start
  for (; left > 0 && d; --left) {
    ParamDistNode* next = d->next;  // read first: a removed node goes back to its pool
    const ParamCopyEntry* pair = table ? findPair(table, static_cast<uint32_t>(d->entityId), number) : nullptr;
    if (pair)
      d->entityId = static_cast<int32_t>(pair->newId);
    else if (!(drop && sysDbDelParamDist(handle->db, e, d)))
      result = -1;  // left as it was
    d = next;
  }
  return result;
}

// A parametric dimension as the start continues the numbering of the last
// numbered live one before it; with none before it, or when the first one
// before it does not carry 1, the whole list is numbered from 1. Any other
// start hands the numbering on from the next parametric dimension's number.
RK_API int sysParamResetPrmNum(DbCtrl* db, EntRecord* from, int noRedraw) {
  if (!db || !from) return 0;
  EntRecord* target = from;
  while (target && !isParamDimension(target)) target = nextEntity(db, target);
  if (!target) return 0;
  EntRecord* first = firstEntity(db);
  EntRecord* base = target;
  uint32_t running = target != first && numberOf(target) != 0 ? numberOf(target) : 1;
  if (isParamDimension(from)) {
    EntRecord* lastNumbered = nullptr;
    bool restart = false;
    for (EntRecord* e = first; e && e != from; e = nextEntity(db, e)) {
      if (!isParamDimension(e) || isErased(e) || numberOf(e) == 0) continue;
      if (!lastNumbered && numberOf(e) != 1) {
        restart = true;
        break;
      }
      lastNumbered = e;
    }
    base = restart || !lastNumbered ? first : lastNumbered;
    running = base == first ? 1 : numberOf(base);
  }
  numberFrom(db, base, running, noRedraw == 0);
  return 1;
}

RK_API int sysParamResetPrmAllNum(DbCtrl* db) {
  if (!db) return 0;
  numberFrom(db, firstEntity(db), 1, true);
  return 1;
}
