// The steps the chamfer, fillet and trims share: shared ends, points beyond
// a figure's ends, and moving one end of a figure to a point.
#include <cmath>
#include <initializer_list>

#include "figure/edit_ops.h"

namespace rkgeo {

namespace {

// The two ends of a line, arc or elliptic arc, in place; false for others.
bool endsOf(FigRec& fig, Vector** a, Vector** b) {
  switch (fig.kind) {
    case kEntLine: *a = &fig.line.start, *b = &fig.line.end; return true;
    case kEntArc: *a = &fig.arc.start, *b = &fig.arc.end; return true;
    case kEntEarc: *a = &fig.earc.start, *b = &fig.earc.end; return true;
    default: return false;
  }
}

bool lineOrArc(const FigRec& f) { return f.kind == kEntLine || f.kind == kEntArc; }

}  // namespace

bool fgclcCommonEnd(const FigRec& fig1, const FigRec& fig2, Vector* point) {
  if (!lineOrArc(fig1) || !lineOrArc(fig2)) return false;
  FigRec a = fig1, b = fig2;
  Vector *a1, *a2, *b1, *b2;
  endsOf(a, &a1, &a2);
  endsOf(b, &b1, &b2);
  for (const Vector* p : {a1, a2}) {
    for (const Vector* q : {b1, b2}) {
      if (sysVclcCheckEquPnt(p, q)) {
        *point = *p;
        return true;
      }
    }
  }
  return false;
}

bool fgclcBeyondEnds(const FigRec& fig, const Vector& p) {
  if (fig.kind == kEntLine) return dot(sub(fig.line.start, p), sub(fig.line.end, p)) > kRkGeomTol;
  if (fig.kind != kEntArc) return false;
  const ArcParam& a = fig.arc;
  const Vector& s = a.direction != 0 ? a.start : a.end;
  const Vector& e = a.direction != 0 ? a.end : a.start;
  return tvsVclcAngle3P(&a.centre, &s, &p) > tvsVclcAngle3P(&a.centre, &s, &e);
}

FigRec fgclcMoveNearerEnd(const FigRec& fig, const Vector& pick, const Vector& point) {
  FigRec out = fig;
  if (!lineOrArc(out)) return out;
  Vector *a, *b;
  endsOf(out, &a, &b);
  (dist(*a, pick) < dist(*b, pick) ? *a : *b) = point;
  return out;
}

bool fgclcMoveEndToPoint(FigRec& fig, const Vector& point, const Vector& ref) {
  Vector *a, *b;
  if (!endsOf(fig, &a, &b)) return false;
  (dist(*b, ref) <= dist(*a, ref) ? *b : *a) = point;
  return !sysVclcCheckEquPnt(a, b);
}

bool sameDirection(double a, double b) {
  double d = std::fabs(a - b);
  return d < kRkGeomTol || std::fabs(d - kRkTwoPi) < kRkGeomTol;
}

}  // namespace rkgeo
