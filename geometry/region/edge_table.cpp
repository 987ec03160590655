// Edge tables: the builders that turn figures, geometry blocks and outline
// segments into records of a scan frame, the vertical extent of curved
// records, and the ordering and stepping of a table along a falling scan
// line. Relies on the vector kernel's frame turns and arc ranges.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>

#include "RkEnti32/vector.h"
#include "region_ops.h"

namespace {

using namespace rkregion;

// Values below the tolerance become exactly 0. A value that is not a number fails the comparison
// and passes through unchanged, so dropNonFinite still sees it afterwards.
double snap(double v) { return std::fabs(v) < kSnapTol ? 0.0 : v; }

// Only positions and the vertical extent are snapped; the radii and the axis angle keep their full
// value.
void snapRecord(SubYdat* r) {
  for (Vector* v : {&r->p1, &r->p2, &r->centre}) {
    v->x = snap(v->x);
    v->y = snap(v->y);
  }
  r->yMax = snap(r->yMax);
  r->yMin = snap(r->yMin);
}

// A record with a coordinate that is not a number carries no geometry: it
// would stall the stepping of every scan over its table.
void dropNonFinite(SubYdat* r) {
  bool ok = isFinite(r->p1) && isFinite(r->p2) && isFinite(r->centre) && isFinite(r->r1) && isFinite(r->r2) &&
            isFinite(r->angle) && isFinite(r->yMax) && isFinite(r->yMin);
  if (!ok) {
    // Clearing also wipes the kind, but the slot itself stays in the table, so the caller's
    // indexes and counts still match.
    std::memset(r, 0, sizeof *r);
  }
}

void finishRecord(SubYdat* r) {
  snapRecord(r);
  dropNonFinite(r);
}

// The extent is taken from the turned ends, because the scan line runs level in the frame and not
// in the drawing. Turned ends at heights 3 and 7 give yMax 7 and yMin 3, while p1 and p2 keep the
// order of the source.
void setLine(SubYdat* r, const Frame& f, const Vector& s, const Vector& e) {
  r->p1 = f.turn(s);
  r->p2 = f.turn(e);
  r->centre = Vector{0, 0};
  r->r1 = r->r2 = r->angle = 0;
  r->yMax = r->p1.y > r->p2.y ? r->p1.y : r->p2.y;
  r->yMin = r->p1.y > r->p2.y ? r->p2.y : r->p1.y;
}

// zeroPoint is a point on the circumference, and p2 is unused and set to zero. The extent needs no
// search, since a turn leaves the radius alone: a turned centre at height 5 with radius 2 gives 7
// and 3.
void setCircle(SubYdat* r, const Frame& f, const Vector& c, const Vector& zeroPoint, double radius) {
  r->p1 = f.turn(zeroPoint);
  r->p2 = Vector{0, 0};
  r->centre = f.turn(c);
  r->r1 = r->r2 = radius;
  r->angle = 0;
  r->yMax = r->centre.y + radius;
  r->yMin = r->centre.y - radius;
}

// Swapping the ends of a clockwise arc makes every stored arc run counter-clockwise from p1 to p2,
// which the range checks in sysPopinGetSubYDat rely on. That call also reads the kind, so the kind
// must be set before this runs.
void setArc(SubYdat* r, const Frame& f, const Vector& c, const Vector& s, const Vector& e, double radius,
            bool counterClockwise) {
  r->centre = f.turn(c);
  r->p1 = f.turn(counterClockwise ? s : e);
  r->p2 = f.turn(counterClockwise ? e : s);
  r->r1 = r->r2 = radius;
  r->angle = 0;
  sysPopinGetSubYDat(r, 0.0);
}

// The axis angle is stored as it stands in the drawing, not turned. sysPopinGetSubYDat subtracts
// scanAngle itself, so scanAngle must be the angle f was built from, and all other fields must be
// filled before the call.
void setCurve(SubYdat* r, const Frame& f, double scanAngle, const Vector& c, const Vector& s, const Vector& e,
              double a, double b, double theta, bool counterClockwise) {
  r->centre = f.turn(c);
  r->p1 = f.turn(counterClockwise ? s : e);
  r->p2 = f.turn(counterClockwise ? e : s);
  r->r1 = a;
  r->r2 = b;
  r->angle = theta;
  sysPopinGetSubYDat(r, scanAngle);
}

Vector axisEnd(const Vector& c, double a, double theta) {
  return Vector{c.x + a * std::cos(theta), c.y + a * std::sin(theta)};
}

// One record from a kind and the geometry block that follows the kind in a
// figure record; other kinds leave only the kind.
void recordFromBlock(SubYdat* r, uint8_t kind, const void* block, const Frame& f, double scanAngle) {
  // Written before the geometry, because the extent calculation for arcs and ellipses branches on
  // it.
  r->kind = kind;
  if (block == nullptr) {
    return;
  }
  switch (kind) {
    case kEntLine: {
      auto* g = static_cast<const LineParam*>(block);
      setLine(r, f, g->start, g->end);
      break;
    }
    case kEntCirc: {
      auto* g = static_cast<const CircParam*>(block);
      setCircle(r, f, g->centre, Vector{g->centre.x + g->radius, g->centre.y}, g->radius);
      break;
    }
    case kEntArc: {
      auto* g = static_cast<const ArcParam*>(block);
      setArc(r, f, g->centre, g->start, g->end, g->radius, g->direction == 1);
      break;
    }
    case kEntOval: {
      auto* g = static_cast<const OvalParam*>(block);
      // A full ellipse has no ends of its own, so the end of its long axis serves as both start
      // and end.
      Vector p = axisEnd(g->centre, g->longRadius, g->axisAngle);
      setCurve(r, f, scanAngle, g->centre, p, p, g->longRadius, g->shortRadius, g->axisAngle, true);
      break;
    }
    case kEntEarc: {
      auto* g = static_cast<const EarcParam*>(block);
      setCurve(r, f, scanAngle, g->centre, g->start, g->end, g->longRadius, g->shortRadius, g->axisAngle,
               g->direction == 1);
      break;
    }
    default:
      break;
  }
}

bool isFigureKind(int32_t kind) {
  return kind == kEntLine || kind == kEntCirc || kind == kEntArc || kind == kEntOval || kind == kEntEarc;
}

void recordFromSub(SubYdat* r, const SubEnt& s, const Frame& f, double scanAngle) {
  r->kind = s.kind;
  switch (s.kind) {
    case kEntLine:
      setLine(r, f, s.line.start, s.line.end);
      break;
    case kEntCirc: {
      // The radius is measured from the centre to the first quadrant point.
      double dx = s.circle.quadrant[0].x - s.circle.centre.x, dy = s.circle.quadrant[0].y - s.circle.centre.y;
      setCircle(r, f, s.circle.centre, s.circle.quadrant[0], std::sqrt(dx * dx + dy * dy));
      break;
    }
    case kEntArc:
      // The direction is held as a floating value here; anything other than exactly 1.0 is taken
      // as clockwise.
      setArc(r, f, s.arc.centre, s.arc.start, s.arc.end, s.arc.radius, s.arc.direction == 1.0);
      break;
    case kEntOval:
    case kEntEarc: {
      const SubEntEllipse& e = s.ellipse;
      bool ccw = s.kind == kEntOval || e.direction == 1.0;
      setCurve(r, f, scanAngle, e.centre, e.start, e.end, e.longRadius, e.shortRadius, e.axisAngle, ccw);
      break;
    }
    default:
      break;
  }
}

Frame frameOf(const Vector* origin, double sinA, double cosA) {
  return Frame{origin != nullptr ? *origin : Vector{0, 0}, sinA, cosA};
}

}  // namespace

