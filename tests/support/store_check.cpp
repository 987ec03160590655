// The store invariant checker: walks each pool once to learn its in-use
// part, then claims every chain's run node by node against that part, and
// finally reports in-use nodes nobody claimed and string records whose
// owner does not point back.
#include "store_check.h"

#include <cstring>
#include <sstream>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace rktest {

namespace {

// Checks the drawing and the selection with the same scheme and gathers one line of text per
// broken rule. Each pool is walked first, because the claims that follow are tested against the
// in-use set that walk fills. The holders in use (entities or selection nodes) then claim their
// chains, and claimedBy remembers every node taken, which exposes shared nodes at once and orphans
// at the end. Strings come last, since they need the full set of holders. A failed rule is
// recorded and checking goes on, so one call can report several faults.
constexpr size_t kWalkLimit = 50'000'000;  // a list longer than this is a cycle

// Gathers the findings of a whole check; a text still empty at the end means that no rule was
// broken.
struct Report {
  std::ostringstream out;
  void fail(const std::string& what) { out << what << '\n'; }
};

// The in-use nodes of one pool and who claimed each.
struct PoolState {
  std::string name;
  std::unordered_set<const void*> inUse;
  std::unordered_map<const void*, const void*> claimedBy;
};

// Names the node types whose prev link walkPool checks. The test is made at compile time, so other
// node types need no prev member.
template <class N>
constexpr bool kDoubly = std::is_same_v<N, EntRecord> || std::is_same_v<N, SelNode>;

// Walks a pool: the list must end at `last`, hold lastUsed, and (doubly
// linked) keep prev links; fills the in-use part.
template <class N>
PoolState walkPool(const NodePool<N>& pool, const char* name, Report& r) {
  PoolState s;
  s.name = name;
  // An empty pool is valid only when all three pointers are null.
  if (!pool.first) {
    if (pool.lastUsed || pool.last) r.fail(s.name + ": empty list with lastUsed or last set");
    return s;
  }
  // The in-use part runs from first up to and including lastUsed; a null lastUsed means the whole
  // list is free. For A, B, C, D with lastUsed at B, the set becomes {A, B}.
  bool inUse = pool.lastUsed != nullptr;
  bool sawLastUsed = false;
  const N* prev = nullptr;
  size_t n = 0;
  for (const N* p = pool.first; p; prev = p, p = p->next) {
    if (++n > kWalkLimit) {
      r.fail(s.name + ": list does not end");
      return s;
    }
    if constexpr (kDoubly<N>) {
      if (p->prev != prev) r.fail(s.name + ": prev link broken");
    }
    // The insert comes before the lastUsed test so that lastUsed itself still counts as in use.
    if (inUse) s.inUse.insert(p);
    if (p == pool.lastUsed) {
      sawLastUsed = true;
      inUse = false;
    }
  }
  // After the loop prev is the final node reached, which must be the one the pool calls last.
  if (prev != pool.last) r.fail(s.name + ": last is not the list's end");
  if (pool.lastUsed && !sawLastUsed) r.fail(s.name + ": lastUsed not in the list");
  return s;
}

// Claims a run of n nodes from `first` for `owner`.
template <class N>
void claimRun(PoolState& s, const N* first, uint32_t n, const void* owner, const char* chain, Report& r) {
  // A count of zero claims nothing, and the start pointer is not looked at.
  if (n == 0) return;
  if (!first) {
    r.fail(s.name + ": " + chain + " has a count but no start");
    return;
  }
  const N* p = first;
  // The count bounds the walk, so a chain may run on into nodes of another chain in the same pool
  // list; what follows the run is not an error here.
  for (uint32_t i = 0; i < n; ++i, p = p->next) {
    if (!p) {
      r.fail(s.name + ": " + chain + " shorter than its count");
      return;
    }
    if (!s.inUse.count(p)) r.fail(s.name + ": " + chain + " runs outside the in-use part");
    // emplace keeps the first claim and reports a repeat through fresh. A node met twice within
    // one run is therefore caught too, though its owner is the same.
    auto [it, fresh] = s.claimedBy.emplace(p, owner);
    if (!fresh) r.fail(s.name + ": a node of " + chain + " belongs to two chains");
  }
}

template <class N>
void claimRun(PoolState& s, StoreRef<N> first, uint32_t n, const void* owner, const char* chain, Report& r) {
  // The cast to a plain pointer selects the overload above, which template deduction would not
  // reach from a StoreRef.
  claimRun(s, static_cast<const N*>(first), n, owner, chain, r);
}

void reportUnclaimed(const PoolState& s, Report& r) {
  size_t unclaimed = 0;
  // Only nodes in use are counted, so the free part of a pool needs no owner.
  for (const void* p : s.inUse) unclaimed += s.claimedBy.count(p) ? 0 : 1;
  if (unclaimed) r.fail(s.name + ": " + std::to_string(unclaimed) + " in-use nodes in no chain");
}

// The four geometry pools, kept together because entities and selection nodes both claim from them
// through claimGeometry. The braced initialisers below rely on this field order.
struct Pools {
  PoolState subs, points, reals, ints;
};

template <class Holder>
void claimGeometry(Pools& p, const Holder* h, Report& r) {
  // Sub-entities are themselves pool nodes claimed by the holder; each of them then owns further
  // runs in the same point, real and integer pools.
  claimRun(p.subs, h->subs, h->subCount, h, "sub-entities", r);
  claimRun(p.points, h->points, h->pointCount, h, "points", r);
  claimRun(p.reals, h->reals, h->realCount, h, "reals", r);
  claimRun(p.ints, h->ints, h->intCount, h, "integers", r);
  const SubEntNode* s = h->subs;
  // The null test matters when the chain is shorter than subCount: claimRun has reported that
  // already, and this loop must just stop.
  for (uint16_t i = 0; i < h->subCount && s; ++i, s = s->next) {
    claimRun(p.points, s->points, s->pointCount, s, "sub points", r);
    claimRun(p.reals, s->reals, s->realCount, s, "sub reals", r);
    claimRun(p.ints, s->ints, s->intCount, s, "sub integers", r);
  }
}

// The owner pointer is the first field of a record. Records follow each other at byte lengths, so
// it is copied out with memcpy instead of being read through a possibly misaligned pointer.
const void* ownerOf(const unsigned char* rec) {
  const void* owner = nullptr;
  std::memcpy(&owner, rec, sizeof owner);
  return owner;
}

// The length follows the owner bytes and counts the text alone, without the record's overhead.
uint16_t lengthOf(const unsigned char* rec) {
  uint16_t length = 0;
  std::memcpy(&length, rec + kRkStrOwnerBytes, sizeof length);
  return length;
}

// Every live record's owner points at it; every owned text lies in a chunk.
template <class Holder>
void checkStrings(const StrChunk* chunks, const std::unordered_set<const Holder*>& holders, Report& r,
                  const char* name) {
  std::unordered_set<const void*> records;
  for (const StrChunk* c = chunks; c; c = c->next) {
    if (c->nextFree > c->end || c->nextFree < c->firstRecord) r.fail(std::string(name) + ": chunk bounds broken");
    // Records lie back to back: one with length 5 is followed by the next at p + 5 +
    // kRkStrOverhead. The length must therefore stay valid in dead records too, or the walk loses
    // its step.
    for (const unsigned char* p = c->firstRecord; p < c->nextFree; p += lengthOf(p) + kRkStrOverhead) {
      const void* owner = ownerOf(p);
      // A null owner marks a record that is no longer live; it is stepped over.
      if (!owner) continue;
      records.insert(p);
      const auto* h = static_cast<const Holder*>(owner);
      // Membership is tested first, so an owner pointer that is not a known holder is never
      // dereferenced. The length test below is reached only for known holders as well.
      if (!holders.count(h) || reinterpret_cast<const unsigned char*>(h->text) != p) {
        r.fail(std::string(name) + ": a live string record whose owner does not point back");
      } else if (h->textLength != lengthOf(p)) {
        r.fail(std::string(name) + ": text length differs from its record");
      }
    }
  }
  for (const Holder* h : holders) {
    // The opposite direction: a holder with a text must point at a record found above. Holders
    // with length zero are exempt.
    if (h->textLength && !records.count(h->text)) r.fail(std::string(name) + ": a text not among the live records");
  }
}

void checkDrawing(const DbCtrl* db, Report& r) {
  PoolState ents = walkPool(db->entities, "entities", r);
  Pools p{walkPool(db->subs, "sub-entities", r), walkPool(db->points, "points", r),
          walkPool(db->reals, "reals", r), walkPool(db->ints, "integers", r)};
  PoolState props = walkPool(db->props, "properties", r);
  PoolState dists = walkPool(db->paramDists, "parameter distances", r);
  PoolState undo = walkPool(db->undoPool, "undo steps", r);
  PoolState redo = walkPool(db->redoPool, "redo steps", r);
  // ents.inUse holds untyped pointers; this typed copy is what checkStrings looks owners up in.
  std::unordered_set<const EntRecord*> holders;
  for (const void* v : ents.inUse) {
    const auto* e = static_cast<const EntRecord*>(v);
    if (e->kind == 0) r.fail("entities: an entity in use without a kind");
    holders.insert(e);
    claimGeometry(p, e, r);
    claimRun(props, e->props, e->propCount, e, "properties", r);
    claimRun(dists, e->paramDists, e->paramDistCount, e, "parameter distances", r);
    claimRun(undo, e->undoSteps, e->undoCount, e, "undo marks", r);
    claimRun(redo, e->redoSteps, e->redoCount, e, "redo marks", r);
  }
  // The entity pool is left out because entities are the claimants and no chain claims them.
  for (const PoolState* s : {&p.subs, &p.points, &p.reals, &p.ints, &props, &dists, &undo, &redo}) {
    reportUnclaimed(*s, r);
  }
  checkStrings(db->strings, holders, r, "drawing strings");
}

void checkSelection(const SelCtrl* sel, Report& r) {
  PoolState nodes = walkPool(sel->nodes, "selection nodes", r);
  Pools p{walkPool(sel->subs, "selection sub-entities", r), walkPool(sel->points, "selection points", r),
          walkPool(sel->reals, "selection reals", r), walkPool(sel->ints, "selection integers", r)};
  std::unordered_set<const SelNode*> holders;
  for (const void* v : nodes.inUse) {
    const auto* n = static_cast<const SelNode*>(v);
    holders.insert(n);
    claimGeometry(p, n, r);
  }
  // A null cursor is valid; otherwise it must be a selection node in use.
  if (sel->cursor && !nodes.inUse.count(sel->cursor)) r.fail("selection: cursor outside the list");
  for (const PoolState* s : {&p.subs, &p.points, &p.reals, &p.ints}) reportUnclaimed(*s, r);
  checkStrings(sel->strings, holders, r, "selection strings");
}

}  // namespace

// Either pointer may be null, and its half of the check is then skipped. The drawing's findings
// come before the selection's.
std::string checkStore(const DbCtrl* db, const SelCtrl* sel) {
  Report r;
  if (db) checkDrawing(db, r);
  if (sel) checkSelection(sel, r);
  return r.out.str();
}

}  // namespace rktest
