// The vector kernel's arithmetic, point comparisons, rotations, mirrors,
// transforms and ellipse axis frames. Pure functions: no state, no
// allocation; every threshold is one of the kernel's named tolerances.
#include <cmath>

#include "RkEnti32/vector.h"
#include "vector_ops.h"

using rkvec::add;
using rkvec::equalPoints;
using rkvec::mul;
using rkvec::sub;

// Gives the vector helpers of rkvec a pointer-based exported form and builds the point
// constructions on them. Pointers are read without a null test, so callers must pass valid ones.
// Near-zero lengths and coinciding points are settled by tolerance before any division or
// rotation, each with a fixed fallback result.
RK_API Vector tvsVclcSubVec(const Vector* a, const Vector* b) { return sub(*a, *b); }

RK_API Vector tvsVclcAddVec(const Vector* a, const Vector* b) { return add(*a, *b); }

RK_API Vector tvsVclcMulVec(double k, const Vector* v) { return mul(k, *v); }

// The weights are crosswise: from (0,0) to (10,0) with m = 1 and n = 3 the result is (2.5,0), a
// quarter of the way from p1. Weights of opposite sign give points outside the segment.
RK_API Vector tvsVclcDivVec(const Vector* p1, const Vector* p2, double m, double n) {
  double sum = m + n;
  if (std::fabs(sum) < kRkGeomTol) return *p1;
  return {(n * p1->x + m * p2->x) / sum, (n * p1->y + m * p2->y) / sum};
}

RK_API double sysVclcCalcInnPrd(const Vector* u, const Vector* v) { return u->x * v->x + u->y * v->y; }

// Positive when v lies counter-clockwise of u: (1,0) and (0,1) give 1.
RK_API double sysVclcCalcExtPrd(const Vector* u, const Vector* v) { return u->x * v->y - u->y * v->x; }

RK_API double tvsVclcVecLeng(const Vector* v) { return rkvec::length(*v); }

RK_API Vector tvsVclcUnitVec(const Vector* v) {
  double len = rkvec::length(*v);
  // A vector too short to have a direction yields the x axis, so the result has unit length even
  // then.
  if (len < kRkZeroTol) return {1.0, 0.0};
  return {v->x / len, v->y / len};
}

RK_API void tvsVclcSwapVec(Vector* a, Vector* b) {
  Vector t = *a;
  *a = *b;
  *b = t;
}

RK_API int16_t sysVclcCalcSign(double x) {
  if (std::fabs(x) < kRkZeroTol) return 0;
  return x > 0 ? 1 : -1;
}

RK_API int sysVclcCheckEquPnt(const Vector* a, const Vector* b) { return equalPoints(*a, *b) ? 1 : 0; }

// The distance is written in either case; 0 only reports that the points coincide within the
// tolerance.
RK_API int tvsVclcDist(const Vector* p1, const Vector* p2, double* dist) {
  *dist = rkvec::length(sub(*p1, *p2));
  return *dist >= kRkGeomTol ? 1 : 0;
}

// out must not be the offset itself, which is read again after the write.
RK_API int tvsVclcDXDY(const Vector* p, const Vector* offset, Vector* out) {
  *out = add(*p, *offset);
  return rkvec::length(*offset) >= kRkGeomTol ? 1 : 0;
}

RK_API void tvsVclcPolar(const Vector* base, double angle, double dist, Vector* out) {
  *out = {base->x + dist * std::cos(angle), base->y + dist * std::sin(angle)};
}

RK_API uint16_t sysVclcCalcPntNear(const Vector* p, const Vector* pts, uint16_t count) {
  // Index 0 also answers an empty list, so the caller must check the count before using it.
  if (count < 2) return 0;
  uint16_t best = 0;
  double bestDist = rkvec::length(sub(pts[0], *p));
  for (uint16_t i = 1; i < count; ++i) {
    double d = rkvec::length(sub(pts[i], *p));
    // The strict comparison lets the earlier of two equally near points win.
    if (d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

RK_API Vector tvsVclcRotVec(double angle, const Vector* v) { return rkvec::rotate(angle, *v); }

RK_API Vector tvsVclcMiHorzVec(const Vector* p, const Vector* base) {
  if (equalPoints(*p, *base)) return *base;
  return {p->x, 2.0 * base->y - p->y};
}

RK_API Vector tvsVclcMiVertVec(const Vector* p, const Vector* base) {
  if (equalPoints(*p, *base)) return *base;
  return {2.0 * base->x - p->x, p->y};
}

// The foot is the midpoint between p and its image, hence twice the foot minus p.
RK_API Vector tvsVclcMirrorVec(const Vector* p, const Vector* l1, const Vector* l2) {
  Vector foot;
  rkvec::perpendicularFoot(*l1, *l2, *p, &foot);
  if (equalPoints(*p, foot)) return foot;
  return sub(mul(2.0, foot), *p);
}

RK_API Vector tvsVclcTransVec(const Vector* p, const Vector* base, const Vector* newBase, double scale,
                              double angle) {
  if (equalPoints(*p, *base)) return *newBase;
  Vector d = sub(*p, *base);
  // A scale below the minimum, negative ones included, is ignored and the size stays as it was.
  if (scale >= kRkMinScale) d = mul(scale, d);
  return add(*newBase, rkvec::rotate(angle, d));
}

// Turns by the negative angle into the axis frame: with sinA = 1 and cosA = 0, a point 5 above the
// origin becomes (5,0).
RK_API void sysVclcEarcAxisRot(const Vector* p, Vector* out, const Vector* origin, double sinA, double cosA) {
  Vector d = sub(*p, *origin);
  *out = {d.x * cosA + d.y * sinA, d.y * cosA - d.x * sinA};
}

// Undoes sysVclcEarcAxisRot when given the same origin, sine and cosine: (5,0) returns to 5 above
// the origin.
RK_API void sysVclcEarcAxisOrg(const Vector* p, Vector* out, const Vector* origin, double sinA, double cosA) {
  *out = {p->x * cosA - p->y * sinA + origin->x, p->x * sinA + p->y * cosA + origin->y};
}
