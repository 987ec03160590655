// Attribute readers and writers of the curve kinds: line, point, circle,
// arc, oval, elliptic arc, hole and spline. Arc and elliptic-arc writes keep
// the end points on the curve; every geometric write marks the box stale.
#include <cmath>
#include <initializer_list>

#include "ENTH/attr_code.h"
#include "RkEnti32/vector.h"

using namespace rkattr;

namespace {

// Named argument for the setters and done(); with it a successful write clears bit 0 of boxValid.
constexpr bool kBox = true;

// The points and reals an arc or elliptic arc needs to re-place its ends.
struct CurveNodes {
  // Points 0, 1 and 2 of the entity, in that order; each pointer may be null when the node is
  // absent.
  PointNode* centre;
  PointNode* start;
  PointNode* end;
  // For an arc r0 is the radius and the other two are not needed. For an elliptic arc r0 and r1
  // are the ellipse's a and b, and r2 is its axis angle in radians.
  RealNode* r0;
  RealNode* r1;
  RealNode* r2;
  // Must be true before the start, the end or r0 is dereferenced.
  bool arc() const { return centre && start && end && r0; }
  bool earc() const { return arc() && r1 && r2; }
};

// The pointers lead into the entity's own nodes, so an assignment through them changes the stored
// entity at once. Absent nodes come back as null, which is why callers test arc() or earc() first.
CurveNodes curveNodes(EntRecord* e) {
  return {sysDbGetEntVect(e, 0), sysDbGetEntVect(e, 1), sysDbGetEntVect(e, 2),
          sysDbGetEntReal(e, 0), sysDbGetEntReal(e, 1), sysDbGetEntReal(e, 2)};
}

Vector vec(const PointNode* p) { return {p->x, p->y}; }
// Writes the node directly and leaves boxValid alone, so each user must finish with done() or a
// setReal that marks the box.
void assign(PointNode* p, const Vector& v) {
  p->x = v.x;
  p->y = v.y;
}

// Moves the start and end by the centre's displacement, then the centre.
AttrResult moveCentre(EntRecord* e, const void* in) {
  CurveNodes n = curveNodes(e);
  // Only the centre is required; an entity lacking another arc node still has its centre moved,
  // without its ends.
  if (!n.centre) return kAttrFailed;
  Vector c = take<Vector>(in);
  // Taken before the centre is overwritten, since the old position is needed. Moving the centre
  // from (10, 5) to (13, 4) gives (3, -1), so a start at (15, 5) goes to (18, 4) and stays 5 from
  // the centre.
  Vector d = {c.x - n.centre->x, c.y - n.centre->y};
  for (PointNode* p : {n.start, n.end}) {
    // arc() does not change during the loop, so either both ends move or neither does.
    if (p && n.arc()) assign(p, {p->x + d.x, p->y + d.y});
  }
  assign(n.centre, c);
  return done(e, kBox);
}

AttrResult getDiameter(EntRecord* e, void* out) {
  RealNode* r = sysDbGetEntReal(e, 0);
  if (!r) return kAttrFailed;
  // The radius is what is stored; 7.5 in real 0 is answered as 15.
  put(out, 2.0 * r->value);
  return kAttrDone;
}

// Changes the radius alone. That is enough for a circle or hole; an arc must go through arcRadius
// so that its ends follow.
AttrResult setRadius(EntRecord* e, double radius) { return setReal(e, 0, &radius, kBox); }

// The direction angle from the centre to point n, less `axis`.
AttrResult getEndAngle(EntRecord* e, uint16_t n, double axis, void* out) {
  PointNode* c = sysDbGetEntVect(e, 0);
  PointNode* p = sysDbGetEntVect(e, n);
  if (!c || !p) return kAttrFailed;
  Vector vc = vec(c), vp = vec(p);
  // The angle is worked out from the points on each read, as no end angle is stored. The
  // difference is not reduced: a direction of 0.5 with an axis of 0.75 gives -0.25.
  put(out, tvsVclcAngle2P(&vc, &vp) - axis);
  return kAttrDone;
}

// ---------------------------------------------------------------- arc
AttrResult arcRadius(EntRecord* e, double radius) {
  CurveNodes n = curveNodes(e);
  // With a node missing the ends are skipped, and setRadius below decides the result by whether
  // real 0 exists.
  if (n.arc()) {
    Vector c = vec(n.centre);
    for (PointNode* p : {n.start, n.end}) {
      Vector v = vec(p);
      // Changes v in place. It gets the new radius as an argument because real 0 still holds the
      // old one until the return below.
      sysVclcMoveCarcPnt(&v, &c, radius);
      assign(p, v);
    }
  }
  return setRadius(e, radius);
}

AttrResult arcStartAngle(EntRecord* e, double value) {
  CurveNodes n = curveNodes(e);
  if (!n.arc()) return kAttrFailed;
  // Reduced into [0, 2pi) so that the comparison with the end's direction below starts from one
  // form of the angle.
  double a = enthNormAngle(value);
  Vector c = vec(n.centre), end = vec(n.end);
  // A start less than one degree from the end is answered as done, but neither the point nor the
  // box changes. With the end at 90 degrees, a write of 89.5 is 0.5 away and is dropped, while 80
  // goes on.
  if (std::fabs(a - tvsVclcAngle2P(&c, &end)) < kOneDegree) return kAttrDone;
  Vector p;
  // Centre plus radius in direction a: centre (2, 3), radius 5 and a quarter turn give (2, 8).
  tvsVclcPolar(&c, a, n.r0->value, &p);
  assign(n.start, p);
  return done(e, kBox);
}

// Places the end at the given angle on the stored radius. Unlike the start, the value is used as
// given and is not compared with the other end.
AttrResult arcEndAngle(EntRecord* e, double value) {
  CurveNodes n = curveNodes(e);
  if (!n.arc()) return kAttrFailed;
  Vector c = vec(n.centre), p;
  tvsVclcPolar(&c, value, n.r0->value, &p);
  assign(n.end, p);
  return done(e, kBox);
}

// A write of the radius (508 the diameter, 509), an end angle (513, 514) or
// the centre (602, 607), with the end points re-placed to follow it.
AttrResult enthArcMovePoints(EntRecord* e, uint16_t code, const void* in) {
  // The default takes every code not listed as a centre write and reads a whole Vector from the
  // input. A code added to the arc writer's list therefore needs its own case here if it carries a
  // double.
  switch (code) {
    case 508: return arcRadius(e, take<double>(in) / 2.0);
    case 509: return arcRadius(e, take<double>(in));
    case 513: return arcStartAngle(e, take<double>(in));
    case 514: return arcEndAngle(e, take<double>(in));
    default: return moveCentre(e, in);
  }
}

// ---------------------------------------------------------------- elliptic arc
// Projects the start and end onto the ellipse (a, b, axis), first turning
// them about the centre by `turn`.
void earcReplace(const CurveNodes& n, double a, double b, double axis, double turn) {
  // All point nodes must exist, so callers check earc() first. The ellipse comes in as arguments
  // because one of its values may not be stored yet.
  Vector c = vec(n.centre);
  for (PointNode* p : {n.start, n.end}) {
    Vector v = vec(p);
    // Turning comes before projecting, so that the ends keep their place relative to the axis when
    // the axis turns. A change of a or b passes 0 and goes straight to the projection.
    if (turn != 0.0) v = tvsVclcTransVec(&v, &c, &c, 0.0, turn);
    sysVclcMoveElpsPnt(&v, &c, a, b, axis);
    assign(p, v);
  }
}

AttrResult earcReal(EntRecord* e, uint16_t index, double value) {
  CurveNodes n = curveNodes(e);
  if (n.earc()) {
    // The written value replaces the one real named by index; the other two come from the nodes.
    double a = index == 0 ? value : n.r0->value;
    double b = index == 1 ? value : n.r1->value;
    double axis = index == 2 ? value : n.r2->value;
    // Only an axis write turns the ends, by new minus stored: 0.2 stored and 0.5 written turn them
    // by 0.3. This must run before setReal, which would make the difference zero.
    earcReplace(n, a, b, axis, index == 2 ? value - n.r2->value : 0.0);
  }
  return setReal(e, index, &value, kBox);
}

// The member pointer picks the start or the end, so both angle codes share one path.
AttrResult earcEndAngle(EntRecord* e, PointNode* CurveNodes::*which, double value) {
  CurveNodes n = curveNodes(e);
  if (!n.earc()) return kAttrFailed;
  // The written angle is relative to the axis, the inverse of the subtraction in getEndAngle: axis
  // 0.5 and value 1.0 give direction 1.5.
  double t = n.r2->value + value;
  Vector c = vec(n.centre);
  // One unit from the centre is enough, as this point only carries the direction; the next call
  // moves it onto the ellipse.
  Vector p = {c.x + std::cos(t), c.y + std::sin(t)};
  sysVclcMoveElpsPnt(&p, &c, n.r0->value, n.r1->value, n.r2->value);
  assign(n.*which, p);
  return done(e, kBox);
}

// A write of a radius or the axis angle (510 to 512), an end angle (513,
// 514) or the centre (607), with the end points re-placed to follow it.
AttrResult enthEarcMovePoints(EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 510:
    case 511:
    // Codes 510, 511 and 512 become reals 0, 1 and 2, the index that earcReal expects.
    case 512: return earcReal(e, static_cast<uint16_t>(code - 510), take<double>(in));
    case 513: return earcEndAngle(e, &CurveNodes::start, take<double>(in));
    case 514: return earcEndAngle(e, &CurveNodes::end, take<double>(in));
    default: return moveCentre(e, in);
  }
}

