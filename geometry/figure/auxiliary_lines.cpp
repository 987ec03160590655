// Auxiliary lines for the drafting commands: the diagonal of a window's
// visible area, horizontal and vertical lines about a centre, a parallel at
// a distance and a line scaled about its middle.
#include <cmath>

#include "RkEnti32/construct.h"
#include "RkEnti32/edits.h"
#include "RkSys32/windows.h"
#include "figure/figure_ops.h"

namespace {

using rkgeo::add;
using rkgeo::mul;
using rkgeo::sub;

bool apart(const Vector& a, const Vector& b) {
  return !(std::fabs(a.x - b.x) < kRkGeomTol && std::fabs(a.y - b.y) < kRkGeomTol);
}

// The offset of the parallel: the normal of the direction with a positive
// y component (along x for a vertical line).
Vector parallelOffset(const Vector& u, double distance) {
  if (std::fabs(u.x) <= kRkGeomTol) return {distance, 0};
  if (std::fabs(u.y) <= kRkGeomTol) return {0, distance};
  double phi = std::fabs(u.x) < kRkZeroTol ? kRkHalfPi : std::atan(std::fabs(u.y) / std::fabs(u.x));
  return u.x * u.y > 0 ? Vector{-distance * std::sin(phi), distance * std::cos(phi)}
                       : Vector{distance * std::sin(phi), distance * std::cos(phi)};
}

}  // namespace

RK_API int tvsFgclcWindowLine(DrawWindowRecord* window, double* length, Vector* centre) {
  if (!window || !length || !centre) return 0;
  double x1, y1, x2, y2;
  if (!tvsWndGetViewLogSize(window, &x1, &y1, &x2, &y2)) return 0;
  *length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  *centre = {(x1 + x2) / 2, (y1 + y2) / 2};
  return 1;
}

RK_API int tvsFgclcHvLine(const Vector* centre, double length, uint8_t vertical, Vector* start, Vector* end) {
  if (!centre || !start || !end) return 0;
  double a = vertical ? kRkHalfPi : 0.0;
  *start = {centre->x + length / 2 * std::cos(a), centre->y + length / 2 * std::sin(a)};
  *end = sub(mul(2, *centre), *start);
  double d = 0;
  return tvsVclcDist(start, end, &d) ? 1 : 0;
}

RK_API int tvsFgclcBaseLine(const Vector* p1, const Vector* p2, double distance, double length, Vector* start,
                            Vector* end) {
  if (!p1 || !p2 || !start || !end) return 0;
  Vector d = sub(*p2, *p1);
  Vector u = tvsVclcUnitVec(&d);
  Vector n = parallelOffset(u, distance);
  Vector a = add(*p1, n), b = add(*p2, n), m = mul(0.5, add(a, b));
  tvsFgclcLineParL(&a, &b, &m, length, start, end);
  return apart(*start, *end) && rkgeo::finitePoint(*start) && rkgeo::finitePoint(*end) ? 1 : 0;
}

RK_API int tvsFgclcScaleLine(const Vector* p1, const Vector* p2, double factor, Vector* start, Vector* end) {
  if (!p1 || !p2 || !start || !end) return 0;
  Vector m = mul(0.5, add(*p1, *p2)), w = mul(factor, sub(*p1, m));
  *start = add(m, w);
  *end = sub(m, w);
  return apart(*start, *end) && rkgeo::finitePoint(*start) && rkgeo::finitePoint(*end) ? 1 : 0;
}
