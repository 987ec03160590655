// Outline segments (SubEnt) to and from the flat entity record: lines,
// circles (as centre and quadrant points), arcs, ellipses and elliptic arcs.
#include <cstring>

#include "RkDB32/calc.h"
#include "RkEnti32/feet.h"
#include "RkKinds.h"

namespace {

// Converts single segments between SubEnt, which stores outline points and the direction as a
// double, and EntParam, which stores the direction as a byte. Both conversions switch on the kind,
// fill a local record and copy it out only at the end, so a null argument or an unknown kind
// returns 0 with the output untouched. Any nonzero direction byte comes back from a round trip as
// 1.
double directionValue(uint8_t direction) { return direction ? 1.0 : 0.0; }
// The direction double as the integer it holds (out-of-range values as 0 or 1).
uint8_t directionByte(double direction) {
  // The range is tested first because casting a double that does not fit the byte is undefined.
  // 1.9 truncates to 1, 300 and -1 give 1, and NaN gives 0 because it is not equal to itself.
  if (direction >= 0.0 && direction < 256.0) return static_cast<uint8_t>(direction);
  return direction != 0.0 && direction == direction ? 1 : 0;
}

// sysCalcSubToEnt reads back only quadrant[0], taking its x less the centre's as the radius, so
// that point must stay on the +x side. Centre (10, 5) with radius 2 gives (12, 5), and 12 - 10
// restores 2.
void circleToSub(const CircParam& c, SubEnt* out) {
  double r = c.radius;
  out->circle.centre = c.centre;
  out->circle.quadrant[0] = {c.centre.x + r, c.centre.y};
  out->circle.quadrant[1] = {c.centre.x, c.centre.y + r};
  out->circle.quadrant[2] = {c.centre.x - r, c.centre.y};
  out->circle.quadrant[3] = {c.centre.x, c.centre.y - r};
}

// The end of the long axis, where a whole ellipse starts and ends.
Vector axisEnd(const Vector& centre, double a, double b, double angle) {
  Vector points[5];
  sysVclcCalcOvalPnt(points, &centre, a, b, angle);
  return points[1];
}

}  // namespace

RK_API int sysCalcEntToSub(const EntParam* p, SubEnt* out) {
  if (!p || !out) return 0;
  uint8_t kind = static_cast<uint8_t>(p->kind);
  SubEnt s{};
  s.kind = kind;
  switch (kind) {
    case kEntLine:
      s.line = {p->line.start, p->line.end};
      s.flag1 = s.flag2 = 1;
      break;
    case kEntCirc: circleToSub(p->circ, &s); break;
    case kEntArc:
      // The values are positional: direction precedes radius here, but follows it in EntParam.
      s.arc = {p->arc.centre, p->arc.start, p->arc.end, directionValue(p->arc.direction), p->arc.radius};
      break;
    case kEntOval: {
      // A whole ellipse shares the elliptic arc's layout, with start and end on the same point;
      // the way back ignores both.
      Vector end = axisEnd(p->oval.centre, p->oval.longRadius, p->oval.shortRadius, p->oval.axisAngle);
      s.ellipse = {p->oval.centre, end, end, 0.0, 0.0, p->oval.longRadius, p->oval.shortRadius,
                   p->oval.axisAngle, 0.0};
      break;
    }
    case kEntEarc:
      s.ellipse = {p->earc.centre, p->earc.start, p->earc.end, directionValue(p->earc.direction), 0.0,
                   p->earc.longRadius, p->earc.shortRadius, p->earc.axisAngle, 0.0};
      break;
    default: return 0;
  }
  *out = s;
  return 1;
}

RK_API int sysCalcSubToEnt(const SubEnt* s, EntParam* out) {
  if (!s || !out) return 0;
  EntParam p;
  // Clears the bytes this kind does not use, so no stack contents reach the caller; kind must be
  // set afterwards.
  std::memset(&p, 0, sizeof p);
  p.kind = s->kind;
  switch (s->kind) {
    case kEntLine: p.line = {s->line.start, s->line.end}; break;
    case kEntCirc: p.circ = {s->circle.centre, s->circle.quadrant[0].x - s->circle.centre.x}; break;
    case kEntArc:
      p.arc = {s->arc.centre, s->arc.start, s->arc.end, s->arc.radius, directionByte(s->arc.direction)};
      break;
    case kEntOval:
      p.oval = {s->ellipse.centre, s->ellipse.longRadius, s->ellipse.shortRadius, s->ellipse.axisAngle};
      break;
    case kEntEarc:
      p.earc = {s->ellipse.centre,      s->ellipse.start,       s->ellipse.end,
                s->ellipse.longRadius,  s->ellipse.shortRadius, s->ellipse.axisAngle,
                directionByte(s->ellipse.direction)};
      break;
    default: return 0;
  }
  *out = p;
  return 1;
}
