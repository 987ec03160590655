// Range tests the crossing functions share: whether points lie on a
// segment or within the angular range of an arc or elliptic arc, as sums of
// the 1-based indices of the points that pass (0 none, 3 both of two).
#pragma once

#include "figure/figure_ops.h"

namespace rkgeo {

// A point lies on the segment when it sees the two ends in opposite
// directions (the dot product of the two offsets at most 1e-6).
bool onSegment(const LineParam& line, const Vector& p);

// A point lies within the counter-clockwise range from `from` to `to`
// about the centre (directions only).
bool inRange(const Vector& centre, const Vector& from, const Vector& to, const Vector& p);

int segmentSum(const LineParam& line, const Vector* pts, int n);
int rangeSum(const Vector& centre, const Vector& from, const Vector& to, const Vector* pts, int n);

// The index of the point nearer p of two (the first on a tie).
int nearerOfTwo(const Vector& p, const Vector* pts);

}  // namespace rkgeo
