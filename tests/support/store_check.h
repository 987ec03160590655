// The invariant checker of the drawing database's store, for tests: every
// pool is one list first .. lastUsed .. last; every chain of an entity (or
// selection node) in use is a run of exactly its count of in-use nodes;
// no node belongs to two chains and no in-use node to none; text records
// belong to their owners. Reads the records only; calls no library.
#pragma once

#include <string>

#include "RkStore.h"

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

}  // namespace rktest
