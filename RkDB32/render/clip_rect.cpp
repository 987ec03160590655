// Outcodes and the border walk of the segment and polygon clippers.
#include "render/clip_rect.h"

#include "render/vgdi_context.h"

namespace rkvgdi {

int outcodeWithSlack(const Vector& p, const ExtBox& r) {
  int k = 0;
  if (p.x - r.maxX > kPaperTolerance) k |= kOutRight;
  if (p.x - r.minX < kPaperTolerance) k |= kOutLeft;
  if (p.y - r.maxY > kPaperTolerance) k |= kOutAbove;
  if (p.y - r.minY < kPaperTolerance) k |= kOutBelow;
  return k;
}

namespace {

// One move of the walk; false when the segment runs along the edge it
// should cross (no crossing to move to).
bool move(Vector& p, int& k, int& edge, const Vector& q, const ExtBox& r) {
  if (k & (kOutAbove | kOutBelow)) {
    double e = (k & kOutAbove) ? r.maxY : r.minY;
    if (q.y == p.y) return false;
    p.x += (e - p.y) * (q.x - p.x) / (q.y - p.y);
    p.y = e;
    edge = (k & kOutAbove) ? kOutAbove : kOutBelow;
    k = p.x > r.maxX ? kOutRight : p.x < r.minX ? kOutLeft : 0;
  } else {
    double e = (k & kOutRight) ? r.maxX : r.minX;
    if (q.x == p.x) return false;
    p.y += (e - p.x) * (q.y - p.y) / (q.x - p.x);
    p.x = e;
    edge = (k & kOutRight) ? kOutRight : kOutLeft;
    k = p.y > r.maxY ? kOutAbove : p.y < r.minY ? kOutBelow : 0;
  }
  return true;
}

}  // namespace

WalkResult walkTowards(const Vector& p, int k, const Vector& q, const ExtBox& r) {
  WalkResult w{true, p, 0};
  for (int moves = 0; k != 0; ++moves) {
    if (moves == kMaxWalkMoves || !move(w.point, k, w.edge, q, r)) return WalkResult{};
  }
  return w;
}

bool misses(const Vector& p, int pk, const Vector& q, int qk, const ExtBox& r) {
  Vector at = p;
  int k = pk, edge = 0;
  for (int moves = 0; moves < kMaxWalkMoves; ++moves) {
    if (!move(at, k, edge, q, r)) return true;
    if (k == 0) return false;
    if (k & qk) return true;
  }
  return true;
}

}  // namespace rkvgdi
