// Exports of the parametric-dimension services the drawing database calls:
// the copy table that maps old entity IDs to new ones, and the recomputing
// of parameter links after a renumbering or an undo.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkStore.h"

constexpr int kRkCopyTableEntries = 100;

// One (old ID, new ID, tag) pair of a copy table.
struct ParamCopyEntry {
  uint32_t oldId;
  uint32_t newId;
  uint16_t tag;
};

// A block of a copy table; the owner makes the first block zeroed and frees
// every block of the chain.
struct ParamCopyBlock {
  ParamCopyBlock* prev;
  ParamCopyBlock* next;
  ParamCopyEntry entries[kRkCopyTableEntries];
};

// Appends a pair to the table; 0 when an ID is 0 or memory is out.
RK_API int sysParamSetCopyTableIdNum(ParamCopyBlock* table, uint32_t oldId, uint32_t newId, uint16_t tag);
// Rewrites the entity IDs of the handle's parameter distances through the
// table (entries with that tag); 1 done, 0 without entity.
RK_API int sysParamResetEntEfct(ParamCopyBlock* table, EntityHndl* handle, uint8_t drop, uint16_t tag);
// Renumbers and recomputes the parametric dimensions from the given entity on.
RK_API int sysParamResetPrmNum(DbCtrl* db, EntRecord* from, int flag);
