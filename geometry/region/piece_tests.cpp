// Tests on the pieces of a cut entity: middle points of arcs, elliptic
// runs and segments, the coincidence of a piece with the outline (strict
// and loose), and whether a piece lies inside, judged at its middle point
// by the outline's point test, whole or frame by frame.
#include <cmath>
#include <initializer_list>

#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "piece_ops.h"

namespace {

using namespace rkregion;

bool same(const Vector& a, const Vector& b) { return sysVclcCheckEquPnt(&a, &b) != 0; }
double dist(const Vector& a, const Vector& b) { return std::hypot(a.x - b.x, a.y - b.y); }
double reduced(double angle) { return std::fabs(angle - kRkTwoPi) < kOnTol ? angle - kRkTwoPi : angle; }
// Negative when q lies between s and e on their line, zero at an end and positive beyond; callers
// pair it with a distance test, as the sign alone does not put q on the line.
double dotAbout(const Vector& q, const Vector& s, const Vector& e) {
  return (s.x - q.x) * (e.x - q.x) + (s.y - q.y) * (e.y - q.y);
}

// Near-level and near-upright segments keep the start's fixed coordinate exactly, so the middle
// does not drift off the line. From (2, 1) to (2, 7) half is 3 and the result is (2, 4).
Vector segmentMiddle(const Vector& s, const Vector& e) {
  Vector d{e.x - s.x, e.y - s.y};
  double half = std::hypot(d.x, d.y) / 2;
  if (std::fabs(d.x) <= kOnTol) return Vector{s.x, d.y <= 0 ? s.y - half : s.y + half};
  if (std::fabs(d.y) <= kOnTol) return Vector{d.x <= 0 ? s.x - half : s.x + half, s.y};
  return Vector{s.x + d.x / 2, s.y + d.y / 2};
}

// Piece ends within a run: the angular test from the run's start.
bool withinRunByAngle(const Vector& c, const Run& run, const Vector* piece) {
  // Both piece ends must lie no further from the run's start than the run's end does. For a run of
  // 90 degrees, ends at 20 and 70 pass, and an end at 100 fails.
  double s = tvsVclcAngle3P(&c, &run.start, &run.end);
  if (reduced(tvsVclcAngle3P(&c, &run.start, &piece[0])) > s) return false;
  return reduced(tvsVclcAngle3P(&c, &run.start, &piece[1])) <= s;
}

// Either order counts, because a piece may run against the direction of the outline element.
bool endsMatch(const Vector* piece, const Run& run) {
  return (same(piece[0], run.start) && same(piece[1], run.end)) ||
         (same(piece[0], run.end) && same(piece[1], run.start));
}

bool lineOnElement(const Vector* piece, const SubEnt& e) {
  const Vector &s = e.line.start, &t = e.line.end;
  if (endsMatch(piece, Run{s, t})) return true;
  Vector x;
  // A result of 1 is taken as the two meeting in a single point, which rules out one lying along
  // the other.
  if (sysVclcCrossLinLinPnt(&x, &piece[0], &piece[1], &s, &t) == 1) return false;
  // A cheap rejection: segments whose bounding boxes are apart cannot overlap, so the distance
  // tests are skipped.
  bool boxes = std::fmin(s.x, t.x) <= std::fmax(piece[0].x, piece[1].x) &&
               std::fmin(piece[0].x, piece[1].x) <= std::fmax(s.x, t.x) &&
               std::fmin(s.y, t.y) <= std::fmax(piece[0].y, piece[1].y) &&
               std::fmin(piece[0].y, piece[1].y) <= std::fmax(s.y, t.y);
  if (!boxes) return false;
  for (int i = 0; i < 2; ++i) {
    Vector foot;
    // Both ends of the piece must be on the element's line, here within kOnLineTight, and between
    // its ends. pieceOnEdge does the same job with kOnTol.
    if (!(tvsVclcPerLin(&s, &t, &piece[i], &foot) < kOnLineTight) || dotAbout(piece[i], s, t) > kOnTol) {
      return false;
    }
  }
  return true;
}

bool circlePieceOnElement(const Vector* piece, const SubEnt& e, const SubGeom& g) {
  const Vector& c = g.arc.centre;
  Vector first = e.kind == kEntCirc ? e.circle.quadrant[0] : e.arc.start;
  // The centre is read through the arc view for circles too, so both element layouts must keep the
  // centre in the same place.
  if (!same(e.arc.centre, c) || !(std::fabs(dist(piece[0], c) - dist(first, e.arc.centre)) < kOnTol)) return false;
  // On a full circle of the same centre and radius any piece coincides. On an arc, the piece must
  // match the whole counter-clockwise run, end for end.
  if (e.kind == kEntCirc) return true;
  Run run = runOf(e.arc.start, e.arc.end, e.arc.direction);
  return same(piece[0], run.start) && same(piece[1], run.end);
}

bool arcPieceOnElement(const Vector* piece, const SubEnt& e, const SubGeom& g) {
  const Vector& c = g.arc.centre;
  if (!same(e.arc.centre, c) || !(std::fabs(dist(piece[0], c) - e.arc.radius) < kOnTol)) return false;
  Run run = runOf(e.arc.start, e.arc.end, e.arc.direction);
  // A piece that covers only part of the outline arc counts as well, as long as both its ends are
  // within the run.
  return endsMatch(piece, run) || withinRunByAngle(c, run, piece);
}

bool ellipsePieceOnElement(uint16_t kind, const Vector* piece, const SubEnt& e, const SubGeom& g) {
  const SubEntEllipse &ge = g.ellipse, &ee = e.ellipse;
  // Pairs the radii so that same() compares both at once with the point tolerance.
  Vector ra{ge.longRadius, ge.shortRadius}, rb{ee.longRadius, ee.shortRadius};
  if (!same(ee.centre, ge.centre) || !(std::fabs(ge.axisAngle - ee.axisAngle) < kOnTol) || !same(ra, rb)) {
    return false;
  }
  if (kind == kEntOval) {
    return e.kind == kEntOval || (same(piece[0], ee.start) && same(piece[1], ee.end));
  }
  Run run = runOf(ee.start, ee.end, ee.direction);
  return endsMatch(piece, run) || withinRunByAngle(ge.centre, run, piece);
}

// A piece of a full circle or ellipse may lie on a partial outline element, but a piece of an arc
// is not compared with a full circle, nor an elliptic run with a full ellipse.
bool candidate(uint16_t kind, uint8_t e) {
  return e == kind || (kind == kEntCirc && e == kEntArc) || (kind == kEntOval && e == kEntEarc);
}

bool pieceOnElement(uint16_t kind, const Vector* piece, const SubEnt& e, const SubGeom& g) {
  switch (kind) {
    case kEntLine: return lineOnElement(piece, e);
    case kEntCirc: return circlePieceOnElement(piece, e, g);
    case kEntArc: return arcPieceOnElement(piece, e, g);
    case kEntOval:
    case kEntEarc: return ellipsePieceOnElement(kind, piece, e, g);
    default: return false;
  }
}

bool pieceOnEdge(uint16_t kind, const Vector* piece, const SubEnt& e, const SubGeom& g) {
  if (kind == kEntLine) {
    for (int i = 0; i < 2; ++i) {
      Vector foot;
      if (!(tvsVclcPerLin(&e.line.start, &e.line.end, &piece[i], &foot) < kOnTol) ||
          !(dotAbout(piece[i], e.line.start, e.line.end) < kOnTol)) {
        return false;
      }
    }
    return true;
  }
  // Only arcs get this far, since sysPopinChkOnEdge turns away every kind but lines and arcs.
  const Vector& c = g.arc.centre;
  if (!same(e.arc.centre, c) || !(std::fabs(dist(piece[0], c) - e.arc.radius) < kOnTol)) return false;
  Run run = runOf(e.arc.start, e.arc.end, e.arc.direction);
  Vector m;
  sysPopinArcMiddle(&c, &piece[0], &piece[1], &m);
  // The middle is tested too because the ends alone cannot tell an arc from its complement. With
  // an outline run of 0 to 180 degrees, a piece from 180 round to 0 has both ends on it, but its
  // middle at 270 is not.
  for (const Vector* p : {&piece[0], &piece[1], static_cast<const Vector*>(&m)}) {
    if (!sysVclcCheckArcRad(p, &e.arc.centre, &run.start, &run.end)) return false;
  }
  return true;
}

// False means that there is no middle to judge by, either for an unsupported kind or for an
// elliptic piece whose ray met no curve.
bool middleOf(uint16_t kind, const Vector* piece, const SubGeom& g, Vector* m) {
  switch (kind) {
    case kEntLine: *m = segmentMiddle(piece[0], piece[1]); return true;
    case kEntCirc:
    case kEntArc: sysPopinArcMiddle(&g.arc.centre, &piece[0], &piece[1], m); return true;
    case kEntOval:
    case kEntEarc: return sysPopinEarcMiddle(&g, &piece[0], &piece[1], m) != 0;
    default: return false;
  }
}

// The point must pass with a level and with an upright scan line. The point test returns 2 for a
// point on the outline, and any non-zero answer counts, so such a point is inside here.
bool insideBoth(const Vector& m, uint16_t n, const SubEnt* outline) {
  return popinPointInOutline(m, n, outline, 0.0) != 0 && popinPointInOutline(m, n, outline, kRkPi / 2) != 0;
}

}  // namespace

