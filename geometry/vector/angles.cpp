// Direction angles of the vector kernel: of a vector, from one point to
// another, swept at a vertex, and the test whether a direction lies within
// an arc. Angles are radians in [0, 2pi), swept angles in (0, 2pi].
#include <cmath>

#include "RkEnti32/vector.h"
#include "vector_ops.h"

namespace rkvec {

double angle2P(const Vector& p1, const Vector& p2) {
  double dx = p2.x - p1.x, dy = p2.y - p1.y;
  int quadrant = dx >= 0 ? (dy >= 0 ? 1 : 4) : (dy >= 0 ? 2 : 3);
  if (std::fabs(dx) <= kRkZeroTol) return quadrant <= 2 ? kRkHalfPi : kRkThreeHalfPi;
  if (std::fabs(dy) <= kRkZeroTol) return (quadrant == 1 || quadrant == 4) ? 0.0 : kRkPi;
  double t = std::atan(std::fabs(dy / dx));
  switch (quadrant) {
    case 1: return t;
    case 2: return kRkPi - t;
    case 3: return kRkPi + t;
    default: return kRkTwoPi - t;
  }
}

}  // namespace rkvec

RK_API double sysVclcCalcAtan(const Vector* v) {
  if (std::fabs(v->x) < kRkZeroTol) return v->y < 0 ? kRkThreeHalfPi : kRkHalfPi;
  double t = std::atan(v->y / v->x);
  if (v->x < 0) return t + kRkPi;
  return v->y < 0 ? t + kRkTwoPi : t;
}

RK_API double tvsVclcAngle2P(const Vector* p1, const Vector* p2) { return rkvec::angle2P(*p1, *p2); }

RK_API double tvsVclcAngle3P(const Vector* vertex, const Vector* p1, const Vector* p2) {
  double a1 = rkvec::angle2P(*vertex, *p1);
  double a2 = rkvec::angle2P(*vertex, *p2);
  if (a1 > a2) return a2 - a1 + kRkTwoPi;
  if (a2 - a1 < kRkGeomTol) return kRkTwoPi;
  return a2 - a1;
}

RK_API int sysVclcCheckArcRad(const Vector* p, const Vector* centre, const Vector* start, const Vector* end) {
  double sweep = tvsVclcAngle3P(centre, start, end);
  double toPoint = tvsVclcAngle3P(centre, start, p);
  if (std::fabs(toPoint - kRkTwoPi) <= kRkGeomTol) toPoint = 0.0;
  return sweep - toPoint >= -kRkGeomTol ? 1 : 0;
}
