// The common first step of every entity creation: resolving the attributes,
// taking the nodes of every chain, filling the entity record, giving it an
// ID and an undo mark; then committing it, or giving back what a failed
// creation had already committed.
#pragma once

#include <cstdint>

#include "DB/store.h"
#include "RkRecords.h"
#include "RkTypes.h"

namespace rkdb {

// The chain counts of a new entity; sub counts are those of its sub-entities.
struct EntShape {
  uint16_t points = 0;
  uint16_t reals = 0;
  uint16_t ints = 0;
  uint16_t textLength = 0;
  uint16_t subs = 0;
  uint32_t subPoints = 0;
  uint32_t subReals = 0;
  uint32_t subInts = 0;
};

// What the first step took for a new entity.
struct NewEntity {
  DbCtrl* db = nullptr;
  EntRecord* ent = nullptr;
  TakenRuns runs;                 // the entity's nodes, then the sub-entities' shares
  PointNode* subPoints = nullptr; // first point of the sub-entities
  RealNode* subReals = nullptr;
  IntNode* subInts = nullptr;
  uint32_t totalPoints = 0;
  uint32_t totalReals = 0;
  uint32_t totalInts = 0;
};

// 1 made (nothing committed but the properties), 0 refused, 0xFFFF memory out (13903 shown).
int dbNewEntRecord(DrawingId id, const Attr* attr, const EntShape& shape, NewEntity* out);
// Makes every taken run part of its pool and the entity the owner of its text.
void commitEntity(NewEntity& n);
// Gives back what a creation that fails after the first step committed.
void abandonEntity(NewEntity& n);
// True when the resolved attributes say virtual.
bool lastResolvedVirtual();

}  // namespace rkdb