RK_API void sysPopinArcMiddle(const Vector* centre, const Vector* start, const Vector* end, Vector* middle) {
  if (centre == nullptr || start == nullptr || end == nullptr || middle == nullptr) return;
  // h is half the angle from start to end, and beta is the direction of the start seen from the
  // centre, so the middle lies at beta + h. With centre (0, 0), start (2, 0) and end (-2, 0), beta
  // is 0 and h is 90 degrees, giving (0, 2).
  double h = tvsVclcAngle3P(centre, start, end) / 2, r = dist(*start, *centre);
  Vector xAxis{centre->x + 1, centre->y};
  double beta = tvsVclcAngle3P(centre, &xAxis, start);
  *middle = Vector{centre->x + r * std::cos(beta + h), centre->y + r * std::sin(beta + h)};
}

// Turns the start's direction by half the angle between the ends and crosses that ray with the
// curve. The result therefore halves the angle at the centre, not the length of the run.
RK_API int sysPopinEarcMiddle(const SubGeom* g, const Vector* start, const Vector* end, Vector* middle) {
  if (g == nullptr || start == nullptr || end == nullptr || middle == nullptr) return 0;
  const SubEntEllipse& e = g->ellipse;
  double h = tvsVclcAngle3P(&e.centre, start, end) / 2, a = e.longRadius, b = e.shortRadius;
  Vector v{start->x - e.centre.x, start->y - e.centre.y};
  Vector d = tvsVclcRotVec(h, &v);
  double k = (std::fabs(a) >= 1 && std::fabs(b) >= 1) ? a + b : 1 / (a + b);
  // The ray has to reach the curve to cross it. With radii 5 and 3 the factor is 8, so a start at
  // distance 5 gives a ray of length 40.
  LineParam ray{e.centre, Vector{e.centre.x + d.x * k, e.centre.y + d.y * k}};
  EarcParam earc{};
  earc.centre = e.centre;
  earc.start = e.start;
  earc.end = e.end;
  earc.longRadius = a;
  earc.shortRadius = b;
  earc.axisAngle = e.axisAngle;
  earc.direction = 1;
  Vector found[2];
  uint16_t n = 0;
  // On failure middle is left unwritten, so callers must check the result before using it.
  if (!tvsVclcCrossLE(&ray, &earc, &n, found) || n == 0) return 0;
  *middle = found[0];
  return 1;
}

