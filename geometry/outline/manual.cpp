// Outlines built by hand: snapping picked points onto one entity, writing
// the part between two points into an element, the manual trace along a
// curve from point to point, and the rubber-band cursor of that trace.
#include <cstring>

#include "RkDB32/attributes.h"
#include "RkDB32/handles.h"
#include "RkEnti32/feet.h"
#include "RkHandles.h"
#include "RkSys32/commands.h"
#include "outline_ops.h"

namespace rkoutline {
namespace {

constexpr double kOnCentre = 1e-200;  // a point this near the centre has no direction
constexpr double kTraceTol = 1e-5;

// Where the manual trace on an arc began, as an angle from its travel start.
double gTraceStartAngle = 0.0;

bool isCurve(uint32_t k) { return k == kEntCirc || k == kEntArc || k == kEntOval || k == kEntEarc; }
bool isArcKind(uint32_t k) { return k == kEntArc || k == kEntEarc; }

// A line has no centre and yields the zero vector, so the callers use the answer only where the
// kind is known to be a curve.
Vector centreOf(const EntParam& p) {
  switch (p.kind) {
    case kEntCirc: return p.circ.centre;
    case kEntArc: return p.arc.centre;
    case kEntOval: return p.oval.centre;
    case kEntEarc: return p.earc.centre;
    default: return Vector{};
  }
}

// The counter-clockwise start and end of an arc or elliptic arc.
void ccwEnds(const EntParam& p, Vector* s, Vector* e) {
  bool ccw = p.kind == kEntArc ? p.arc.direction == 1 : p.earc.direction == 1;
  Vector a = p.kind == kEntArc ? p.arc.start : p.earc.start, b = p.kind == kEntArc ? p.arc.end : p.earc.end;
  *s = ccw ? a : b;
  *e = ccw ? b : a;
}

// n starts as q, so the pick itself comes back if the search writes no point.
Vector nearestOn(const EntParam& p, const Vector& q) {
  FigRec f = figureOf(p);
  Vector n = q;
  double d = 0.0;
  sysVclcCalcDistNear(&f, &q, &q, &n, &d);
  return n;
}

// A line's nearest point put on the nearer end point (the end on equal
// distances) when it lies outside the segment.
Vector onSegment(const EntParam& p, const Vector& q) {
  Vector n = nearestOn(p, q);
  const Vector &s = p.line.start, &e = p.line.end;
  // The vectors from n to the two ends point the same way only when n lies outside the segment.
  // For a line from (0,0) to (10,0) and n at (12,0) the product is (-12)(-2) = 24, so the end
  // (10,0) is taken; at (4,0) it is -24 and n stays.
  if (dot(sub(s, n), sub(e, n)) > 0) return dist(s, q) < dist(e, q) ? s : e;
  return n;
}

// Answers false for a null handle, a handle without an entity or a failed read. The record is
// cleared first, so fields the read does not write are zero.
bool readEntity(const EntityHndl* h, EntParam* p) {
  if (!h || !h->ent) return false;
  std::memset(p, 0, sizeof *p);
  if (!tvsEnthGetParam(h, p)) return false;
  Vector pts[3];
  tvsEnthGetEnumPoints(h, pts, 3);
  return true;
}

// The angle of n from the travel start of a counter-clockwise arc s..e in the sense.
double travelAngle(const Vector& m, const Vector& s, const Vector& e, const Vector& n, double sense) {
  // Against the sense the angle runs from n to e, so it grows as n moves clockwise away from e. On
  // an arc from 0 to 90 degrees, n at 30 gives 30 forwards and 60 backwards. The travel start
  // itself measures as a full turn, hence turnAsZero.
  return turnAsZero(sense >= 0 ? angle3(m, s, n) : angle3(m, n, e));
}

}  // namespace
}  // namespace rkoutline

using namespace rkoutline;

