// Segment and angular-range tests of the crossing functions.
#include "RkEnti32/vector.h"
#include "cross/cross_ops.h"

namespace rkgeo {

// Between the ends, the vectors from p to them point opposite ways and their dot product is
// negative; at an end it is 0. This holds for p on the line.
bool onSegment(const LineParam& line, const Vector& p) {
  return dot(sub(line.start, p), sub(line.end, p)) <= kRkGeomTol;
}

bool inRange(const Vector& centre, const Vector& from, const Vector& to, const Vector& p) {
  return sysVclcCheckArcRad(&p, &centre, &from, &to) != 0;
}

// With at most two points the sum names the hits: 0 none, 1 the first, 2 the second, 3 both.
int segmentSum(const LineParam& line, const Vector* pts, int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += onSegment(line, pts[i]) ? i + 1 : 0;
  return sum;
}

int rangeSum(const Vector& centre, const Vector& from, const Vector& to, const Vector* pts, int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += inRange(centre, from, to, pts[i]) ? i + 1 : 0;
  return sum;
}

int nearerOfTwo(const Vector& p, const Vector* pts) { return sysVclcCalcPntNear(&p, pts, 2); }

}  // namespace rkgeo
