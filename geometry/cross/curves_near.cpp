// The crossing of two curves near a point when an ellipse is involved:
// axis ends lying on the other curve and touching circles decide at once;
// otherwise the crossing of the two tangents at the nearest points is
// followed until both nearest points meet.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/feet.h"
#include "cross/auto_ops.h"

namespace rkgeo {

namespace {

constexpr int kTangentRounds = 50;     // rounds of the tangent iteration
constexpr double kCircularTol = 1e-10;  // an ellipse whose radii agree this far is a circle

bool isEllipseKind(const FigRec& f) { return f.kind == kEntOval || f.kind == kEntEarc; }

// The nearest point of a figure to p (judged by p itself) and its distance.
Vector nearestTo(const FigRec& fig, const Vector& p, double* d) {
  Vector point = p;
  *d = 0.0;
  sysVclcCalcDistNear(&fig, &p, &p, &point, d);
  return point;
}

// The axis ends of an ellipse: +a, +b, -a, -b.
void axisEnds(const FigEllipse& e, Vector ends[4]) {
  Vector frame[4] = {{e.r1, 0}, {0, e.r2}, {-e.r1, 0}, {0, -e.r2}};
  for (int i = 0; i < 4; ++i) ends[i] = fromFrame(e, frame[i]);
}

enum class AxisEnds { kNoneOn, kAccepted, kRejected };

// The first axis end of e lying on `other`: accepted when the other curve
// passes it from outside, as seen from e's centre.
AxisEnds axisEndOn(const FigEllipse& e, const FigRec& other, Vector* found) {
  Vector ends[4];
  axisEnds(e, ends);
  for (const Vector& v : ends) {
    Vector n{}, f{};
    double d = 0.0;
    sysVclcCalcDistNear(&other, &v, &v, &n, &d);
    if (!coincide(n, v)) continue;
    sysVclcCalcDistFar(&other, &v, &v, &f, &d);
    if (dot(sub(f, v), sub(e.centre, v)) > kRkGeomTol) return AxisEnds::kRejected;
    *found = v;
    return AxisEnds::kAccepted;
  }
  return AxisEnds::kNoneOn;
}

// The nearest point of fig to centre (judged by near) when it lies at r.
bool TouchAtDistance(const FigRec& fig, const Vector& centre, double r, const Vector& near, Vector* found) {
  Vector p{};
  double d = 0.0;
  sysVclcCalcDistNear(&fig, &centre, &near, &p, &d);
  if (!(std::fabs(d - r) < kRkGeomTol)) return false;
  *found = p;
  return true;
}

// Symmetric positions that decide the crossing without iterating; false
// when the iteration must run.
bool decideEllipseCircle(const FigRec& ellipse, const FigEllipse& e, const FigRec& circle, const FigEllipse& k,
                         const Vector& near, Vector* found) {
  AxisEnds on = axisEndOn(e, circle, found);
  if (on != AxisEnds::kNoneOn) return on == AxisEnds::kAccepted;
  return TouchAtDistance(ellipse, k.centre, k.r1, near, found);
}

bool decideTwoEllipses(const FigRec* figs[2], const FigEllipse es[2], const Vector& near, Vector* found) {
  for (int i = 0; i < 2; ++i) {
    const FigRec& other = *figs[1 - i];
    const FigEllipse& e = es[i];
    if (std::fabs(e.r1 - e.r2) < kCircularTol && TouchAtDistance(other, e.centre, e.r1, near, found)) return true;
    AxisEnds on = axisEndOn(e, other, found);
    if (on == AxisEnds::kAccepted) return true;
    if (on == AxisEnds::kRejected) return false;
  }
  return false;
}

// Follows the crossing of the tangents at the two nearest points; near is
// written only when both nearest points meet.
int tangentIteration(const FigRec* figs[2], const FigEllipse es[2], Vector* near) {
  Vector x = *near;
  double d[2];
  Vector n[2] = {nearestTo(*figs[0], x, &d[0]), nearestTo(*figs[1], x, &d[1])};
  for (int round = 0; round < kTangentRounds; ++round) {
    Vector t[2] = {tangentPointOf(es[0], n[0]), tangentPointOf(es[1], n[1])};
    Vector crossing;
    bool met;
    if (sysVclcCrossLinLinPnt(&crossing, &n[0], &t[0], &n[1], &t[1])) {
      x = crossing;
      n[0] = nearestTo(*figs[0], x, &d[0]);
      n[1] = nearestTo(*figs[1], x, &d[1]);
      met = d[0] + d[1] < kRkGeomTol;
    } else {
      // Parallel tangents at points that already meet: x lies on both curves.
      met = d[0] + d[1] < kRkGeomTol;
      if (!met) {
        x = d[0] >= kRkGeomTol ? n[0] : n[1];
        n[0] = nearestTo(*figs[0], x, &d[0]);
        n[1] = nearestTo(*figs[1], x, &d[1]);
      }
    }
    if (met) {
      *near = x;
      return 1;
    }
  }
  return 0;
}

}  // namespace

int CrossCurvesNear(const FigRec& f1, const FigRec& f2, Vector* near) {
  FigEllipse es[2];
  if (!fgclcFigEllipse(f1, &es[0]) || !fgclcFigEllipse(f2, &es[1])) return 0;
  const FigRec* figs[2] = {&f1, &f2};
  Vector found{};
  bool decided = false;
  if (isEllipseKind(f1) && isEllipseKind(f2))
    decided = decideTwoEllipses(figs, es, *near, &found);
  else if (isEllipseKind(f1))
    decided = decideEllipseCircle(f1, es[0], f2, es[1], *near, &found);
  else if (isEllipseKind(f2))
    decided = decideEllipseCircle(f2, es[1], f1, es[0], *near, &found);
  else
    return 0;
  if (decided) {
    *near = found;
    return 1;
  }
  return tangentIteration(figs, es, near);
}

}  // namespace rkgeo