// Mode 2 moves the first point onto the entity; mode 3 checks the second point against it and
// moves it only on a line. The answer is 0 when the pick is refused, and the points are then left
// as they were.
RK_API int sysOtlinGetPartPnt(uint16_t mode, const EntityHndl* h, Vector* first, Vector* second) {
  if (!first || !second || (mode != 2 && mode != 3)) return 0;
  EntParam p;
  if (!readEntity(h, &p)) return 0;
  if (mode == 2) {
    if (isCurve(p.kind) && dist(*first, centreOf(p)) < kOnCentre) return 0;
    if (p.kind == kEntLine) {
      *first = onSegment(p, *first);
    } else if (isArcKind(p.kind)) {
      Vector n = nearestOn(p, *first), s, e, m = centreOf(p);
      ccwEnds(p, &s, &e);
      // A pick outside the arc has an angle larger than the span and falls back to the start. On
      // an arc from 0 to 90 degrees, a pick at 200 gives s and a pick at 30 stays at 30.
      double a = turnAsZero(angle3(m, s, n)), span = angle3(m, s, e);
      if (std::fabs(a - span) < kTol) return 0;  // the pick would start at the arc's end
      *first = a > span ? s : n;
    } else if (isCurve(p.kind)) {
      *first = nearestOn(p, *first);
    }
    return 1;
  }
  if (p.kind == kEntLine) {
    Vector n = onSegment(p, *second);
    // A second point that lands on the first would leave a part of no length.
    if (dist(n, *first) < kOnCentre) return 0;
    *second = n;
    return 1;
  }
  if (isCurve(p.kind) && dist(*second, centreOf(p)) < kOnCentre) return 0;
  return 1;
}

// Reshapes the element in place from the entity's own geometry. A circle becomes an arc and an
// oval an elliptic arc, both running counter-clockwise from first to second. If the element's kind
// does not fit the entity's, the element stays unchanged and the answer is still 1.
RK_API int sysOtlinSetPartPnt(const EntityHndl* h, SubEnt* element, const Vector* first, const Vector* second) {
  if (!element || !first || !second) return 0;
  EntParam p;
  if (!readEntity(h, &p)) return 0;
  // The points are copied before anything is written, so a caller may pass pointers into the
  // element itself.
  const Vector p1 = *first, p2 = *second;
  SubEnt& el = *element;
  switch (el.kind) {
    case kEntLine: {
      if (p.kind != kEntLine) break;
      Vector a = p.line.start, b = p.line.end;
      // Each product is near zero when the point is at an end and negative between the ends. For a
      // line of length 10 and p1 at 2 it is (-2)(8) = -16.
      double u = dot(sub(a, p1), sub(b, p1)), v = dot(sub(a, p2), sub(b, p2));
      bool uEnd = std::fabs(u) < kNear, vEnd = std::fabs(v) < kNear;
      // With both points at ends, or both inside, the element takes them in picked order.
      if ((uEnd && vEnd) || (u < 0 && v < 0)) {
        el.line.start = p1, el.line.end = p2;
      } else if (uEnd) {
        // With one point at an end, that end of the element is kept and the other is moved, so the
        // element keeps its direction. On a line from 0 to 10 with p1 at 10 and p2 at 4, only the
        // start moves, to 4.
        if (dist(p1, b) < dist(p1, a)) {
          el.line.start = p2;
        } else {
          el.line.end = p2;
        }
      } else if (vEnd) {
        if (dist(p2, a) <= dist(p2, b)) {
          el.line.end = p1;
        } else {
          el.line.start = p1;
        }
      }
      break;
    }
    case kEntCirc: {
      if (p.kind != kEntCirc) break;
      Vector m = p.circ.centre;
      double r = p.circ.radius;
      // The values are laid out differently for an arc, so the circle's are cleared; centre and
      // radius come from the entity read above.
      std::memset(el.values, 0, sizeof el.values);
      el.kind = kEntArc;
      el.arc = SubEntArc{m, p1, p2, 1.0, r};
      el.flag4 = 3;
      break;
    }
    case kEntArc:
    case kEntEarc: {
      if (!isArcKind(p.kind)) break;
      Vector m = centreOf(p), s, e;
      // The element is first reset to the entity's whole arc in counter-clockwise form and then
      // trimmed. The elliptic arc is written through el.arc as well, which relies on both forms
      // sharing the place of start, end and direction.
      ccwEnds(p, &s, &e);
      el.arc.start = s, el.arc.end = e;
      el.arc.direction = 1.0;
      if (p.kind == kEntArc) {
        el.arc.radius = p.arc.radius;
      } else {
        el.ellipse.unused = p.earc.longRadius;
        el.ellipse.longRadius = p.earc.longRadius, el.ellipse.shortRadius = p.earc.shortRadius;
        el.ellipse.axisAngle = p.earc.axisAngle, el.ellipse.zero = 0.0;
        el.flag6 = 5;
      }
      // angle3 reports a point on the start as a full turn, so both that and a tiny angle count as
      // 0.
      auto zeroed = [](double a) { return a < kNear || std::fabs(a - kTwoPi) < kNear ? 0.0 : a; };
      double a1 = zeroed(angle3(m, s, p1)), a2 = zeroed(angle3(m, s, p2)), span = angle3(m, s, e);
      // A single point that meets an arc end leaves that end as the entity has it. On an arc from
      // 0 to 90 degrees with picks at 30 and 90, only the start is replaced.
      if (a1 != 0.0) {
        if (std::fabs(a2 - span) < kNear) {
          el.arc.start = p1;
        } else {
          el.arc.start = p1, el.arc.end = p2;
        }
      } else if (std::fabs(a2 - span) >= kNear) {
        el.arc.end = p2;
      } else {
        el.arc.start = p1, el.arc.end = p2;
      }
      break;
    }
    case kEntOval: {
      if (p.kind != kEntOval) break;
      std::memset(el.values, 0, sizeof el.values);
      el.kind = kEntEarc;
      el.ellipse.centre = p.oval.centre, el.ellipse.start = p1, el.ellipse.end = p2;
      el.ellipse.direction = 1.0;
      el.ellipse.longRadius = p.oval.longRadius, el.ellipse.shortRadius = p.oval.shortRadius;
      el.ellipse.axisAngle = p.oval.axisAngle;
      el.flag4 = 3, el.flag5 = 4, el.flag6 = 5;
      break;
    }
    default: break;
  }
  return 1;
}

