// The nearest and farthest points of a figure's whole curve seen from a
// point: the foot on a line, the radial points of a circle (an arc counts as
// its circle) and the chosen foot on an ellipse. A reference point decides
// among solutions and measures the result.
#include <cmath>

#include "RkEnti32/feet.h"
#include "RkEnti32/vector.h"
#include "figure/figure_ops.h"

namespace {

using rkgeo::dist;
using rkgeo::sub;

// The point of the circle on the line through the centre and from, on
// from's side (near) or opposite (far), with its distance from `from`.
Vector radialPoint(const Vector& centre, double r, const Vector& from, double len, bool far, double* d) {
  double k = ((far ? len + r : len - r) / len);
  *d = far ? len + r : std::fabs(len - r);
  return rkgeo::add(from, rkgeo::mul(k, sub(centre, from)));
}

double circleExtreme(const Vector& centre, double r, const Vector& p, const Vector& ref, bool far,
                     Vector* point, double* d) {
  double len = rkvec::length(sub(centre, p));
  *d = r;
  if (len >= kRkZeroTol) {
    *point = radialPoint(centre, r, p, len, far, d);
    return dist(ref, *point);
  }
  // p at the centre: every point is as far; ref chooses.
  double toRef = rkvec::length(sub(centre, ref));
  if (std::fabs(toRef - r) < kRkZeroTol) {
    *point = ref;
    return r;
  }
  if (toRef < kRkZeroTol) {
    *point = {centre.x + r, centre.y};
    return r;
  }
  *point = radialPoint(centre, r, ref, toRef, far, d);
  return dist(ref, *point);
}

double extreme(const FigRec* fig, const Vector* p, const Vector* ref, Vector* point, double* d, bool far) {
  if (!fig || !p || !ref || !point || !d) return 0.0;
  switch (fig->kind) {
    case kEntLine:
      *d = tvsVclcPerLin(&fig->line.start, &fig->line.end, p, point);
      return 0.0;
    case kEntCirc:
    case kEntArc: {
      const Vector& c = fig->kind == kEntCirc ? fig->circ.centre : fig->arc.centre;
      double r = fig->kind == kEntCirc ? fig->circ.radius : fig->arc.radius;
      if (!rkgeo::usableRadius(r)) return 0.0;
      return circleExtreme(c, r, *p, *ref, far, point, d);
    }
    case kEntOval:
    case kEntEarc: {
      EarcParam g = fig->kind == kEntOval ? rkgeo::EllipseAsEarc(fig->oval) : fig->earc;
      if (!rkgeo::usableRadius(g.longRadius) || !rkgeo::usableRadius(g.shortRadius)) return 0.0;
      *d = tvsVclcPerElps(&g, p, ref, point, far ? 1 : 0);
      return dist(*ref, *point);
    }
    default:
      return 0.0;
  }
}

}  // namespace

RK_API double sysVclcCalcDistNear(const FigRec* fig, const Vector* p, const Vector* ref, Vector* point,
                                  double* dist) {
  return extreme(fig, p, ref, point, dist, false);
}

RK_API double sysVclcCalcDistFar(const FigRec* fig, const Vector* p, const Vector* ref, Vector* point,
                                 double* dist) {
  return extreme(fig, p, ref, point, dist, true);
}
