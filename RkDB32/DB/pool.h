// Node pools of the entity store: taking runs of free nodes (growing a pool
// block by block), committing, relinking one node, releasing runs at once
// or by garbage mark, and reclaiming marked nodes. One template per
// operation over every node kind; NodeTraits say how a kind is threaded.
//
// The take rule. A take from a drawing's pool that cannot grow runs the
// garbage correction once and tries again. The correction raises the
// drawing's `corrections` count; across a take a caller may rely only on
// the runs it took (still uncommitted, right after lastUsed) and on
// entities that are not erased. Everything else it read before the take
// (chain starts and counts, undo and redo counters, a walk's next entity,
// a remembered lastUsed) it must read again, or give up, when the count
// moved. Selection pools never correct: their takes fail at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "RkStore.h"

namespace rkdb {

// ---------------------------------------------------------------- node kinds
template <class N>
struct NodeTraits;

template <>
struct NodeTraits<PointNode> {
  static constexpr uint32_t kPerBlock = 2046;
  static void onTake(PointNode* n) { n->mark = 0; }
};
template <>
struct NodeTraits<RealNode> {
  static constexpr uint32_t kPerBlock = 2729;
  static void onTake(RealNode* n) { n->mark = 0; }
};
template <>
struct NodeTraits<IntNode> {
  static constexpr uint32_t kPerBlock = 5458;
  static void onTake(IntNode* n) { n->mark = 0; }
};
template <>
struct NodeTraits<StepNode> {
  static constexpr uint32_t kPerBlock = 5458;
  static void onTake(StepNode* n) { n->mark = 0; }
};
template <>
struct NodeTraits<PropertyNode> {
  static constexpr uint32_t kPerBlock = 744;
  static void onTake(PropertyNode* n) { n->mark = 0; }
};
template <>
struct NodeTraits<ParamDistNode> {
  static constexpr uint32_t kPerBlock = 4093;
  static void onTake(ParamDistNode* n) { n->mark = 0; }
};
template <>
struct NodeTraits<SubEntNode> {
  static constexpr uint32_t kPerBlock = 2046;
  static void onTake(SubEntNode* n) {
    SubEntNode* next = n->next;
    *n = SubEntNode{};
    n->next = next;
  }
};

// Writes zero over the bytes [from, to) of a node (a constant run the
// compiler turns into a few plain stores).
template <size_t From, size_t To>
inline void zeroBytes(void* node) {
  static_assert(From < To);
  std::memset(static_cast<unsigned char*>(node) + From, 0, To - From);
}

// Clears an entity node as taken or released: every byte but its links;
// the box and its valid byte only on release (and on a new block).
inline void resetEntRecord(EntRecord* e, bool withBox) {
  constexpr size_t kKind = offsetof(EntRecord, kind);
  constexpr size_t kBoxValid = offsetof(EntRecord, boxValid);
  constexpr size_t kChains = offsetof(EntRecord, subCount);
  static_assert(kKind == 2 * sizeof(StoreRef<EntRecord>) && kBoxValid + 1 + sizeof(ExtBox) == kChains,
                "the runs cleared below follow the node's layout");
  if (withBox) {
    zeroBytes<kKind, sizeof(EntRecord)>(e);
  } else {
    zeroBytes<kKind, kBoxValid>(e);  // kind up to the layer
    zeroBytes<kChains, sizeof(EntRecord)>(e);  // the seven chains
  }
}
// Clears a selection node but for its links.
void resetSelNode(SelNode* n);

template <>
struct NodeTraits<EntRecord> {
  static constexpr uint32_t kPerBlock = 454;
  static void onTake(EntRecord* n) { resetEntRecord(n, false); }
};
template <>
struct NodeTraits<SelNode> {
  static constexpr uint32_t kPerBlock = 1259;
  static void onTake(SelNode* n) { resetSelNode(n); }
};

template <class N>
constexpr bool kDoublyLinked = false;
template <>
inline constexpr bool kDoublyLinked<EntRecord> = true;
template <>
inline constexpr bool kDoublyLinked<SelNode> = true;

// Where a pool's blocks are listed and who corrects when none can be had.
struct PoolHome {
  PoolBlockDir** pages;  // the control record's directory
  DbCtrl* correctable;   // the drawing to correct, or null (selection pools)
};

// ---------------------------------------------------------------- helpers
// Reports a failed consistency check of the store ("Assertion Error"); 0.
int storeAssert(int line);

// The first free node: after lastUsed, or first when nothing is in use.
template <class N>
N* firstFree(const NodePool<N>& pool) {
  return pool.lastUsed ? pool.lastUsed->next : pool.first;
}

// The last node of a run of n (n >= 1) nodes.
template <class N>
N* runLast(N* first, uint32_t n) {
  N* p = first;
  for (uint32_t i = 1; i < n && p; ++i) p = p->next;
  return p;
}

// Allocates and lists one block and threads it after `last`; false when
// the block or a directory page cannot be had.
bool growPoolBlock(PoolHome home, void** block, size_t bytes);

// Kept out of line: a take grows once per block, and the walk that calls
// this stays small enough to be inlined into every take.
template <class N>
[[gnu::noinline]] bool growPool(PoolHome home, NodePool<N>& pool) {
  constexpr uint32_t count = NodeTraits<N>::kPerBlock;
  void* raw = nullptr;
  if (!growPoolBlock(home, &raw, sizeof(N) * count)) return false;
  // The block comes unzeroed; each node is cleared as it is linked, in one
  // pass that writes every byte once (an all-zero node is a cleared node:
  // null links, zero counts and marks).
  static_assert(std::is_trivially_copyable_v<N>);
  N* nodes = static_cast<N*>(raw);
  for (uint32_t i = 0; i < count; ++i) {
    zeroBytes<0, sizeof(N)>(&nodes[i]);
    nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
    if constexpr (kDoublyLinked<N>) nodes[i].prev = i > 0 ? &nodes[i - 1] : pool.last;
  }
  if (pool.last) {
    pool.last->next = &nodes[0];
  } else {
    pool.first = &nodes[0];
  }
  pool.last = &nodes[count - 1];
  return true;
}

// Runs the garbage correction of the drawing (with its message).
int correctForTake(DbCtrl* db);

// Counts n (>= 1) free nodes from the first free one on, growing the pool
// when the walk reaches `last`; the n-th node, null when not all n were there.
template <class N>
N* walkFree(PoolHome home, NodePool<N>& pool, uint32_t n) {
  N* before = pool.lastUsed;  // the node before the next one counted (null: the list start)
  for (uint32_t have = 0; have < n; ++have) {
    N* next = before ? before->next : pool.first;
    if (!next) {
      if (!growPool(home, pool)) return nullptr;
      next = before ? before->next : pool.first;
    }
    NodeTraits<N>::onTake(next);
    before = next;
  }
  return before;
}

// Takes n free nodes (not committed): the run that starts right after
// lastUsed. Null when memory is out (after one correction for a drawing).
// The run's last node goes to *runEnd when asked for, so that committing
// it needs no second walk.
template <class N>
N* takeNodes(PoolHome home, NodePool<N>& pool, uint32_t n, N** runEnd = nullptr) {
  if (n == 0) return nullptr;
  N* end = walkFree(home, pool, n);
  if (!end && home.correctable) {
    correctForTake(home.correctable);
    end = walkFree(home, pool, n);
  }
  if (!end) return nullptr;
  if (runEnd) *runEnd = end;
  return firstFree(pool);
}

// Makes a taken run part of the in-use list.
template <class N>
void commitRun(NodePool<N>& pool, N* runFirst, uint32_t n) {
  if (n > 0) pool.lastUsed = runLast(runFirst, n);
}

// The node before `node` among the in-use nodes and the first free one;
// found false when it is not there (the list start gives null, found).
template <class N>
N* findPredecessor(const NodePool<N>& pool, const N* node, bool* found) {
  *found = true;
  if (node == pool.first) return nullptr;
  N* end = firstFree(pool);
  for (N* p = pool.first; p; p = p->next) {
    if (p->next == node) return p;
    if (p == end) break;
  }
  *found = false;
  return nullptr;
}

// Takes a node out of a singly linked list, keeping first, lastUsed and last.
template <class N>
void unlinkAfter(NodePool<N>& pool, N* pred, N* node) {
  if (pred) {
    pred->next = node->next;
  } else {
    pool.first = node->next;
  }
  if (pool.lastUsed == node) pool.lastUsed = pred;
  if (pool.last == node) pool.last = pred;
  node->next = nullptr;
}

// Moves one node of a singly linked pool to stand just before `before`,
// or with a null `before` right after lastUsed, which then becomes lastUsed.
// 0 (and the assertion box) when a predecessor is not found.
template <class N>
int relinkNode(NodePool<N>& pool, N* node, N* before) {
  if (before ? node->next == before : node == firstFree(pool)) {
    if (!before) pool.lastUsed = node;
    return 1;
  }
  // Both predecessors are found before anything moves, so a failed check
  // leaves the list as it was.
  bool found = false;
  N* pred = findPredecessor(pool, node, &found);
  if (!found) return storeAssert(__LINE__);
  N* predBefore = nullptr;
  if (before) {
    predBefore = findPredecessor(pool, before, &found);
    if (!found) return storeAssert(__LINE__);
  }
  unlinkAfter(pool, pred, node);
  if (before) {
    node->next = before;
    if (predBefore) {
      predBefore->next = node;
    } else {
      pool.first = node;
    }
    return 1;
  }
  N* after = pool.lastUsed;
  node->next = after ? after->next : pool.first;
  if (after) {
    after->next = node;
  } else {
    pool.first = node;
  }
  if (!node->next) pool.last = node;
  pool.lastUsed = node;
  return 1;
}

// Appends a taken node to a chain whose last node is `chainLast` (null:
// the chain is empty and the node goes after lastUsed).
template <class N>
int appendToChain(NodePool<N>& pool, N* node, N* chainLast) {
  if (!chainLast || chainLast == pool.lastUsed) return relinkNode(pool, node, static_cast<N*>(nullptr));
  return relinkNode(pool, node, static_cast<N*>(chainLast->next));
}

// Cuts the run runFirst..lastNode out (pred the node before it, null: the
// list start) and appends it after `last`.
template <class N>
void moveRunToEnd(NodePool<N>& pool, N* pred, N* runFirst, N* lastNode) {
  if (lastNode == pool.last) return;
  if (pred) {
    pred->next = lastNode->next;
  } else {
    pool.first = lastNode->next;
  }
  pool.last->next = runFirst;
  lastNode->next = nullptr;
  pool.last = lastNode;
}

// Releases n nodes at once: the run is cut out and appended after `last`.
template <class N>
int releaseNow(NodePool<N>& pool, N* runFirst, uint32_t n) {
  if (!runFirst || n == 0) return 1;
  N* lastNode = runLast(runFirst, n);
  if (!lastNode) return storeAssert(__LINE__);
  bool found = false;
  N* pred = findPredecessor(pool, runFirst, &found);
  if (!found) return storeAssert(__LINE__);
  if (lastNode == pool.lastUsed) pool.lastUsed = pred;
  moveRunToEnd(pool, pred, runFirst, lastNode);
  return 1;
}

// Moves the first free node to the end, as taking it and releasing it at
// once would: its predecessor is lastUsed, so no walk finds it.
template <class N>
void cycleFirstFree(NodePool<N>& pool) {
  if (N* node = firstFree(pool)) moveRunToEnd(pool, pool.lastUsed, node, node);
}

template <class N>
int releaseNow(NodePool<N>& pool, StoreRef<N> runFirst, uint32_t n) {
  return releaseNow(pool, static_cast<N*>(runFirst), n);
}

// Marks n nodes for the next garbage correction.
template <class N>
void releaseLater(N* runFirst, uint32_t n) {
  N* p = runFirst;
  for (uint32_t i = 0; i < n && p; ++i, p = p->next) p->mark |= 1;
}

// Releases n nodes in the given mode (an entity's chain names its first
// node by a store link).
template <class N>
int releaseRun(NodePool<N>& pool, N* runFirst, uint32_t n, bool immediate) {
  if (immediate) return releaseNow(pool, runFirst, n);
  releaseLater(runFirst, n);
  return 1;
}
template <class N>
int releaseRun(NodePool<N>& pool, StoreRef<N> runFirst, uint32_t n, bool immediate) {
  return releaseRun(pool, static_cast<N*>(runFirst), n, immediate);
}

// Moves every marked node of the in-use part after `last`, clearing its mark.
template <class N>
void reclaimMarked(NodePool<N>& pool) {
  if (!pool.lastUsed) return;
  N* end = pool.lastUsed->next;
  N* movedFirst = nullptr;
  N* movedLast = nullptr;
  N* pred = nullptr;
  for (N* p = pool.first; p && p != end;) {
    N* next = p->next;
    if (p->mark & 1) {
      p->mark = 0;
      unlinkAfter(pool, pred, p);
      if (movedLast) {
        movedLast->next = p;
      } else {
        movedFirst = p;
      }
      movedLast = p;
    } else {
      pred = p;
    }
    p = next;
  }
  if (!movedFirst) return;
  if (pool.last) {
    pool.last->next = movedFirst;
  } else {
    pool.first = movedFirst;
  }
  pool.last = movedLast;
}

// ---------------------------------------------------------------- doubly linked lists
// Takes a node out of the entity or selection list and appends it after
// `last`; lastUsed steps back when it was the node.
template <class N>
void moveToEnd(NodePool<N>& pool, N* node) {
  if (node == pool.lastUsed) pool.lastUsed = node->prev;
  if (node == pool.last) return;
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    pool.first = node->next;
  }
  node->next->prev = node->prev;
  node->prev = pool.last;
  node->next = nullptr;
  pool.last->next = node;
  pool.last = node;
}

// Moves a node of the entity or selection list to stand just before
// `before`, or with a null `before` right after lastUsed (which it becomes).
template <class N>
void relinkDoubly(NodePool<N>& pool, N* node, N* before) {
  if (before ? node->next == before : node == firstFree(pool)) {
    if (!before) pool.lastUsed = node;
    return;
  }
  if (node == pool.lastUsed) pool.lastUsed = node->prev;
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    pool.first = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    pool.last = node->prev;
  }
  N* prev = before ? before->prev : pool.lastUsed;
  N* next = before ? before : (prev ? prev->next : pool.first);
  node->prev = prev;
  node->next = next;
  if (prev) {
    prev->next = node;
  } else {
    pool.first = node;
  }
  if (next) {
    next->prev = node;
  } else {
    pool.last = node;
  }
  if (!before) pool.lastUsed = node;
}

}  // namespace rkdb