// A missing axis real counts as 0, so the end angles are then measured without an axis correction.
double axisAngle(EntRecord* e) {
  RealNode* r = sysDbGetEntReal(e, 2);
  return r ? r->value : 0.0;
}

}  // namespace

// ---------------------------------------------------------------- line, point
AttrResult enthGetAttrLine(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 202) return putWord(out, e->pointCount);
  if (code == 607 || code == 608) return getPoint(e, static_cast<uint16_t>(code - 607), out);
  return getRest(db, e, code, out, false);
}

AttrResult enthSetAttrLine(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  // The point count can be read but not written. Refusing it here answers kAttrFailed, where the
  // common step would say the code is not known.
  if (code == 202) return kAttrFailed;
  if (code == 607 || code == 608) return setPoint(e, static_cast<uint16_t>(code - 607), in, kBox);
  return setRest(db, e, code, in, false);
}

AttrResult enthGetAttrPont(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 128) return getIntByte(e, 0, 0, out);
  if (code == 202) return putWord(out, e->pointCount);
  if (code == 607) return getPoint(e, 0, out);
  return getRest(db, e, code, out, false);
}

AttrResult enthSetAttrPont(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code == 128) return setIntByte(e, 0, 0, in, false);
  if (code == 202) return kAttrFailed;
  if (code == 607) return setPoint(e, 0, in, kBox);
  return setRest(db, e, code, in, false);
}

