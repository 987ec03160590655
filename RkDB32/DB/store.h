// The entity store inside the database library: the pools of a drawing and
// of its selection record, taking and committing the chains of one entity,
// releasing entities, the garbage correction and the string heaps. Every
// part of the database that builds or changes chains goes through here
// (see pool.h for the take rule).
#pragma once

#include <cstdint>

#include "DB/pool.h"
#include "DB/string_heap.h"
#include "RkKinds.h"
#include "RkStore.h"

namespace rkdb {

inline PoolHome drawingHome(DbCtrl* db) { return {&db->pages, db}; }
inline PoolHome selHome(SelCtrl* sel) { return {&sel->pages, nullptr}; }
inline StrHeap drawingStrings(DbCtrl* db) { return {&db->strings, StrOwner::kEntity}; }
inline StrHeap selStrings(SelCtrl* sel) { return {&sel->strings, StrOwner::kSelNode}; }

// True when the drawing's pools exist.
inline bool hasPools(const DbCtrl* db) { return db && db->entities.first; }

// Frees every block, page and chunk of a control record and clears its pools.
void freeDrawingPools(DbCtrl* db);
void freeSelPools(SelCtrl* sel);

// Releases the chains of a sub-entity chain (the nodes and their runs).
int releaseSubEnts(DbCtrl* db, SubEntNode* first, uint16_t n, bool immediate);

// The counts of a run of sub-entities: points, reals and integers together.
struct SubCounts {
  uint32_t points = 0;
  uint32_t reals = 0;
  uint32_t ints = 0;
};
SubCounts countSubEnts(const SubEntNode* first, uint16_t n);

// The runs taken for one new entity or selection node: each starts right
// after its pool's lastUsed and holds the own nodes, then the sub-entity
// nodes' shares. Null where the count is 0.
struct TakenRuns {
  SubEntNode* subs = nullptr;
  PointNode* points = nullptr;
  RealNode* reals = nullptr;
  IntNode* ints = nullptr;
};

// Copies values between runs (destination nodes exist).
void copyPoints(PointNode* to, const PointNode* from, uint32_t n);
void copyReals(RealNode* to, const RealNode* from, uint32_t n);
void copyInts(IntNode* to, const IntNode* from, uint32_t n);
// Copies a sub-entity chain into taken sub-entity nodes whose own runs
// follow `points`, `reals` and `ints`; returns the nodes after the last used.
void copySubEnts(SubEntNode* to, const SubEntNode* from, uint16_t n, PointNode** points, RealNode** reals,
                 IntNode** ints);

// The node `k` steps after `first` within a chain of `count` nodes; null
// when k is not below count (a walk never leaves its chain).
template <class N>
N* chainAt(N* first, uint32_t count, uint32_t k) {
  if (k >= count) return nullptr;
  N* p = first;
  for (uint32_t i = 0; i < k && p; ++i) p = p->next;
  return p;
}

template <class N>
N* chainAt(StoreRef<N> first, uint32_t count, uint32_t k) {
  return chainAt(static_cast<N*>(first), count, k);
}

// The node `n` steps after `p` (the end of a run of n, the start of the next).
template <class N>
N* chainSkip(N* p, uint32_t n) {
  for (uint32_t i = 0; i < n && p; ++i) p = p->next;
  return p;
}

// Calls f(entity) for every entity in use, in list order, until f returns
// false (the walk's result then). f may release the entity it is given.
template <class F>
bool walkInUse(DbCtrl* db, F f) {
  EntRecord* stop = db->entities.lastUsed;
  if (!stop) return true;
  for (EntRecord* e = db->entities.first; e;) {
    EntRecord* next = e->next;
    bool atEnd = e == stop;
    if (!f(e)) return false;
    if (atEnd) break;
    e = next;
  }
  return true;
}

inline bool isParamDimensionKind(uint8_t kind) { return kind == kEntParaml || kind == kEntParamr; }

}  // namespace rkdb

// ---------------------------------------------------------------- the store's named operations
int dbAllocDrawingPools(uint16_t id);
int dbAllocSelPools(uint16_t id);
PoolBlockDir* dbGetPoolBlockDir(DbCtrl* db);
PoolBlockDir* selGetPoolBlockDir(SelCtrl* sel);
// Releases an entity and all its chains (see the store); 0 on a failed check.
int dbReleaseEnt(DbCtrl* db, EntRecord* ent, bool immediate);
// Reclaims erased entities and marked nodes and ends all undo history.
int dbGarbageCorrect(DbCtrl* db, bool showMessage);
void dbStrGarbageCorrect(DbCtrl* db);
void selStrGarbageCorrect(SelCtrl* sel);
// n points of a chain into an array and back; both return n.
uint16_t enthChainToPoints(PointNode* first, Vector* out, uint16_t n);
uint16_t enthPointsToChain(PointNode* first, const Vector* in, uint16_t n);
// Takes back the entity's latest undo marks until it holds `count`, the
// step counter left alone: a call undoing its own work inside a step.
void dbDropUndoMarksTo(DbCtrl* db, EntRecord* ent, uint32_t count);
// Leaves what a fresh entity's undo mark, taken back at once with the step
// and ring restored, would leave; false (nothing done) where that needs the
// mark itself.
bool dbMarkTakenBack(DbCtrl* db);
// Shows message 13903 (memory could not be allocated).
void dbShowOutOfMemory();
