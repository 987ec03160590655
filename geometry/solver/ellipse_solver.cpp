// The ellipse crossing solver: an arc against an elliptic arc through the
// algebraic circle case; two elliptic arcs through their arc approximations,
// each candidate refined onto the true curves, with the quartic of two
// ellipses as the fall-back. Results are merged to at most 4 points.
#include "solver/ellipse_solver.h"

#include <cmath>

#include "RkEnti32/approx.h"
#include "RkEnti32/cross.h"
#include "solver/solver_ops.h"

namespace rkgeo {

namespace {

// Finds where two arc figures meet by picking the simplest pairing of circles and ellipses,
// solving it and trimming the result. CrossEllipseQuartic clears the count and routes to one of
// three solvers. The circle cases intersect the full curves, drop points outside either sweep and
// merge the rest. Two true ellipses go from candidates to refined points, and only an empty
// outcome leads on to the quartic. Nothing is kept between calls; the caller's count carries the
// progress.
constexpr int kCandidates = 100;   // crossings of approximating arcs held at most
constexpr int kApproxArcs = 9;     // arcs of one approximation

// The ends are ordered first because KeepInSweep measures counter-clockwise only.
int keepInSweepOf(const ArcParam& a, Vector* pts, int n) {
  Vector from, to;
  ccwEnds(a, &from, &to);
  return KeepInSweep(a.centre, from, to, pts, n);
}

int keepInSweepOf(const EarcParam& e, Vector* pts, int n) {
  Vector from, to;
  ccwEnds(e, &from, &to);
  return KeepInSweep(e.centre, from, to, pts, n);
}

// Writes the points, dropping those equal to one already written, at most 4.
int writeMerged(const Vector* pts, int n, uint16_t* count, Vector* out) {
  // The count is continued, not reset, so it must be 0 before the first call; a full output ends
  // the loop early.
  for (int i = 0; i < n && *count < kSolverPoints; ++i) {
    bool seen = false;
    for (uint16_t j = 0; j < *count && !seen; ++j) seen = rkvec::equalPoints(out[j], pts[i]);
    if (!seen) out[(*count)++] = pts[i];
  }
  return *count ? 1 : 0;
}

bool isCircular(const EarcParam& e) { return std::fabs(e.longRadius - e.shortRadius) < kRkGeomTol; }

// Meaningful only for a block isCircular accepts: the long radius then stands for both, and the
// axis angle is dropped because turning a circle about its centre changes nothing.
ArcParam asArc(const EarcParam& e) {
  ArcParam a{};
  a.centre = e.centre;
  a.start = e.start;
  a.end = e.end;
  a.radius = e.longRadius;
  a.direction = e.direction;
  return a;
}

int crossArcArc(const ArcParam& a1, const ArcParam& a2, uint16_t* count, Vector* out) {
  Vector pts[2];
  int n = sysVclcCross2Cir(&a1.centre, a1.radius, &a2.centre, a2.radius, pts);
  n = keepInSweepOf(a1, pts, n);
  n = keepInSweepOf(a2, pts, n);
  return writeMerged(pts, n, count, out);
}

int CrossArcEarc(const ArcParam& arc, EarcParam earc, uint16_t* count, Vector* out) {
  // Changes the by-value copy, so the caller's block keeps its angle.
  earc.axisAngle = NormaliseAxisAngle(earc.axisAngle);
  SolvePoints pts;
  CrossCircleEllipse(arc.centre, arc.radius, earc, &pts);
  if (pts.n) pts.n = keepInSweepOf(earc, pts.p, pts.n);
  if (pts.n) pts.n = keepInSweepOf(arc, pts.p, pts.n);
  return writeMerged(pts.p, pts.n, count, out);
}

// Axis angles are compared directly, so both must be normalised beforehand.
bool coincident(const EarcParam& e1, const EarcParam& e2) {
  return rkvec::equalPoints(e1.centre, e2.centre) && std::fabs(e1.axisAngle - e2.axisAngle) < kRkGeomTol &&
         std::fabs(e1.longRadius - e2.longRadius) < kRkGeomTol &&
         std::fabs(e1.shortRadius - e2.shortRadius) < kRkGeomTol;
}

// No capacity is passed on, so arcs must have room for the whole result.
uint16_t approximate(const EarcParam& e, ArcParam* arcs) {
  return sysVclcEllipseToArc(&e.centre, &e.start, &e.end, e.axisAngle, e.longRadius, e.shortRadius,
                             e.direction == 1 ? 1.0 : 0.0, arcs);
}

// Crossings of every pair of approximating arcs, in order, at most 100.
void approximateCandidates(const EarcParam& e1, const EarcParam& e2, PointList<kCandidates>* out) {
  ArcParam arcs1[kApproxArcs], arcs2[kApproxArcs];
  uint16_t n1 = approximate(e1, arcs1);
  uint16_t n2 = approximate(e2, arcs2);
  for (uint16_t i = 0; i < n1; ++i) {
    for (uint16_t j = 0; j < n2; ++j) {
      uint16_t n = 0;
      Vector pts[2];
      tvsVclcCross2A(&arcs1[i], &arcs2[j], &n, pts);
      // With 9 arcs a side there are 81 pairs and up to 162 points; the list keeps the first 100.
      for (uint16_t k = 0; k < n; ++k) out->add(pts[k]);
    }
  }
}

int CrossEarcEarc(EarcParam e1, EarcParam e2, uint16_t* count, Vector* out) {
  e1.axisAngle = NormaliseAxisAngle(e1.axisAngle);
  e2.axisAngle = NormaliseAxisAngle(e2.axisAngle);
  // One ellipse given twice has no isolated crossings, so the answer is 0 whatever the two ranges
  // are.
  if (coincident(e1, e2)) return 0;
  PointList<kCandidates> candidates;
  approximateCandidates(e1, e2, &candidates);
  FigRec f1{}, f2{};
  f1.kind = f2.kind = kEntEarc;
  f1.earc = e1;
  f2.earc = e2;
  PointList<kCandidates> refined;
  for (int i = 0; i < candidates.n; ++i) {
    Vector p = candidates.p[i];
    if (sysVclcCrossAutoApp(&f1, &f2, &p)) refined.add(p);
  }
  // Several candidates can refine to the same crossing; the merge keeps one of them.
  if (writeMerged(refined.p, refined.n, count, out)) return 1;
  SolvePoints pts;
  // The count is still 0 here. This solve works on full ellipses, so both sweeps must filter its
  // points.
  CrossEllipseEllipse(e1, e2, rkvec::equalPoints(e1.centre, e2.centre), &pts);
  if (pts.n) pts.n = keepInSweepOf(e1, pts.p, pts.n);
  if (pts.n) pts.n = keepInSweepOf(e2, pts.p, pts.n);
  return writeMerged(pts.p, pts.n, count, out);
}

}  // namespace

// Angles are taken from the start direction. With from at 90 and to at 180 degrees the sweep is
// 90: a point at 135 measures 45 and stays, one at 45 measures 315 and goes. Equal ends give a
// full turn, which keeps every direction.
int KeepInSweep(const Vector& centre, const Vector& from, const Vector& to, Vector* pts, int n) {
  double sweep = tvsVclcAngle3P(&centre, &from, &to);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    double alpha = tvsVclcAngle3P(&centre, &from, &pts[i]);
    // A point in the start direction measures 2pi, not 0, and would otherwise fall outside any
    // partial sweep.
    if (alpha == kRkTwoPi) alpha = 0.0;
    // kept never passes i, so compacting in place cannot overwrite a point still to be examined.
    if (alpha <= sweep) pts[kept++] = pts[i];
  }
  return kept;
}

int CrossEllipseQuartic(const FigRec& first, const FigRec& second, uint16_t* count, Vector* points) {
  *count = 0;
  bool firstArc = first.kind == kEntArc || (first.kind == kEntEarc && isCircular(first.earc));
  bool secondArc = second.kind == kEntArc || (second.kind == kEntEarc && isCircular(second.earc));
  if ((first.kind != kEntArc && first.kind != kEntEarc) || second.kind != kEntEarc) return 0;
  // Also built for a non-circular first ellipse, but then left unread, since both uses require
  // firstArc.
  ArcParam arc1 = first.kind == kEntArc ? first.arc : asArc(first.earc);
  if (firstArc && secondArc) return crossArcArc(arc1, asArc(second.earc), count, points);
  if (firstArc) return CrossArcEarc(arc1, second.earc, count, points);
  // The figures swap places because CrossArcEarc takes the circle first.
  if (secondArc) return CrossArcEarc(asArc(second.earc), first.earc, count, points);
  return CrossEarcEarc(first.earc, second.earc, count, points);
}

}  // namespace rkgeo
