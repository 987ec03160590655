// Crossings of two lines from their equations a x + b y + k = 0: the point
// of the infinite lines, the test on both segments, and for parallel lines
// the one end two collinear segments share without overlapping.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "cross/cross_ops.h"

namespace {

using rkgeo::dist;
using rkgeo::dot;
using rkgeo::sub;

// A coefficient below this size is taken as 0 before solving.
constexpr double kCoefTol = 1e-10;

struct LineEq {
  double a, b, k;
};

LineEq equationOf(const Vector& start, const Vector& end) {
  return {end.y - start.y, start.x - end.x, end.x * start.y - end.y * start.x};
}

double cut(double v, double tol) { return std::fabs(v) < tol ? 0.0 : v; }

// The point of two lines that are not parallel (det = a1 b2 - a2 b1).
Vector solve(LineEq l1, LineEq l2, double det) {
  l1 = {cut(l1.a, kCoefTol), cut(l1.b, kCoefTol), cut(l1.k, kCoefTol)};
  l2 = {cut(l2.a, kCoefTol), cut(l2.b, kCoefTol), cut(l2.k, kCoefTol)};
  return {(l2.k * l1.b - l2.b * l1.k) / det, (l2.a * l1.k - l2.k * l1.a) / det};
}

// Parallel segments cross only at an end they share while pointing away
// from each other.
int sharedEnd(const LineParam& l1, const LineParam& l2, Vector* point) {
  const Vector* ends1[2] = {&l1.start, &l1.end};
  const Vector* ends2[2] = {&l2.start, &l2.end};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      if (dist(*ends1[i], *ends2[j]) >= kRkGeomTol) continue;
      const Vector& shared = *ends1[i];
      const Vector& other1 = *ends1[1 - i];
      const Vector& other2 = *ends2[1 - j];
      if (dist(other1, other2) < kRkGeomTol) return 0;                         // the same segment
      if (dot(sub(other1, shared), sub(other2, shared)) >= 0) return 0;      // overlapping
      *point = shared;
      return 1;
    }
  }
  return 0;
}

int crossLines(const LineParam& l1, const LineParam& l2, Vector* point) {
  LineEq e1 = equationOf(l1.start, l1.end), e2 = equationOf(l2.start, l2.end);
  e1.a = cut(e1.a, kRkGeomTol);
  e1.b = cut(e1.b, kRkGeomTol);
  e2.a = cut(e2.a, kRkGeomTol);
  e2.b = cut(e2.b, kRkGeomTol);
  double det = e1.a * e2.b - e2.a * e1.b;
  if (!(std::fabs(det) >= kRkGeomTol)) return sharedEnd(l1, l2, point);
  *point = solve(e1, e2, det);
  return 1;
}

}  // namespace

RK_API int sysVclcCross2Lin(const LineParam* line1, const LineParam* line2, Vector* point) {
  if (!line1 || !line2 || !point) return 0;
  return crossLines(*line1, *line2, point);
}

RK_API int tvsVclcCross2L(const LineParam* line1, const LineParam* line2, Vector* point) {
  if (!line1 || !line2 || !point) return 0;
  if (!crossLines(*line1, *line2, point)) return 0;
  return rkgeo::onSegment(*line1, *point) && rkgeo::onSegment(*line2, *point) ? 1 : 0;
}

RK_API int sysVclcCrossLinLinPnt(Vector* point, const Vector* p1, const Vector* p2, const Vector* q1,
                                 const Vector* q2) {
  if (!point || !p1 || !p2 || !q1 || !q2) return 0;
  LineEq e1 = equationOf(*p1, *p2), e2 = equationOf(*q1, *q2);
  double det = e1.a * e2.b - e2.a * e1.b;
  if (!(std::fabs(det) >= kCoefTol)) return 0;
  *point = solve(e1, e2, det);
  return 1;
}
