// The dimension kinds' attribute readers and writers and their rebuilds,
// as the attribute dispatch calls them: the drawing, the entity, the code
// and its value. Readers and writers answer 1 done, 0 refused, 2 not
// applicable; they hand codes not theirs to the text-style and common steps.
#pragma once

#include <cstdint>

#include "RkStore.h"

#define RK_DIMN_KINDS(X) X(Diml) X(Dima) X(Dimo) X(Dimr) X(Dimb) X(Dimd) X(Dimc) X(Dimk) X(Dims)
#define RK_DIMN_DECLARE(K)                                                          \
  uint16_t dimnGetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, void* out);   \
  uint16_t dimnSetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in);
RK_DIMN_KINDS(RK_DIMN_DECLARE)
#undef RK_DIMN_DECLARE

// Rebuild after a change of `code` to `value`: 1 done, 0 failed, 2 nothing to do.
uint16_t dimnRebuildDiml(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value);
uint16_t dimnRebuildDima(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value);
uint16_t dimnRebuildDimo(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value);
uint16_t dimnRebuildDimk(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value);
uint16_t dimnRebuildDims(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value);
// The radius family's rebuild (Dimr, Dimb, Dimd, Dimc).
uint16_t dimnRebuildDimr(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value);
// Stores one code's value in the entity's nodes without a rebuild (the
// caller rebuilds); 1 done, 0 refused.
uint16_t dimnStoreAttr(EntRecord* ent, uint16_t code, const void* in);
