// Clipping against a rectangle of drawing units: outcodes, the walk of a
// point along a segment onto the rectangle's border and the test that a
// segment passes the rectangle. The walk makes at most four moves; a
// segment that needs more (one grazing a corner, kept alternating between
// two sides by rounding) counts as passing the rectangle.
#pragma once

#include "RkRecords.h"

namespace rkvgdi {

constexpr int kOutAbove = 1;
constexpr int kOutBelow = 2;
constexpr int kOutRight = 4;
constexpr int kOutLeft = 8;
constexpr int kMaxWalkMoves = 4;

// Plain comparisons: a point on an edge is inside. Inline: the one-pixel
// test and the clipping ask it of every point.
inline int outcode(const Vector& p, const ExtBox& r) {
  int k = 0;
  if (p.x > r.maxX) k |= kOutRight;
  if (p.x < r.minX) k |= kOutLeft;
  if (p.y > r.maxY) k |= kOutAbove;
  if (p.y < r.minY) k |= kOutBelow;
  return k;
}
// Plot and print frames: an edge slack of 1e-6 counts as outside.
int outcodeWithSlack(const Vector& p, const ExtBox& r);

struct WalkResult {
  bool reached = false;  // false: the segment passes the rectangle
  Vector point{};        // where P was moved to
  int edge = 0;          // the edge it stopped on (0: P was inside)
};

// Moves P (outcode k) along the segment towards Q onto the border.
WalkResult walkTowards(const Vector& p, int k, const Vector& q, const ExtBox& r);
// Whether the segment P-Q (both outside, no common side) passes the rectangle.
bool misses(const Vector& p, int pk, const Vector& q, int qk, const ExtBox& r);

}  // namespace rkvgdi
