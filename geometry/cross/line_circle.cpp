// Crossings of a line with a circle: the two points of the infinite line
// and the full circle (a tangent point twice), the one nearest a given
// point, and the points on both the segment and an arc.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "cross/cross_ops.h"

namespace {

using rkgeo::add;
using rkgeo::mul;
using rkgeo::sub;

uint16_t crossLineCircle(const Vector& centre, double r, const LineParam& line, Vector* out) {
  if (rkvec::equalPoints(line.start, line.end)) return 0;  // no line
  Vector foot;
  double h = tvsVclcPerLin(&line.start, &line.end, &centre, &foot);
  if (std::fabs(h) < kRkGeomTol) {  // through the centre
    Vector d = sub(line.start, centre);
    if (rkvec::length(d) < kRkGeomTol) d = sub(line.end, centre);
    double len = rkvec::length(d);
    if (len < kRkGeomTol) return 0;
    out[0] = add(centre, mul(r / len, d));
    out[1] = sub(mul(2.0, centre), out[0]);
    return 2;
  }
  if (std::fabs(h - r) < kRkGeomTol) {  // tangent
    out[0] = out[1] = foot;
    return 2;
  }
  if (!(h < r)) return 0;
  Vector w = mul(std::sqrt(r * r - h * h) / h, rkvec::rotate(kRkHalfPi, sub(foot, centre)));
  out[0] = add(foot, w);
  out[1] = sub(mul(2.0, foot), out[0]);
  return 2;
}

// Points of a horizontal (vertical) line keep its y (x) exactly.
void keepAxisCoordinate(const LineParam& line, double tol, Vector* pts, int n) {
  bool horizontal = std::fabs(line.end.y - line.start.y) <= tol;
  bool vertical = std::fabs(line.end.x - line.start.x) <= tol;
  for (int i = 0; i < n; ++i) {
    if (horizontal) pts[i].y = line.start.y;
    if (vertical) pts[i].x = line.start.x;
  }
}

bool onSegmentOrEnd(const LineParam& line, const Vector& p) {
  return rkvec::equalPoints(p, line.start) || rkvec::equalPoints(p, line.end) || rkgeo::onSegment(line, p);
}

bool onArcOrEnd(const Vector& centre, const Vector& from, const Vector& to, const Vector& p) {
  return rkvec::equalPoints(p, from) || rkvec::equalPoints(p, to) || rkgeo::inRange(centre, from, to, p);
}

}  // namespace

RK_API uint16_t sysVclcCrossLnCr(const Vector* centre, double r, const LineParam* line, Vector* out) {
  if (!centre || !line || !out) return 0;
  return crossLineCircle(*centre, r, *line, out);
}

RK_API int sysVclcCrossLC1Pnt(const LineParam* line, const ArcParam* arc, Vector* near) {
  if (!line || !arc || !near) return 0;
  Vector pts[2];
  if (crossLineCircle(arc->centre, arc->radius, *line, pts) != 2) return 0;
  keepAxisCoordinate(*line, kRkZeroTol, pts, 2);
  *near = pts[rkgeo::nearerOfTwo(*near, pts)];
  return 1;
}

RK_API int tvsVclcCrossLA(const LineParam* line, const ArcParam* arc, uint16_t* count, Vector* out) {
  if (!line || !arc || !count || !out) return 0;
  *count = 0;
  Vector from, to;
  rkgeo::ccwEnds(*arc, &from, &to);
  Vector pts[2];
  if (crossLineCircle(arc->centre, arc->radius, *line, pts) != 2) return 0;
  keepAxisCoordinate(*line, kRkGeomTol, pts, 2);
  for (int i = 0; i < 2; ++i) {
    if (onSegmentOrEnd(*line, pts[i]) && onArcOrEnd(arc->centre, from, to, pts[i])) out[(*count)++] = pts[i];
  }
  return *count ? 1 : 0;
}
