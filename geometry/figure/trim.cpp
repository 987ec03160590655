// Trimming one end of a figure: to the foot of a point on it, or to where
// it crosses a boundary figure (a collinear boundary line lends its nearer
// end). The end nearer the reference point moves.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/edits.h"
#include "RkEnti32/feet.h"
#include "figure/edit_ops.h"

namespace rkgeo {

namespace {

// The foot of the point on the figure; false for the closed kinds and others.
bool footOn(const FigRec& fig, const Vector& p, Vector* foot) {
  switch (fig.kind) {
    case kEntLine: tvsVclcPerLin(&fig.line.start, &fig.line.end, &p, foot); return true;
    case kEntArc:
      if (rkvec::length(sub(p, fig.arc.centre)) < kRkZeroTol) return false;
      tvsVclcPerCir(&fig.arc.centre, &fig.arc.start, &p, foot);
      return true;
    case kEntEarc: tvsVclcPerElps(&fig.earc, &p, &p, foot, 0); return true;
    default: return false;
  }
}

bool vertical(const LineParam& l) { return std::fabs(l.end.x - l.start.x) < kRkGeomTol; }

// Two parallel lines lie on one line.
bool collinear(const LineParam& a, const LineParam& b) {
  if (vertical(a) && vertical(b)) return std::fabs(a.start.x - b.start.x) <= kRkGeomTol;
  if (vertical(a) || vertical(b)) return false;
  double ma = (a.end.y - a.start.y) / (a.end.x - a.start.x), mb = (b.end.y - b.start.y) / (b.end.x - b.start.x);
  double qa = a.start.y - ma * a.start.x, qb = b.start.y - mb * b.start.x;
  return std::fabs(ma - mb) <= kRkGeomTol && std::fabs(qa - qb) <= kRkGeomTol;
}

// The boundary's end meeting the end of fig nearer ref.
Vector collinearTarget(const LineParam& boundary, const LineParam& fig, const Vector& ref) {
  Vector ends[2] = {fig.start, fig.end};
  const Vector& e = ends[sysVclcCalcPntNear(&ref, ends, 2)];
  double ds = dot(sub(boundary.start, e), sub(boundary.start, e)), de = dot(sub(boundary.end, e), sub(boundary.end, e));
  return ds < de ? boundary.start : boundary.end;
}

int trimToBoundary(const FigRec& boundary, const Vector& ref, const FigRec& fig, const Vector& hint, FigRec* out) {
  Vector x = hint;
  if (boundary.kind == kEntLine && fig.kind == kEntLine) {
    if (!sysVclcCross2Lin(&boundary.line, &fig.line, &x)) {
      if (!collinear(boundary.line, fig.line)) return 0;
      x = collinearTarget(boundary.line, fig.line, ref);
    }
  } else if (!sysVclcCrossAuto(&boundary, &fig, &x)) {
    return 0;
  }
  *out = fig;
  return fgclcMoveEndToPoint(*out, x, ref) ? 1 : 0;
}

}  // namespace

}  // namespace rkgeo

RK_API int tvsFgclcTrimPoint(const FigRec* fig, const Vector* point, const Vector* ref, FigRec* out) {
  using namespace rkgeo;
  if (!fig || !point || !ref || !out || !finiteFigure(*fig) || !usableFigure(*fig)) return 0;
  if (!finitePoint(*point) || !finitePoint(*ref)) return 0;
  Vector foot;
  if (!footOn(*fig, *point, &foot)) return 0;
  FigRec f = *fig;
  int moved = fgclcMoveEndToPoint(f, foot, *ref) ? 1 : 0;
  *out = f;
  return moved;
}

RK_API int tvsFgclcTrimElst(const FigRec* boundary, const Vector* ref, const FigRec* fig, const Vector* hint,
                            FigRec* out) {
  using namespace rkgeo;
  if (!boundary || !ref || !fig || !hint || !out) return 0;
  if (!finiteFigure(*boundary) || !finiteFigure(*fig) || !usableFigure(*boundary) || !usableFigure(*fig)) return 0;
  if (!finitePoint(*ref) || !finitePoint(*hint)) return 0;
  return trimToBoundary(*boundary, *ref, *fig, *hint, out);
}
