// The chamfer of the corner between two lines: the chamfer line joins the
// points at the distance from the corner towards each pick, and each line
// keeps the part from its far end to its chamfer point.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/edits.h"
#include "figure/edit_ops.h"

namespace rkgeo {

namespace {

constexpr double kMaxDistance = 1e15;
constexpr double kOutsideTol = 0.0001;  // the corner lies outside a segment

// The point at the distance from the corner X towards the pick's foot.
Vector fgclcPointFromCorner(const LineParam& line, const Vector& x, const Vector& pick, double distance) {
  Vector foot;
  tvsVclcPerLin(&line.start, &line.end, &pick, &foot);
  return add(x, mul(distance, unit(sub(foot, x))));
}

// The pick of a line at the shared corner becomes the line's other end.
Vector otherEnd(const LineParam& line, const Vector& shared) {
  return sysVclcCheckEquPnt(&line.start, &shared) ? line.end : line.start;
}

// The working copy of one line after the chamfer; false when the line is
// too short for the distance.
bool cutLine(const LineParam& in, const Vector& x, const Vector& pick, const Vector& t, double distance,
             LineParam* out) {
  *out = in;
  const Vector &s = in.start, &e = in.end;
  if (sysVclcCheckEquPnt(&x, &s)) {
    if (dist(s, e) < distance) return false;
    out->start = t;
  } else if (sysVclcCheckEquPnt(&x, &e)) {
    if (dist(s, e) < distance) return false;
    out->end = t;
  } else if (distance == 0) {
    FigRec f{};
    f.kind = kEntLine;
    f.line = in;
    const Vector& by = fgclcBeyondEnds(f, x) ? x : pick;
    (dist(s, by) < dist(e, by) ? out->start : out->end) = x;
  } else if (sameDirection(tvsVclcAngle2P(&x, &t), tvsVclcAngle2P(&e, &s))) {
    if (dist(x, s) < distance) return false;
    out->end = t;
  } else {
    if (dist(x, e) < distance) return false;
    out->start = t;
  }
  return true;
}

bool outsideSegment(const LineParam& l, const Vector& x) { return dot(sub(l.start, x), sub(l.end, x)) > kOutsideTol; }

// With segments that do not reach each other: whether line 2's cut must be
// given up because its chamfer point does not lie towards its kept end.
bool keepSecondInput(const LineParam& l2, const Vector& x, const Vector& t2, double distance) {
  double a1 = tvsVclcAngle2P(&x, &t2);
  bool towardsStart = sameDirection(a1, tvsVclcAngle2P(&l2.end, &l2.start));
  const Vector& kept = towardsStart ? l2.end : l2.start;
  double b = tvsVclcAngle2P(&x, &kept);
  return !sameDirection(a1, b) || dist(x, kept) < distance;
}

int chamfer(double distance, const FigRec& f1, const FigRec& f2, Vector pick1, Vector pick2, FigRec* out1,
            FigRec* out2, FigRec* cut) {
  const LineParam &l1 = f1.line, &l2 = f2.line;
  Vector shared;
  bool share = fgclcCommonEnd(f1, f2, &shared);
  if (share && sysVclcCheckEquPnt(&pick1, &pick2)) {
    pick1 = otherEnd(l1, shared);
    pick2 = otherEnd(l2, shared);
  }
  Vector x, probe;
  if (!sysVclcCrossLinLinPnt(&probe, &l1.start, &l1.end, &l2.start, &l2.end)) return 0;  // parallel
  if (!sysVclcCross2Lin(&l1, &l2, &x)) return 0;
  Vector t1 = fgclcPointFromCorner(l1, x, pick1, distance), t2 = fgclcPointFromCorner(l2, x, pick2, distance);
  *cut = FigRec{};
  cut->kind = kEntLine;
  cut->line = {t1, t2};
  *out1 = f1;
  *out2 = f2;
  LineParam n1, n2;
  if (!cutLine(l1, x, pick1, t1, distance, &n1) || !cutLine(l2, x, pick2, t2, distance, &n2)) return 0;
  bool flag = false;
  if (distance > 0) {
    uint16_t n = 0;
    Vector pts[4];
    if (!tvsVclcCrossEnt(&f1, &f2, &n, pts)) flag = outsideSegment(l1, x) || outsideSegment(l2, x);
    if (flag && keepSecondInput(l2, x, t2, distance)) n2 = l2;
  }
  out1->line = n1;
  if (share || flag || distance == 0) out2->line = n2;
  return 1;
}

}  // namespace

}  // namespace rkgeo

RK_API int tvsFgclcCutElst(double distance, const FigRec* line1, const FigRec* line2, const Vector* pick1,
                           const Vector* pick2, FigRec* line1Out, FigRec* line2Out, FigRec* chamfer) {
  using namespace rkgeo;
  if (!line1 || !line2 || !pick1 || !pick2 || !line1Out || !line2Out || !chamfer) return 0;
  if (!(distance >= 0 && distance <= kMaxDistance)) return 0;
  if (line1->kind != kEntLine || line2->kind != kEntLine || !finiteFigure(*line1) || !finiteFigure(*line2)) return 0;
  if (!finitePoint(*pick1) || !finitePoint(*pick2)) return 0;
  return rkgeo::chamfer(distance, *line1, *line2, *pick1, *pick2, line1Out, line2Out, chamfer);
}
