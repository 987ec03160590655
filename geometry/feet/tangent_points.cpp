// Tangent points from a point to a circle, a second point of an ellipse's
// tangent, and the quadrant points of circles and axis points of ellipses.
#include <cmath>

#include "RkEnti32/feet.h"
#include "figure/figure_ops.h"

namespace {

// Tangent points from p: solved with the coordinate of larger size as the
// divisor, then moved back by the centre.
int tangentPoints(const Vector& centre, double r, const Vector& p, Vector* out) {
  if (!rkgeo::usableRadius(r)) return 0;
  Vector d = rkgeo::sub(p, centre);
  if (d.x * d.x + d.y * d.y <= r * r) return 0;
  bool swapped = std::fabs(d.y) < kRkGeomTol;
  double a = swapped ? d.y : d.x, b = swapped ? d.x : d.y;
  double n = a * a + b * b, r2 = r * r;
  double root = std::sqrt(std::fmax(0.0, a * a * r2 * r2 - n * (r2 * r2 - b * b * r2)));
  double x1 = (a * r2 + root) / n, x2 = (a * r2 - root) / n;
  Vector t1{x1, (r2 - x1 * a) / b}, t2{x2, (r2 - x2 * a) / b};
  if (swapped) {
    t1 = {t1.y, t1.x};
    t2 = {t2.y, t2.x};
  }
  out[0] = rkgeo::add(t1, centre);
  out[1] = rkgeo::add(t2, centre);
  return 1;
}

// Cosine and sine with values below the tolerance taken as 0.
double snapped(double v) { return std::fabs(v) < kRkGeomTol ? 0.0 : v; }

}  // namespace

RK_API int sysVclcTouchCir(const Vector* centre, double radius, const Vector* p, Vector* points) {
  if (!centre || !p || !points) return 0;
  return tangentPoints(*centre, radius, *p, points);
}

RK_API int sysVclcCalcContCir(Vector* points, const Vector* p, const Vector* centre, double radius) {
  if (!centre || !p || !points) return 0;
  return tangentPoints(*centre, radius, *p, points);
}

RK_API void sysVclcTouchOval(const Vector* p, Vector* q, double a, double b) {
  if (!p || !q) return;
  *q = rkgeo::touchOvalPoint(*p, a, b);
}

RK_API void sysVclcCalcCircPnt(Vector* points, const Vector* centre, double radius, double angle) {
  if (!points || !centre) return;
  for (int i = 0; i < 4; ++i) {
    double t = angle + i * kRkHalfPi;
    points[i] = {centre->x + radius * snapped(std::cos(t)), centre->y + radius * snapped(std::sin(t))};
  }
}

RK_API void sysVclcCalcOvalPnt(Vector* points, const Vector* centre, double a, double b, double angle) {
  if (!points || !centre) return;
  double c = std::cos(angle), s = std::sin(angle);
  Vector along{a * c, a * s}, across{-b * s, b * c};
  points[0] = *centre;
  points[1] = rkgeo::add(*centre, along);
  points[2] = rkgeo::add(*centre, across);
  points[3] = rkgeo::sub(*centre, along);
  points[4] = rkgeo::sub(*centre, across);
}