RK_API void sysPopinEntToTeTable(const FigRec* fig, uint16_t* count, const Vector* origin, double scanAngle,
                                 TeTable table) {
  if (fig == nullptr || count == nullptr || table == nullptr) {
    return;
  }
  SubYdat* r = &table[*count];
  Frame f = frameOf(origin, std::sin(scanAngle), std::cos(scanAngle));
  // The record is written before the kind is checked, so the table needs a free slot at *count
  // even for a figure that ends up not counted. The check below reads the kind before it is
  // narrowed to eight bits.
  recordFromBlock(r, static_cast<uint8_t>(fig->kind), fig->raw, f, scanAngle);
  if (!isFigureKind(fig->kind)) {
    return;
  }
  finishRecord(r);
  ++*count;
}

// Item i always lands in table[i], and nothing is sorted here, so a caller that steps through the
// table with sysPopinIncEdge must sort it first.
RK_API void sysPopinSetTeTable(const TeItem* items, uint16_t n, const Vector* origin, double scanAngle,
                               TeTable table) {
  if (items == nullptr || table == nullptr) {
    return;
  }
  Frame f = frameOf(origin, std::sin(scanAngle), std::cos(scanAngle));
  for (uint16_t i = 0; i < n; ++i) {
    recordFromBlock(&table[i], items[i].kind, items[i].geometry, f, scanAngle);
  }
  for (uint16_t i = 0; i < n; ++i) {
    finishRecord(&table[i]);
  }
}

// count is only read, and its value is returned. The sine and cosine place the frame while
// scanAngle serves the extent of elliptic records, so the three must describe the same angle.
RK_API uint16_t sysPopinSetSubData(const SubEnt* subs, TeTable table, const Vector* origin, uint16_t* count,
                                   double scanAngle, double sinA, double cosA) {
  if (subs == nullptr || table == nullptr || count == nullptr) {
    return 0;
  }
  Frame f = frameOf(origin, sinA, cosA);
  for (uint16_t i = 0; i < *count; ++i) {
    recordFromSub(&table[i], subs[i], f, scanAngle);
    finishRecord(&table[i]);
  }
  return *count;
}