// Mode 2 starts a trace: it settles the sense, puts *current on the entity and, for arcs, stores
// the start angle. Mode 3 then writes the piece from *current to next into param and advances
// *current. Mode 2 has to come first, because mode 3 reads the sense and the start angle it left.
RK_API int sysOtlinGetTraceData(uint16_t mode, const EntityHndl* h, EntParam* param, uint8_t onEntity,
                                double* sense, Vector* current, const Vector* next, const Vector* direction) {
  if (mode != 2 && mode != 3) return 1;
  if (!param || !sense || !current) return 0;
  EntParam p;
  if (!readEntity(h, &p)) return 0;
  Vector m = centreOf(p);
  if (mode == 2) {
    *sense = 1.0;
    if (isCurve(p.kind)) {
      // Seen from the centre, a direction more than half a turn counter-clockwise from *current is
      // nearer clockwise. With *current at 0 degrees and the direction at 270, the sense becomes
      // -1.
      if (direction && angle3(m, *current, *direction) > kPi) *sense = -1.0;
      if (dist(*current, m) < kOnCentre) return 0;
    } else if (p.kind != kEntLine) {
      return 0;
    }
    Vector n = nearestOn(p, *current);
    if (!onEntity && dist(n, *current) > kTraceTol) return 0;
    if (p.kind == kEntLine) {
      *current = onSegment(p, *current);
    } else if (isArcKind(p.kind)) {
      Vector s, e;
      ccwEnds(p, &s, &e);
      double a = travelAngle(m, s, e, n, *sense), span = angle3(m, s, e);
      // Starting at the travel end would leave nothing to trace.
      if (std::fabs(a - span) < kTraceTol) return 0;
      if (a > span) {
        *current = *sense >= 0 ? s : e;
        gTraceStartAngle = 0.0;
      } else {
        *current = n;
        gTraceStartAngle = a;
      }
    } else {
      *current = n;
    }
    return 1;
  }
  if (!next) return 0;
  Vector n;
  if (p.kind == kEntLine) {
    n = onSegment(p, *next);
    // A line step of no length has its own answer, so the caller can tell it from a refused pick.
    if (dist(n, *current) < kOnCentre) return kOtlinNoAdvance;
  } else if (isCurve(p.kind)) {
    if (dist(*next, m) < kOnCentre) return 0;
    n = nearestOn(p, *next);
    if (isArcKind(p.kind)) {
      Vector s, e;
      ccwEnds(p, &s, &e);
      double a = travelAngle(m, s, e, n, *sense), span = angle3(m, s, e);
      Vector travelEnd = *sense >= 0 ? e : s;
      if (std::fabs(a - span) < kTraceTol) n = travelEnd;
      // The step must lie beyond the angle stored by mode 2. For an arc from 0 to 90 degrees begun
      // at 30, a next point at 20 is refused and one at 100 is clipped to the end at 90.
      if (a <= gTraceStartAngle) return 0;
      if (a > span) n = travelEnd;
    }
  } else {
    return 0;
  }
  // Curved pieces are written counter-clockwise whatever the sense, so a clockwise step swaps its
  // ends: from 60 to 20 degrees it is stored as 20 to 60. A line keeps the travel order.
  const Vector from = *sense >= 0 ? *current : n, to = *sense >= 0 ? n : *current;
  EntParam out{};
  if (p.kind == kEntLine) {
    out.kind = kEntLine;
    out.line = LineParam{*current, n};
  } else if (p.kind == kEntCirc || p.kind == kEntArc) {
    out.kind = kEntArc;
    double r = p.kind == kEntCirc ? p.circ.radius : p.arc.radius;
    out.arc = ArcParam{m, from, to, r, 1};
  } else {
    out.kind = kEntEarc;
    double a = p.kind == kEntOval ? p.oval.longRadius : p.earc.longRadius;
    double b = p.kind == kEntOval ? p.oval.shortRadius : p.earc.shortRadius;
    double t = p.kind == kEntOval ? p.oval.axisAngle : p.earc.axisAngle;
    out.earc = EarcParam{m, from, to, a, b, t, 1};
  }
  *param = out;
  *current = n;
  return 1;
}

