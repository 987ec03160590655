// Inline helpers the vector kernel's exports share, so that the exports can
// call one another's arithmetic without going through the export table.
// Only the kernel's tolerances from RkLimits.h decide what counts as zero.
#pragma once

#include <cmath>

#include "RkLimits.h"
#include "RkRecords.h"

namespace rkvec {

// Where the sum of squares is exact enough to take its root directly.
constexpr double kSquaresMin = 1e-290;
constexpr double kSquaresMax = 1e290;

inline Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector add(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector mul(double k, const Vector& v) { return {k * v.x, k * v.y}; }

// Length, with components below the zero tolerance giving exactly 0.
inline double length(const Vector& v) {
  if (std::fabs(v.x) < kRkZeroTol && std::fabs(v.y) < kRkZeroTol) return 0.0;
  double squares = v.x * v.x + v.y * v.y;
  if (squares > kSquaresMin && squares < kSquaresMax) return std::sqrt(squares);
  return std::hypot(v.x, v.y);  // tiny or huge components would under- or overflow the squares
}

inline bool equalPoints(const Vector& a, const Vector& b) {
  return std::fabs(a.x - b.x) < kRkEqualPointTol && std::fabs(a.y - b.y) < kRkEqualPointTol;
}

// Counter-clockwise rotation; a quarter turn either way is exact.
inline Vector rotate(double angle, const Vector& v) {
  if (std::fabs(angle - kRkHalfPi) < kRkAngleTol) return {-v.y, v.x};
  if (std::fabs(angle + kRkHalfPi) < kRkAngleTol) return {v.y, -v.x};
  double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Direction angle from p1 to p2 in [0, 2pi), decided by quadrant.
double angle2P(const Vector& p1, const Vector& p2);
// Foot of p on the line l1 l2 and the distance to that line.
double perpendicularFoot(const Vector& l1, const Vector& l2, const Vector& p, Vector* foot);

}  // namespace rkvec
