// Crossings of two circles and of two arcs: the chord of two secant
// circles, the single point of touching ones, and for arcs of one circle the
// ends they share.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "cross/cross_ops.h"

namespace {

using rkgeo::add;
using rkgeo::dist;
using rkgeo::mul;
using rkgeo::sub;

uint16_t crossCircles(const Vector& c1, double r1, const Vector& c2, double r2, Vector* out) {
  Vector d = sub(c2, c1);
  double len = rkvec::length(d);
  double apart = len - (r1 + r2), inside = len - std::fabs(r1 - r2);
  bool touchOutside = std::fabs(apart) < kRkGeomTol, touchInside = std::fabs(inside) < kRkGeomTol;
  if (!touchOutside && !touchInside) {
    if (!(apart < 0 && inside > 0 && len > 0)) return 0;  // apart, nested, or not a number
    double t = ((r1 - r2) * (r1 + r2) / len + len) / 2.0;  // distance from c1 to the chord
    Vector m = add(c1, mul(t / len, d));
    Vector w = mul(std::sqrt(std::fmax(0.0, (r1 - t) * (r1 + t))) / len, d);
    out[0] = add(m, rkvec::rotate(kRkHalfPi, w));
    out[1] = add(m, rkvec::rotate(-kRkHalfPi, w));
    return 2;
  }
  double r2Signed = touchInside ? -r2 : r2;  // touching inside
  double s = r1 + r2Signed;
  if (std::fabs(s) < kRkGeomTol) return 0;  // one circle twice
  out[0] = mul(1.0 / s, add(mul(r2Signed, c1), mul(r1, c2)));
  return 1;
}

// Arcs of one circle meet only where they share ends.
int sharedEnds(const Vector& s1, const Vector& e1, const Vector& s2, const Vector& e2, Vector* out) {
  bool a = dist(s1, e2) < kRkGeomTol, b = dist(e1, s2) < kRkGeomTol;
  if (a && b) {
    out[0] = s1;
    out[1] = e1;
    return 2;
  }
  if (a || b) {
    out[0] = a ? s1 : e1;
    return 1;
  }
  return 0;
}

}  // namespace

RK_API uint16_t sysVclcCross2Cir(const Vector* c1, double r1, const Vector* c2, double r2, Vector* out) {
  if (!c1 || !c2 || !out) return 0;
  return crossCircles(*c1, r1, *c2, r2, out);
}

RK_API int sysVclcCalcCCPnt(const Vector* c1, double r1, const Vector* c2, double r2, Vector* near) {
  if (!c1 || !c2 || !near) return 0;
  Vector pts[2];
  uint16_t n = crossCircles(*c1, r1, *c2, r2, pts);
  if (n == 0) return 0;
  *near = n == 1 ? pts[0] : pts[rkgeo::nearerOfTwo(*near, pts)];
  return 1;
}

RK_API int tvsVclcCross2A(const ArcParam* arc1, const ArcParam* arc2, uint16_t* count, Vector* out) {
  if (!arc1 || !arc2 || !count || !out) return 0;
  *count = 0;
  Vector s1, e1, s2, e2;
  rkgeo::ccwEnds(*arc1, &s1, &e1);
  rkgeo::ccwEnds(*arc2, &s2, &e2);
  Vector pts[2];
  uint16_t n = crossCircles(arc1->centre, arc1->radius, arc2->centre, arc2->radius, pts);
  if (n == 0) {
    bool sameCircle = dist(arc1->centre, arc2->centre) < kRkGeomTol &&
                      std::fabs(arc1->radius - arc2->radius) < kRkGeomTol;
    *count = sameCircle ? static_cast<uint16_t>(sharedEnds(s1, e1, s2, e2, out)) : 0;
    return *count ? 1 : 0;
  }
  for (uint16_t i = 0; i < n; ++i) {
    if (rkgeo::inRange(arc1->centre, s1, e1, pts[i]) && rkgeo::inRange(arc2->centre, s2, e2, pts[i]))
      out[(*count)++] = pts[i];
  }
  return *count ? 1 : 0;
}
