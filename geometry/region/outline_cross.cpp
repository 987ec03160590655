// Crossing points of one outline element with the geometry of an entity
// being cut: per pair of kinds, the line-curve, curve-curve and same-curve
// rules over the crossing kernel, collinear lines and coincident curves.
// At most 4 points are written.
#include <cmath>
#include <initializer_list>

#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "region_ops.h"

namespace {

using namespace rkregion;

// A circle or arc as the rules read it.
struct Curve {
  Vector centre;
  Run run;      // the counter-clockwise run (start = end for a full circle)
  double r;     // |first point - centre|
  // False for a full circle, whose run has equal ends and so must not be used to limit points.
  bool arc;
};

double dist(const Vector& a, const Vector& b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Equality under the kernel's own point tolerance, which is separate from the kOnTol distance
// checks used elsewhere here.
bool same(const Vector& a, const Vector& b) { return sysVclcCheckEquPnt(&a, &b) != 0; }

// Accepts circles and arcs only, since any other kind would be read as an arc. The radius is
// measured from the first point, not taken from the stored arc radius.
Curve curveOfSub(const SubEnt& e) {
  if (e.kind == kEntCirc) {
    return Curve{e.circle.centre, Run{e.circle.quadrant[0], e.circle.quadrant[0]},
                 dist(e.circle.quadrant[0], e.circle.centre), false};
  }
  return Curve{e.arc.centre, runOf(e.arc.start, e.arc.end, e.arc.direction), dist(e.arc.start, e.arc.centre),
               true};
}

// The ends are tested as points first, so a crossing that falls on an end is kept even when
// rounding puts it just outside the angular range.
bool onRun(const Curve& k, const Vector& p) {
  return same(p, k.run.start) || same(p, k.run.end) || sysVclcCheckArcRad(&p, &k.centre, &k.run.start, &k.run.end);
}

// Unlike onRun this gives the ends no extra tolerance, and it lets every point pass on a full
// circle.
bool withinRun(const Curve& k, const Vector& p) {
  return !k.arc || sysVclcCheckArcRad(&p, &k.centre, &k.run.start, &k.run.end);
}

uint16_t lineCurve(const LineParam& l, const Curve& k, Vector* out) {
  Vector c[2];
  if (!isFinite(k.r) || sysVclcCrossLnCr(&k.centre, k.r, &l, c) < 2) {
    return 0;
  }
  bool touching = same(c[0], c[1]);
  if (touching && !k.arc) {
    out[0] = c[0];
    return 1;
  }
  // On a level or upright line the shared coordinate is copied from the line, so rounding in the
  // kernel cannot move the crossing off it.
  for (Vector& p : c) {
    if (std::fabs(l.end.y - l.start.y) < kOnTol) p.y = l.start.y;
    if (std::fabs(l.end.x - l.start.x) < kOnTol) p.x = l.start.x;
  }
  auto onSegment = [&](const Vector& p) {
    // The product is negative between the ends and positive beyond them. On a level segment from 0
    // to 10, a point at 4 gives -4 * 6 = -24 and is kept, while one at 12 gives -12 * -2 = 24 and
    // is dropped.
    double dot = (l.start.x - p.x) * (l.end.x - p.x) + (l.start.y - p.y) * (l.end.y - p.y);
    return same(p, l.start) || same(p, l.end) || dot <= kOnTol;
  };
  uint16_t n = 0;
  // A touching line yields the same point twice, so only the first is looked at.
  for (int i = 0; i < (touching ? 1 : 2); ++i) {
    if (onSegment(c[i]) && (!k.arc || onRun(k, c[i]))) {
      out[n++] = c[i];
    }
  }
  return n;
}

// Crossings of the full circles are found first and then limited to both runs. A radius that is
// not finite counts as no crossing.
uint16_t curveCurve(const Curve& k1, const Curve& k2, Vector* out) {
  Vector c[2];
  uint16_t n = (isFinite(k1.r) && isFinite(k2.r)) ? sysVclcCross2Cir(&k1.centre, k1.r, &k2.centre, k2.r, c) : 0;
  uint16_t kept = 0;
  for (uint16_t i = 0; i < n && i < 2; ++i) {
    if (withinRun(k1, c[i]) && withinRun(k2, c[i])) {
      out[kept++] = c[i];
    }
  }
  // If the full circles cross at all, they are not the same circle, and the filtered result is
  // final. The rest applies to two arcs only.
  if (n > 0 || !k1.arc || !k2.arc) {
    return kept;
  }
  bool coincide = dist(k1.centre, k2.centre) < kOnTol && std::fabs(k1.r - k2.r) < kOnTol;
  if (!coincide) {
    return 0;
  }
  // Arcs on one circle that merely join meet at their shared ends. Runs of 0 to 90 and 90 to 180
  // degrees give the one point at 90; two arcs that complete a circle give both.
  bool a = dist(k1.run.start, k2.run.end) < kOnTol, b = dist(k1.run.end, k2.run.start) < kOnTol;
  if (a) out[kept++] = k1.run.start;
  if (b) out[kept++] = k1.run.end;
  return kept;
}

// A point at the start of a run can measure as almost a full turn instead of 0. Taking the turn
// off keeps it from being judged beyond the run's end.
double reduced(double angle) { return std::fabs(angle - kRkTwoPi) < kOnTol ? angle - kRkTwoPi : angle; }

// a lying wholly within b on one curve: a's ends.
uint16_t sameCurve(const Vector& centre, const Run& a, const Run& b, Vector* out) {
  // All angles are measured from b's start, so s is the length of b's run. With b from 0 to 180
  // degrees and a from 30 to 120, both 30 and 120 are within 180 and a's ends are returned. The
  // rule is one-sided: a shorter b inside a gives 0.
  double s = tvsVclcAngle3P(&centre, &b.start, &b.end);
  double a1 = reduced(tvsVclcAngle3P(&centre, &b.start, &a.start));
  double a2 = reduced(tvsVclcAngle3P(&centre, &b.start, &a.end));
  if (a1 <= s && a2 <= s) {
    out[0] = a.start;
    out[1] = a.end;
    return 2;
  }
  return 0;
}

ArcParam arcOf(const Curve& k, double direction) {
  ArcParam a{};
  a.centre = k.centre;
  a.start = k.run.start;
  a.end = k.run.end;
  a.radius = k.r;
  // The run is already counter-clockwise; the value only says so.
  (void)direction;
  a.direction = 1;
  return a;
}

// A full ellipse is rewritten as a run that starts and ends at its long axis end, so the crossing
// kernel gets one form for both elliptic kinds.
EarcParam earcOfSub(const SubEnt& e) {
  const SubEntEllipse& s = e.ellipse;
  EarcParam p{};
  p.centre = s.centre;
  p.longRadius = s.longRadius;
  p.shortRadius = s.shortRadius;
  p.axisAngle = s.axisAngle;
  if (e.kind == kEntOval) {
    p.start = p.end = Vector{s.centre.x + s.longRadius * std::cos(s.axisAngle),
                             s.centre.y + s.longRadius * std::sin(s.axisAngle)};
    p.direction = 1;
  } else {
    p.start = s.start;
    p.end = s.end;
    p.direction = s.direction == 1.0 ? 1 : 0;
  }
  return p;
}

SubEnt subOfGeom(uint16_t kind, const SubGeom& g) {
  SubEnt e{};
  e.kind = static_cast<uint8_t>(kind);
  for (int i = 0; i < 12; ++i) e.values[i] = g.values[i];
  if (kind == kEntCirc) {
    // A circle's first point arrives in arc.start of the geometry block. It has to be placed after
    // the value copy, because curveOfSub takes the radius from quadrant[0].
    e.circle.quadrant[0] = g.arc.start;
  }
  return e;
}

bool isCircular(uint8_t k) { return k == kEntCirc || k == kEntArc; }
bool isElliptic(uint8_t k) { return k == kEntOval || k == kEntEarc; }

// The coincidence check runs only when the kernel finds no crossing. It needs equal centres, tilts
// and radii, and then reports a's ends if they lie on b.
uint16_t ellipticPair(const SubEnt& a, const SubEnt& b, Vector* out) {
  EarcParam ea = earcOfSub(a), eb = earcOfSub(b);
  uint16_t n = 0;
  tvsVclcCross2E(&ea, &eb, &n, out);
  if (n > 0) {
    return n;
  }
  // The two radii are packed into a point so that one call compares both under the point
  // tolerance.
  Vector ra{ea.longRadius, ea.shortRadius}, rb{eb.longRadius, eb.shortRadius};
  if (same(ea.centre, eb.centre) && std::fabs(ea.axisAngle - eb.axisAngle) < kOnTol && same(ra, rb)) {
    return sameCurve(ea.centre, runOf(ea.start, ea.end, ea.direction == 1 ? 1.0 : 0.0),
                     runOf(eb.start, eb.end, eb.direction == 1 ? 1.0 : 0.0), out);
  }
  return 0;
}

uint16_t crossAE(const Curve& k, double direction, const SubEnt& elliptic, Vector* out) {
  ArcParam arc = arcOf(k, direction);
  EarcParam earc = earcOfSub(elliptic);
  uint16_t n = 0;
  tvsVclcCrossAE(&arc, &earc, &n, out);
  return n;
}

uint16_t crossLE(const LineParam& l, const SubEnt& elliptic, Vector* out) {
  EarcParam earc = earcOfSub(elliptic);
  uint16_t n = 0;
  tvsVclcCrossLE(&l, &earc, &n, out);
  return n;
}

uint16_t lineLine(const SubEnt& a, const SubEnt& b, Vector* out) {
  LineParam la{a.line.start, a.line.end}, lb{b.line.start, b.line.end};
  if (tvsVclcCross2L(&la, &lb, &out[0])) {
    return 1;
  }
  Vector foot;
  // Written as a negated test so that a distance that is not a number also ends in no crossing.
  if (!(tvsVclcPerLin(&lb.start, &lb.end, &la.start, &foot) < kOnTol &&
        tvsVclcPerLin(&lb.start, &lb.end, &la.end, &foot) < kOnTol)) {
    return 0;
  }
  uint16_t n = 0;
  // Only a's ends are reported. With b from 0 to 10 on one line, a from 2 to 5 gives both ends,
  // while a from 8 to 14 gives only 8, since 14 yields -14 * -4 = 56.
  for (const Vector& p : {la.start, la.end}) {
    double dot = (lb.start.x - p.x) * (lb.end.x - p.x) + (lb.start.y - p.y) * (lb.end.y - p.y);
    if (dot <= kOnTol) out[n++] = p;
  }
  return n;
}

// For mixed kinds the pair is put into the order the helper expects. For two elements of the same
// kind the order matters, because the coincidence rules return the ends of a and not of b.
uint16_t crossPair(const SubEnt& a, const SubEnt& b, Vector* out) {
  uint8_t ka = a.kind, kb = b.kind;
  if (ka == kEntLine && kb == kEntLine) return lineLine(a, b, out);
  if (ka == kEntLine && isCircular(kb)) return lineCurve(LineParam{a.line.start, a.line.end}, curveOfSub(b), out);
  if (isCircular(ka) && kb == kEntLine) return lineCurve(LineParam{b.line.start, b.line.end}, curveOfSub(a), out);
  if (ka == kEntLine && isElliptic(kb)) return crossLE(LineParam{a.line.start, a.line.end}, b, out);
  if (isElliptic(ka) && kb == kEntLine) return crossLE(LineParam{b.line.start, b.line.end}, a, out);
  if (isCircular(ka) && isElliptic(kb)) return crossAE(curveOfSub(a), a.arc.direction, b, out);
  if (isElliptic(ka) && isCircular(kb)) return crossAE(curveOfSub(b), b.arc.direction, a, out);
  if (isElliptic(ka) && isElliptic(kb)) return ellipticPair(a, b, out);
  if (!isCircular(ka) || !isCircular(kb)) return 0;
  // Circles and arcs: an arc outline element is read against the entity as
  // the second curve, a full circle outline first.
  Curve ca = curveOfSub(a), cb = curveOfSub(b);
  uint16_t n = ka == kEntArc && kb == kEntCirc ? curveCurve(cb, ca, out) : curveCurve(ca, cb, out);
  // From here a is an arc without any crossing or joining end, so what remains is an arc lying
  // along the other curve.
  if (n > 0 || ka != kEntArc) {
    return n;
  }
  double rb = kb == kEntArc ? b.arc.radius : cb.r;
  if (same(ca.centre, cb.centre) && a.arc.radius == rb) {
    return sameCurve(ca.centre, ca.run, cb.run, out);
  }
  return 0;
}

}  // namespace

// points needs room for 4 entries and is left untouched when the result is 0. Kinds above 0xFF are
// refused before the cast, since 257 would otherwise be read as kind 1.
RK_API uint16_t sysPopinGetCrossPnt(uint16_t kindB, const SubEnt* a, const SubGeom* b, Vector* points) {
  if (a == nullptr || b == nullptr || points == nullptr || kindB > 0xFF) {
    return 0;
  }
  auto usable = [](uint8_t k) { return k == kEntLine || isCircular(k) || isElliptic(k); };
  if (!usable(a->kind) || !usable(static_cast<uint8_t>(kindB))) {
    return 0;
  }
  SubEnt e = subOfGeom(kindB, *b);
  Vector found[4];
  uint16_t n = crossPair(*a, e, found);
  n = n > 4 ? 4 : n;
  for (uint16_t i = 0; i < n; ++i) points[i] = found[i];
  return n;
}
