// The invariant checker of the drawing database's store, for tests: every
// pool is one list first .. lastUsed .. last; every chain of an entity (or
// selection node) in use is a run of exactly its count of in-use nodes;
// no node belongs to two chains and no in-use node to none; text records
// belong to their owners. The checker reads the records only and calls no
// library. Also hand-made nodes a test may link into an entity.
#pragma once

#include <string>

#include "RkStore.h"
#include "RkWin.h"
#include "RkWindowHeap.h"

namespace rktest {

// An empty text when the drawing's store and its selection record hold;
// otherwise one line per broken rule.
std::string checkStore(const DbCtrl* db, const SelCtrl* sel);

// The number of nodes after lastUsed (the free part) of a pool.
template <class N>
size_t freeNodes(const NodePool<N>& pool) {
  size_t n = 0;
  for (const N* p = pool.lastUsed ? pool.lastUsed->next : pool.first; p; p = p->next) ++n;
  return n;
}

// The number of nodes first .. lastUsed of a pool.
template <class N>
size_t usedNodes(const NodePool<N>& pool) {
  if (!pool.lastUsed) return 0;
  size_t n = 0;
  for (const N* p = pool.first; p; p = p->next) {
    ++n;
    if (p == pool.lastUsed) break;
  }
  return n;
}

// n nodes made by a test, in the window heap that the store's links reach
// (a node on the stack lies above it and cannot be linked): zeroed but for
// their links, each to the next, so that they form one chain; freed with it.
template <class N>
class WindowNodes {
 public:
  explicit WindowNodes(size_t n) : nodes_(static_cast<N*>(HeapAlloc(rkWindowHeap(), HEAP_ZERO_MEMORY, n * sizeof(N)))) {
    for (size_t k = 0; k + 1 < n; ++k) nodes_[k].next = &nodes_[k + 1];
  }
  ~WindowNodes() { HeapFree(rkWindowHeap(), 0, nodes_); }
  WindowNodes(const WindowNodes&) = delete;
  WindowNodes& operator=(const WindowNodes&) = delete;
  N& operator[](size_t k) { return nodes_[k]; }
  N* get() { return nodes_; }

 private:
  N* nodes_;
};

}  // namespace rktest
