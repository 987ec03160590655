// Perpendicular feet on lines and circles and radial moves onto circles and
// ellipses. A foot on an axis-parallel line keeps the line's coordinate
// exactly, so snapped points stay on horizontal and vertical lines.
#include <cmath>

#include "RkEnti32/vector.h"
#include "vector_ops.h"

using rkvec::sub;

namespace rkvec {

double perpendicularFoot(const Vector& l1, const Vector& l2, const Vector& p, Vector* foot) {
  Vector d = sub(l2, l1);
  double len = length(d);
  if (std::fabs(len) < kRkZeroTol) {
    *foot = l1;
    return length(sub(p, l1));
  }
  double t = ((p.x - l1.x) * d.x + (p.y - l1.y) * d.y) / (len * len);
  foot->x = std::fabs(d.x) < kRkGeomTol ? l1.x : l1.x + t * d.x;
  foot->y = std::fabs(d.y) < kRkGeomTol ? l1.y : l1.y + t * d.y;
  return std::fabs(d.x * (p.y - l1.y) - d.y * (p.x - l1.x)) / len;
}

}  // namespace rkvec

RK_API double tvsVclcPerLin(const Vector* l1, const Vector* l2, const Vector* p, Vector* foot) {
  return rkvec::perpendicularFoot(*l1, *l2, *p, foot);
}

RK_API double tvsVclcPerCir(const Vector* centre, const Vector* onCircle, const Vector* p, Vector* foot) {
  double r = rkvec::length(sub(*onCircle, *centre));
  Vector d = sub(*p, *centre);
  double dist = rkvec::length(d);
  // With p at the centre every point of the circle is as far; take onCircle.
  *foot = dist < kRkZeroTol ? *onCircle : rkvec::add(*centre, rkvec::mul(r / dist, d));
  return std::fabs(dist - r);
}

RK_API int sysVclcMoveCarcPnt(Vector* p, const Vector* centre, double radius) {
  if (rkvec::equalPoints(*p, *centre)) return 0;
  Vector d = sub(*p, *centre);
  double len = rkvec::length(d);
  if (len < kRkGeomTol) {
    *p = d;
    return 0;
  }
  *p = rkvec::add(*centre, rkvec::mul(radius / len, d));
  return 1;
}

RK_API int sysVclcMoveElpsPnt(Vector* p, const Vector* centre, double a, double b, double angle) {
  if (rkvec::equalPoints(*p, *centre)) return 0;
  if (!(a > 0.0) || !(b > 0.0)) return 0;  // no ellipse to move onto
  double s = std::sin(angle), c = std::cos(angle);
  Vector q;
  sysVclcEarcAxisRot(p, &q, centre, s, c);
  double len = rkvec::length({q.x / a, q.y / b});
  if (len <= kRkZeroTol) return 1;
  q = {q.x / len, q.y / len};
  sysVclcEarcAxisOrg(&q, p, centre, s, c);
  return 1;
}