// ---------------------------------------------------------------- circle, hole
AttrResult enthGetAttrCirc(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 202: return putWord(out, e->pointCount);
    case 508: return getDiameter(e, out);
    case 509: return getReal(e, 0, out);
    case 602:
    case 607: return getPoint(e, 0, out);
    default: return getRest(db, e, code, out, false);
  }
}

AttrResult enthSetAttrCirc(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 202: return kAttrFailed;
    case 508: return setRadius(e, take<double>(in) / 2.0);
    case 509: return setRadius(e, take<double>(in));
    case 602:
    case 607: return setPoint(e, 0, in, kBox);
    default: return setRest(db, e, code, in, false);
  }
}

// Only 512, real 1, is the hole's own; diameter, radius and centre are served by the circle's
// handlers on the same nodes.
AttrResult enthGetAttrHole(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 512) return getReal(e, 1, out);
  return enthGetAttrCirc(db, e, code, out);
}

AttrResult enthSetAttrHole(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code == 512) return setReal(e, 1, in, false);
  return enthSetAttrCirc(db, e, code, in);
}

// ---------------------------------------------------------------- arc
AttrResult enthGetAttrArc(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 110: return getIntByte(e, 0, 0, out);
    case 513: return getEndAngle(e, 1, 0.0, out);
    case 514: return getEndAngle(e, 2, 0.0, out);
    case 608:
    case 609: return getPoint(e, static_cast<uint16_t>(code - 607), out);
    // Count, radius, diameter and centre read the same for an arc as for a circle, so only the
    // arc's extra codes are listed above.
    default: return enthGetAttrCirc(db, e, code, out);
  }
}