// The strict test: one outline element that carries the piece is enough, and elements of unrelated
// kinds are skipped before any geometry is read.
RK_API int sysPopinChkOnLine(uint16_t kind, const Vector* piece, const SubEnt* outline, uint16_t m,
                             const SubGeom* g) {
  if (piece == nullptr || outline == nullptr || g == nullptr) return 0;
  for (uint16_t i = 0; i < m; ++i) {
    if (candidate(kind, outline[i].kind) && pieceOnElement(kind, piece, outline[i], *g)) return 1;
  }
  return 0;
}

// The loose test, for lines and arcs only; other kinds return 0 without being compared, which in
// frame mode means they are never rejected as lying on an edge.
RK_API int sysPopinChkOnEdge(uint16_t kind, const Vector* piece, const SubEnt* outline, uint16_t m,
                             const SubGeom* g) {
  if (piece == nullptr || outline == nullptr || g == nullptr || (kind != kEntLine && kind != kEntArc)) return 0;
  for (uint16_t i = 0; i < m; ++i) {
    if (outline[i].kind == kind && pieceOnEdge(kind, piece, outline[i], *g)) return 1;
  }
  return 0;
}

namespace rkregion {

bool popinPieceInside(uint16_t kind, const Vector* piece, const SubGeom& g, uint16_t m, const SubEnt* outline,
                      bool frameMode) {
  Vector mid;
  // A piece without a middle point is reported as outside.
  if (!middleOf(kind, piece, g, &mid)) return false;
  if (!frameMode) return insideBoth(mid, m, outline);
  // Each group of four elements is judged alone, because the point test counts crossings by parity
  // and two overlapping frames tested together would cancel out. Elements left over after the last
  // full group are ignored: with m = 6 only the first four are read.
  for (uint16_t f = 0; f + 4 <= m; f += 4) {
    // A piece on the edge of one frame is rejected for that frame only; a later frame that holds
    // it can still answer true.
    if (insideBoth(mid, 4, outline + f) && !sysPopinChkOnEdge(kind, piece, outline + f, 4, &g)) return true;
  }
  return false;
}

}  // namespace rkregion
