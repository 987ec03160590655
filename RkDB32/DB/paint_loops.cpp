// Ordering a paint's boundary into closed loops: circles, ovals and arcs
// or elliptic arcs whose ends coincide are loops by themselves; the other
// elements are joined end to end (within 0.001 in x and y) until their
// loop closes. Elements that never close into a loop are dropped.
#include "DB/paint_loops.h"

#include <cmath>

#include "RkEnti32/vector.h"
#include "RkKinds.h"

namespace rkdb {

namespace {

constexpr double kJoinTol = 0.001;

struct Ends {
  Vector a;
  Vector b;
};

bool ends(const BoundaryElement& el, Ends* out) {
  switch (el.kind) {
    case kEntLine: {
      const auto* l = static_cast<const LineParam*>(el.values);
      *out = {l->start, l->end};
      return true;
    }
    case kEntArc: {
      const auto* a = static_cast<const ArcParam*>(el.values);
      *out = {a->start, a->end};
      return true;
    }
    case kEntEarc: {
      const auto* e = static_cast<const EarcParam*>(el.values);
      *out = {e->start, e->end};
      return true;
    }
    default: return false;
  }
}

bool selfLoop(const BoundaryElement& el) {
  if (el.kind == kEntCirc || el.kind == kEntOval) return true;
  Ends e;
  return (el.kind == kEntArc || el.kind == kEntEarc) && ends(el, &e) && sysVclcCheckEquPnt(&e.a, &e.b);
}

bool joins(const Vector& p, const Vector& q) {
  return std::fabs(p.x - q.x) <= kJoinTol && std::fabs(p.y - q.y) <= kJoinTol;
}

// Grows an open loop from element `first` over the unused elements; the
// members in order when it closes, empty otherwise.
std::vector<uint16_t> growLoop(const BoundaryElement* els, uint16_t n, uint16_t first, std::vector<bool>& used) {
  std::vector<uint16_t> members{first};
  Ends e{};
  if (!ends(els[first], &e)) return {};
  Vector head = e.a, tail = e.b;
  for (bool joined = true; joined && !joins(head, tail);) {
    joined = false;
    for (uint16_t j = 0; j < n && !joined; ++j) {
      if (used[j] || j == first || selfLoop(els[j]) || !ends(els[j], &e)) continue;
      bool inLoop = false;
      for (uint16_t m : members) inLoop |= m == j;
      if (inLoop) continue;
      if (joins(e.a, tail) || joins(e.b, tail)) {
        tail = joins(e.a, tail) ? e.b : e.a;
        members.push_back(j);
        joined = true;
      } else if (joins(e.a, head) || joins(e.b, head)) {
        head = joins(e.a, head) ? e.b : e.a;
        members.insert(members.begin(), j);
        joined = true;
      }
    }
  }
  if (!joins(head, tail)) return {};
  for (uint16_t m : members) used[m] = true;
  return members;
}

}  // namespace

std::vector<uint16_t> paintLoopOrder(const BoundaryElement* els, uint16_t n) {
  std::vector<uint16_t> order;
  std::vector<bool> used(n, false);
  for (uint16_t i = 0; i < n; ++i) {
    if (used[i] || !els[i].values) continue;
    if (selfLoop(els[i])) {
      used[i] = true;
      order.push_back(i);
      continue;
    }
    Ends e;
    if (!ends(els[i], &e)) continue;
    std::vector<uint16_t> loop = growLoop(els, n, i, used);
    order.insert(order.end(), loop.begin(), loop.end());
  }
  return order;
}

}  // namespace rkdb