// Finds the highest and lowest points of the whole curve first, then replaces any that the run
// does not cover. Requires kind, centre, ends, radii and angle to be set already.
RK_API void sysPopinGetSubYDat(SubYdat* rec, double scanAngle) {
  if (rec == nullptr) {
    return;
  }
  const Vector c = rec->centre;
  Vector top{c.x, c.y + rec->r1}, bottom{c.x, c.y - rec->r1};
  if (rec->kind != kEntArc) {
    double th = rec->angle - scanAngle, sn = std::sin(th), cs = std::cos(th);
    // With the long axis upright in the frame the tangent has no usable value, and the starting
    // guess of centre plus and minus r1 is already the answer.
    if (std::fabs(cs) >= kSnapTol) {
      double a = rec->r1, b = rec->r2, t = -sn / cs, q = std::sqrt(t * a * a * t + b * b);
      // p is the point, in the ellipse's own axes, where the tangent is level in the frame; mp is
      // the point opposite. With radii 5 and 3 and no tilt, t is 0 and q is 3, so p is (0, 3).
      Vector p{-(a * a * t) / q, b * b / q}, mp{-p.x, -p.y}, fp, fq;
      sysVclcEarcAxisOrg(&p, &fp, &c, sn, cs);
      sysVclcEarcAxisOrg(&mp, &fq, &c, sn, cs);
      // Which of the two points is higher depends on the sign of the cosine, so they are compared
      // after turning.
      top = fp.y >= fq.y ? fp : fq;
      bottom = fp.y >= fq.y ? fq : fp;
    }
  }
  if (rec->kind == kEntArc || rec->kind == kEntEarc) {
    // When the extreme point is off the run, the higher end takes its place. For a half circle of
    // radius 2 about the origin, running from 0 to 180 degrees, the top stays at 2 but the bottom
    // at -2 is off the run, so yMin becomes 0.
    if (!sysVclcCheckArcRad(&top, &c, &rec->p1, &rec->p2)) {
      top = rec->p1.y > rec->p2.y ? rec->p1 : rec->p2;
    }
    if (!sysVclcCheckArcRad(&bottom, &c, &rec->p1, &rec->p2)) {
      bottom = rec->p1.y < rec->p2.y ? rec->p1 : rec->p2;
    }
  }
  rec->yMax = top.y;
  rec->yMin = bottom.y;
}

RK_API void sysPopinSwapSubData(SubYdat* a, SubYdat* b) {
  if (a == nullptr || b == nullptr || a == b) {
    return;
  }
  SubYdat t = *a;
  *a = *b;
  *b = t;
}

RK_API void sysPopinSortSubYdat(uint16_t n, TeTable table) {
  if (table == nullptr || n < 2) {
    return;
  }
  // Highest top first; equal tops keep their order, as an exchange sort from
  // the back would leave them. A table holding a top that is not a number
  // has no order a merge sort could trust, so it gets the exchange sort.
  bool ordered = true;
  for (uint16_t i = 0; i < n; ++i) {
    ordered = ordered && !std::isnan(table[i].yMax);
  }
  if (ordered) {
    std::stable_sort(table, table + n, [](const SubYdat& a, const SubYdat& b) { return a.yMax > b.yMax; });
    return;
  }
  for (int pass = n - 1; pass >= 1; --pass) {
    for (int i = n - 1; i >= 1; --i) {
      // The strict comparison never exchanges equal tops or a top that is not a number, and the
      // fixed number of passes ends the sort whatever the values.
      if (table[i].yMax > table[i - 1].yMax) {
        sysPopinSwapSubData(&table[i], &table[i - 1]);
      }
    }
  }
}

// *end is the index of the first record the scan has not reached. It only moves forward and stops
// at the first top still too low, so the table must be sorted by falling yMax and y must fall from
// call to call. With tops 10, 8 and 5, y = 7 and a step below 1, it moves from 0 to 2.
RK_API void sysPopinIncEdge(uint16_t n, uint16_t* end, double y, TeTable table) {
  if (end == nullptr || table == nullptr) {
    return;
  }
  while (*end < n && y + kJoinStep <= table[*end].yMax) {
    ++*end;
  }
}

// Tells whether some record still reaches below y. The table is ordered by top at best, never by
// bottom, so the search cannot stop at the first record that fails.
RK_API int sysPopinCheckInTeTable(double y, const SubYdat* table, int16_t n) {
  if (table == nullptr) {
    return 0;
  }
  for (int16_t i = 0; i < n; ++i) {
    if (table[i].yMin < y) {
      return 1;
    }
  }
  return 0;
}