RK_API int sysOtlinSetCursor(const EntParam* param, const Vector* current, double value) {
  if (!param || !current) return 0;
  const EntParam& p = *param;
  int r = tvsCmdSetCursorIntParam(0, static_cast<int32_t>(p.kind));
  // r is overwritten by each call, so the function answers with the result of the last parameter
  // set.
  auto vect = [&](int id, const Vector& v) { r = tvsCmdSetCursorVectParam(id, &v); };
  auto real = [&](int id, double v) { r = tvsCmdSetCursorRealParam(id, v); };
  switch (p.kind) {
    case kEntLine:
      vect(20001, p.line.start), vect(20002, p.line.end), vect(20007, *current);
      break;
    case kEntCirc:
      vect(20005, p.circ.centre), vect(20006, *current);
      vect(20007, Vector{p.circ.centre.x + p.circ.radius, p.circ.centre.y});
      real(10000, value);
      break;
    case kEntArc: {
      bool ccw = p.arc.direction == 1;
      vect(20005, p.arc.centre), vect(20006, *current);
      // The ends go out in counter-clockwise order, so a clockwise arc has them swapped.
      vect(20007, ccw ? p.arc.start : p.arc.end), vect(20008, ccw ? p.arc.end : p.arc.start);
      real(10000, value);
      break;
    }
    case kEntOval:
      vect(20005, p.oval.centre), vect(20006, *current);
      vect(20007, Vector{p.oval.centre.x + p.oval.longRadius, p.oval.centre.y});
      real(10003, p.oval.longRadius), real(10005, p.oval.shortRadius), real(10004, p.oval.axisAngle);
      real(10000, value);
      break;
    case kEntEarc: {
      bool ccw = p.earc.direction == 1;
      vect(20006, *current), vect(20005, p.earc.centre);
      vect(20007, ccw ? p.earc.start : p.earc.end), vect(20008, ccw ? p.earc.end : p.earc.start);
      real(10003, p.earc.longRadius), real(10005, p.earc.shortRadius), real(10004, p.earc.axisAngle);
      real(10000, value);
      break;
    }
    default: break;
  }
  return r;
}