// Does not fall back on the circle's writer as the reader does: that would change the radius or
// centre alone and leave the ends behind.
AttrResult enthSetAttrArc(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 110: return setIntByte(e, 0, 0, in, kBox);
    case 202: return kAttrFailed;
    case 508:
    case 509:
    case 513:
    case 514:
    case 602:
    case 607: return enthArcMovePoints(e, code, in);
    case 608:
    case 609: return setPoint(e, static_cast<uint16_t>(code - 607), in, kBox);
    default: return setRest(db, e, code, in, false);
  }
}

// ---------------------------------------------------------------- oval, elliptic arc
AttrResult enthGetAttrOval(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 202: return putWord(out, e->pointCount);
    case 510:
    case 511:
    case 512: return getReal(e, static_cast<uint16_t>(code - 510), out);
    case 602:
    case 607: return getPoint(e, 0, out);
    default: return getRest(db, e, code, out, false);
  }
}

AttrResult enthSetAttrOval(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 202: return kAttrFailed;
    case 510:
    case 511:
    case 512: return setReal(e, static_cast<uint16_t>(code - 510), in, kBox);
    case 602:
    case 607: return setPoint(e, 0, in, kBox);
    default: return setRest(db, e, code, in, false);
  }
}

AttrResult enthGetAttrEarc(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 110: return getIntByte(e, 0, 0, out);
    // The axis is subtracted here and added back in earcEndAngle, so an elliptic arc's angles are
    // relative to its axis while an arc's are absolute.
    case 513: return getEndAngle(e, 1, axisAngle(e), out);
    case 514: return getEndAngle(e, 2, axisAngle(e), out);
    case 608:
    case 609: return getPoint(e, static_cast<uint16_t>(code - 607), out);
    default: return enthGetAttrOval(db, e, code, out);
  }
}

AttrResult enthSetAttrEarc(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 110: return setIntByte(e, 0, 0, in, kBox);
    case 202: return kAttrFailed;
    case 510:
    case 511:
    case 512:
    case 513:
    case 514:
    case 607: return enthEarcMovePoints(e, code, in);
    case 608:
    case 609: return setPoint(e, static_cast<uint16_t>(code - 607), in, kBox);
    default: return setRest(db, e, code, in, false);
  }
}

// ---------------------------------------------------------------- spline
AttrResult enthGetAttrSpln(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  uint16_t n;
  if (code == 111) return getIntByte(e, 0, 2, out);
  if (code == 202) return putWord(out, e->pointCount);
  // The valid codes follow the current point count: with 4 points 607 to 610 are points 0 to 3,
  // and 611 falls through to the common step.
  if (pointCode(code, e->pointCount, &n)) return getPoint(e, n, out);
  return getRest(db, e, code, out, false);
}

AttrResult enthSetAttrSpln(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  uint16_t n;
  if (code == 111) return setIntByte(e, 0, 2, in, false);
  if (code == 202) return kAttrFailed;
  if (pointCode(code, e->pointCount, &n)) return setPoint(e, n, in, kBox);
  return setRest(db, e, code, in, false);
}
