// Joining two figures of one family into one: collinear lines that overlap
// or touch, circles and arcs of one circle, ellipses and elliptic arcs of
// one ellipse. Arcs join by the union of their counter-clockwise ranges.
#include <cmath>
#include <utility>

#include "RkEnti32/edits.h"
#include "figure/join_ops.h"

namespace rkgeo {

namespace {

constexpr double kRadiusTol = 1e-12;
constexpr double kAxisAngleTol = 1e-6;

// ---------------------------------------------------------------- lines
double parameterOn(const LineParam& a, const Vector& p) {
  // The ends return exactly 0 and 1, so rounding cannot push a touching point outside a's range
  // and make the lines look separate.
  if (sysVclcCheckEquPnt(&p, &a.start)) return 0.0;
  if (sysVclcCheckEquPnt(&p, &a.end)) return 1.0;
  Vector d = sub(a.end, a.start);
  double dd = dot(d, d);
  return dd < kRkZeroTol ? 0.0 : dot(sub(p, a.start), d) / dd;
}

// Works in a's parameter, 0 at its start and 1 at its end. For a from (0,0) to (10,0) and b from
// (8,0) to (14,0), b's ends lie at 0.8 and 1.4, so a's end moves to (14,0). The result keeps a's
// direction, whichever way b runs.
bool joinLines(const LineParam& a, const LineParam& b, FigRec* out) {
  double t1 = parameterOn(a, b.start), t2 = parameterOn(a, b.end);
  if ((t1 < 0 && t2 < 0) || (t1 > 1 && t2 > 1)) return false;  // b beyond one end of a
  Vector d = sub(a.end, a.start);
  // The parameters are only projections, so a point beside the line has one too. Rebuilding the
  // points and comparing them with b's ends is what proves that b lies on a's line.
  Vector p1 = add(a.start, mul(t1, d)), p2 = add(a.start, mul(t2, d));
  if (!sysVclcCheckEquPnt(&p1, &b.start) || !sysVclcCheckEquPnt(&p2, &b.end)) return false;  // not on a's line
  LineParam j = a;
  for (auto [t, p] : {std::pair{t1, p1}, std::pair{t2, p2}}) {
    // A b inside a moves neither end and a b covering a moves both. The early return for both ends
    // beyond one side keeps the two passes from moving the same end.
    if (t < 0) j.start = p;
    if (t > 1) j.end = p;
  }
  *out = FigRec{};
  out->kind = kEntLine;
  out->line = j;
  return true;
}

// ---------------------------------------------------------------- one curve
struct Curve {
  Vector centre;
  double r1, r2, angle;  // a circle: r1 = r2, angle 0
  bool hasRange;
  Vector s, e;           // the counter-clockwise range
};

Curve curveOf(const FigRec& f) {
  Curve c{};
  switch (f.kind) {
    case kEntCirc: c = {f.circ.centre, f.circ.radius, f.circ.radius, 0, false, {}, {}}; break;
    case kEntArc: c = {f.arc.centre, f.arc.radius, f.arc.radius, 0, true, {}, {}}; ccwEnds(f.arc, &c.s, &c.e); break;
    case kEntOval: c = {f.oval.centre, f.oval.longRadius, f.oval.shortRadius, f.oval.axisAngle, false, {}, {}}; break;
    case kEntEarc:
      c = {f.earc.centre, f.earc.longRadius, f.earc.shortRadius, f.earc.axisAngle, true, {}, {}};
      ccwEnds(f.earc, &c.s, &c.e);
      break;
  }
  return c;
}

bool sameCircle(const Curve& a, const Curve& b) {
  return sysVclcCheckEquPnt(&a.centre, &b.centre) && std::fabs(a.r1 - b.r1) <= kRadiusTol;
}

bool sameEllipse(const Curve& a, const Curve& b) {
  // An ellipse looks the same after half a turn, so angles such as 0 and pi must compare equal;
  // both are reduced first.
  return sysVclcCheckEquPnt(&a.centre, &b.centre) && std::fabs(a.r1 - b.r1) <= kRadiusTol &&
         std::fabs(a.r2 - b.r2) <= kRadiusTol &&
         std::fabs(axisAngleInHalfTurn(a.angle) - axisAngleInHalfTurn(b.angle)) <= kAxisAngleTol;
}

// kNone means the ranges stay apart, kWhole that they close the full curve, and kRange that one
// range covers both.
enum class Union { kNone, kWhole, kRange };

Union rangeUnion(const Curve& a, const Curve& b, Vector* from, Vector* to) {
  // Equal ranges must be caught first: their ends also lie on each other, which the tests below
  // would take for a full turn.
  if (sysVclcCheckEquPnt(&a.s, &b.s) && sysVclcCheckEquPnt(&a.e, &b.e)) {
    *from = a.s, *to = a.e;
    return Union::kRange;
  }
  auto on = [](const Vector& p, const Curve& c) { return sysVclcCheckArcRad(&p, &c.centre, &c.s, &c.e) != 0; };
  bool f1 = on(b.s, a), f2 = on(b.e, a), f3 = on(a.s, b), f4 = on(a.e, b);
  if (!f1 && !f2 && !f3 && !f4) return Union::kNone;
  // Each range holds both ends of the other, so together they go all the way round, as 0 to 200
  // degrees and 180 to 20 do. Otherwise a range starts at the start not covered by the other and
  // ends likewise: 0 to 90 with 60 to 150 gives 0 to 150.
  if (f1 && f2 && f3 && f4) return Union::kWhole;
  *from = f1 ? a.s : b.s;
  *to = f2 ? a.e : b.e;
  return Union::kRange;
}

// Both figures must be of the same kind, because fa alone selects the comparison. A range result
// is a copy of fa with new ends, so it keeps fa's direction byte, and setCcwRange stores the ends
// to suit it.
bool joinArcs(const FigRec& fa, const FigRec& fb, FigRec* out) {
  Curve a = curveOf(fa), b = curveOf(fb);
  bool elliptic = fa.kind == kEntEarc;
  if (elliptic ? !sameEllipse(a, b) : !sameCircle(a, b)) return false;
  Vector from, to;
  switch (rangeUnion(a, b, &from, &to)) {
    case Union::kNone: return false;
    case Union::kWhole:
      *out = elliptic ? ellipseFigure(fa.earc.centre, fa.earc.longRadius, fa.earc.shortRadius, fa.earc.axisAngle)
                      : circleFigure(fa.arc.centre, fa.arc.radius);
      return true;
    case Union::kRange:
      *out = fa;
      setCcwRange(out, from, to);
      return true;
  }
  return false;
}

// The closed figure of a pair (circle with circle or arc, ellipse with
// ellipse or elliptic arc) when both lie on one curve.
bool joinClosed(const FigRec& closed, const FigRec& other, FigRec* out) {
  Curve c = curveOf(closed), o = curveOf(other);
  // The closed figure already contains anything on its curve, so it is the result unchanged. It
  // must be passed first, as its kind picks the comparison.
  bool same = closed.kind == kEntCirc ? sameCircle(c, o) : sameEllipse(c, o);
  if (same) *out = closed;
  return same;
}

// The kinds may come in either order; mixed families, such as a line with an arc, are refused.
bool join(const FigRec& a, const FigRec& b, FigRec* out) {
  int ka = a.kind, kb = b.kind;
  auto pair = [&](int x, int y) { return (ka == x && kb == y) || (ka == y && kb == x); };
  if (pair(kEntLine, kEntLine)) return joinLines(a.line, b.line, out);
  if (pair(kEntCirc, kEntCirc) || pair(kEntOval, kEntOval)) return joinClosed(a, b, out);
  if (pair(kEntCirc, kEntArc)) return ka == kEntCirc ? joinClosed(a, b, out) : joinClosed(b, a, out);
  if (pair(kEntOval, kEntEarc)) return ka == kEntOval ? joinClosed(a, b, out) : joinClosed(b, a, out);
  if (pair(kEntArc, kEntArc) || pair(kEntEarc, kEntEarc)) return joinArcs(a, b, out);
  return false;
}

}  // namespace

// Each step runs at most once, so the result is in range only for angles from -2 pi up to, but not
// including, 4 pi. For example, -pi/4 becomes 7 pi/4 and then 3 pi/4.
double axisAngleInHalfTurn(double angle) {
  if (angle >= kRkTwoPi) angle -= kRkTwoPi;
  if (angle < 0) angle += kRkTwoPi;
  if (angle >= kRkPi) angle -= kRkPi;
  return angle;
}

FigRec circleFigure(const Vector& centre, double radius) {
  FigRec f{};
  f.kind = kEntCirc;
  f.circ = {centre, radius};
  return f;
}

FigRec ellipseFigure(const Vector& centre, double a, double b, double angle) {
  FigRec f{};
  f.kind = kEntOval;
  f.oval = {centre, a, b, angle};
  return f;
}

// This is the inverse of ccwEnds: with a direction other than 1 the range's first point is stored
// as the end. Other kinds are left alone.
void setCcwRange(FigRec* f, const Vector& from, const Vector& to) {
  if (f->kind == kEntArc) {
    f->arc.start = f->arc.direction == 1 ? from : to;
    f->arc.end = f->arc.direction == 1 ? to : from;
  } else if (f->kind == kEntEarc) {
    f->earc.start = f->earc.direction == 1 ? from : to;
    f->earc.end = f->earc.direction == 1 ? to : from;
  }
}

}  // namespace rkgeo

RK_API int tvsFgclcJoin2Fig(const FigRec* a, const FigRec* b, FigRec* joined) {
  using namespace rkgeo;
  if (!a || !b || !joined || !finiteFigure(*a) || !finiteFigure(*b)) return 0;
  // The result is built in a local record, so joined stays untouched on failure and may be the
  // same record as a or b.
  FigRec out;
  if (!join(*a, *b, &out)) return 0;
  *joined = out;
  return 1;
}
