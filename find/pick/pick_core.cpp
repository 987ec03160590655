// The pick state and the distance routines: every kind search resets the
// candidates, builds the aperture box about the point, walks its kinds
// with the const and multi modes, and lets each entity's routine insert it
// among the nearest candidates. Lines keep five candidates (the third to
// fifth become mark slots 3 to 5), every other routine two.
#include <cmath>

#include "RkDB32/attributes.h"
#include "RkDB32/dimension_blocks.h"
#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkEnti32/feet.h"
#include "RkEnti32/vector.h"
#include "RkFind32/find.h"
#include "RkFind32/marks.h"
#include "RkFind32/slist.h"
#include "RkKinds.h"
#include "RkSys32/windows.h"
#include "pick/pick_internal.h"
#include "select/select_internal.h"

namespace rkpick {

namespace {

constexpr double kTieTol = 1e-6;        // near-equal distances tie exactly
constexpr double kDegenerate = 1e-6;    // a line shorter than this on both axes is skipped
// Nearer to the centre than this, a point has no usable direction from it, and r / l in onCircle()
// could divide by zero.
constexpr double kAtCentre = 1e-200;
constexpr uint16_t kPointListMax = 102;
constexpr uint16_t kDimensionPoints = 13;
constexpr uint16_t kFlagTemp = rksel::kEntFlagTempMark;

double dist(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The nearer of the two ends, the second on a tie.
Vector nearerEnd(Vector p, Vector a, Vector b, double* d) {
  double da = dist(p, a), db = dist(p, b);
  if (db <= da) {
    *d = db;
    return b;
  }
  *d = da;
  return a;
}

// Moves entries k to last - 1 down one place and drops the one at last. It runs from the end so
// that no entry is overwritten before it is copied: k = 1 and last = 4 move 3 to 4, 2 to 3 and 1
// to 2. A nearest point is stored for the first candidate only, so q is dropped for the others.
void insertAt(int k, int last, double d, const EntityHndl& h, Vector q) {
  PickState& s = state();
  for (int i = last; i > k; --i) {
    s.d[i] = s.d[i - 1];
    s.c[i] = s.c[i - 1];
  }
  s.d[k] = d;
  s.c[k] = h;
  if (k == 0) s.nearest = q;
}

// Five candidates: a real line goes before lines at the same distance, a
// virtual one after them.
void insert5(double d, Vector q, const EntityHndl& h) {
  PickState& s = state();
  for (int i = 0; i < kCandidates; ++i) {
    // The distance snaps to a stored one within the tolerance, so that the exact comparison below
    // sees a tie: 2.0000004 becomes a stored 2.0. Without this, rounding would decide the order of
    // real and virtual lines.
    if (std::fabs(s.d[i] - d) <= kTieTol) {
      d = s.d[i];
      break;
    }
  }
  bool real = !(h.ent->flags & kEntFlagVirtual);
  for (int k = 0; k < kCandidates; ++k) {
    // With a virtual line at 2.0 in front, a real line at 2.0 enters at 0 and pushes it to 1,
    // while another virtual line passes on to the first larger distance. Unused entries hold kFar,
    // so they lose to nearer lines.
    if (d < s.d[k] || (d == s.d[k] && real)) {
      insertAt(k, kCandidates - 1, d, h, q);
      return;
    }
  }
}

bool lineNearest(const LineParam& l, Vector p, double* d, Vector* q) {
  if (std::fabs(l.end.x - l.start.x) < kDegenerate && std::fabs(l.end.y - l.start.y) < kDegenerate) return false;
  Vector f;
  double perp = std::fabs(tvsVclcPerLin(&l.start, &l.end, &p, &f));
  // The product of the vectors from the foot to both ends is zero or negative when the foot lies
  // on the segment. For a line from (0,0) to (10,0), point (3,4) has foot (3,0) and product -21,
  // so the distance is 4. Point (13,4) has foot (13,0) and product 39, so the end (10,0) is taken
  // at distance 5.
  double dot = (l.start.x - f.x) * (l.end.x - f.x) + (l.start.y - f.y) * (l.end.y - f.y);
  if (dot <= 0) {
    *d = perp;
    *q = f;
  } else {
    *q = nearerEnd(p, l.start, l.end, d);
  }
  return true;
}

// Nearest point on a circle about c of radius r (or `atCentre` at its centre).
double onCircle(Vector c, double r, Vector p, Vector atCentre, Vector* q) {
  // The point is scaled along its ray from the centre onto the rim: for centre (0,0), radius 5 and
  // point (6,8), l is 10, the result (3,4) and the distance 5. The absolute value covers points
  // inside the circle.
  double l = dist(p, c);
  if (l >= kAtCentre) {
    *q = {c.x + r / l * (p.x - c.x), c.y + r / l * (p.y - c.y)};
    return std::fabs(l - r);
  }
  *q = atCentre;
  return r;
}

bool inBoxInclusive(Vector p, const ExtBox& b) { return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY; }

}  // namespace

// One instance serves all searches, so a new search overwrites the candidates of the last one.
PickState& state() {
  static PickState s;
  return s;
}

void reset() {
  PickState& s = state();
  for (int i = 0; i < kCandidates; ++i) {
    s.d[i] = kFar;
    s.c[i] = EntityHndl{};
  }
  const EntityHndl empty{};
  // Slot 2 is left out, so a miss does not clear the second candidate of an earlier hit.
  for (uint16_t slot : {1, 3, 4, 5}) sysSrchSetMark(slot, &empty);
}

bool aperture(DrawWindowRecord* window, DrawingId id, uint16_t apertureMode, Vector p) {
  PickState& s = state();
  // The box starts unbounded and stays so for aperture mode 1, a cursor type that cannot be read
  // or a type of 0; the walk then has no practical limit on distance.
  s.apMin = {-kFar, -kFar};
  s.apMax = {kFar, kFar};
  if (apertureMode == 1) return true;
  EnvCursorType cursor{};
  if (!tvsDbGetEnvCursorType(id, &cursor) || cursor.type == 0) return true;
  // The cursor type serves as the half width in pixels, so the box keeps its size on screen at any
  // zoom: type 5 at pixel (100,200) spans (95,195) to (105,205).
  int half = cursor.type;
  POINT px;
  Vector a, b;
  if (!tvsWndConvLogToDev(window, &p, &px)) return false;
  if (!tvsWndConvDevToLog(window, POINT{px.x - half, px.y - half}, &a)) return false;
  if (!tvsWndConvDevToLog(window, POINT{px.x + half, px.y + half}, &b)) return false;
  // The corners are sorted because a device axis may run against the logical one, which would
  // leave the minimum above the maximum.
  s.apMin = {std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
  s.apMax = {std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
  return true;
}

void publishMarks(bool found) {
  PickState& s = state();
  for (uint16_t slot = 3; slot <= 5; ++slot) sysSrchSetMark(slot, &s.c[slot - 1]);
  if (found) {
    sysSrchSetMark(1, &s.c[0]);
    sysSrchSetMark(2, &s.c[1]);
  }
}

int finish(Vector* out, EntityHndl* h) {
  PickState& s = state();
  bool found = s.c[0].ent != nullptr;
  publishMarks(found);
  // On a miss the caller's outputs are left untouched.
  if (!found) return 0;
  if (out) *out = s.nearest;
  if (h) *h = s.c[0];
  return 1;
}

// Modes 1 and 2 are exact opposites, so an entity passes one of them and not the other. A symbol
// belongs to mode 1 even when virtual, a sheet to mode 2 even when not. An unknown mode rejects
// everything.
bool constPasses(const EntRecord* e, uint16_t constMode) {
  bool virt = (e->flags & kEntFlagVirtual) != 0;
  switch (constMode) {
    case 0: return true;
    case 1: return e->kind == kEntSymb || (e->kind != kEntShet && !virt);
    case 2: return e->kind != kEntSymb && (e->kind == kEntShet || virt);
    default: return false;
  }
}

// The temporary mark is tested in modes 1 and 0xFFFF only; in other modes strict changes nothing.
bool multiPasses(const EntRecord* e, bool strict) {
  uint16_t temp = strict ? kFlagTemp : 0;
  switch (state().multiMode) {
    case 1: return !(e->flags & (kEntFlagSelected | temp));
    case 0xFFFF: return (e->flags & kEntFlagSelected) && !(e->flags & temp);
    default: return true;
  }
}

bool readParam(const EntityHndl& h, EntParam* out) {
  // Selection-list mode needs a node; a handle without one counts as a failed read, and the
  // calling routine adds nothing.
  if (state().selListMode) return h.node && sysSlistGetSelListParam(h.node, out) == 1;
  return tvsEnthGetParam(&h, out) == 1;
}

void insert2(double d, Vector q, const EntityHndl& h, bool arcRule) {
  PickState& s = state();
  // With stored distances 2 and 5, a new 5 is refused, but under the arc rule it replaces the
  // second. A new 2 also goes second, because the first gives way only to a smaller distance.
  // Entries from the third on are not touched.
  if (arcRule ? d > s.d[1] : d >= s.d[1]) return;
  if (d < s.d[0]) {
    insertAt(0, 1, d, h, q);
  } else {
    s.d[1] = d;
    s.c[1] = h;
  }
}

// ---------------------------------------------------------------- routines

void routineLine(const EntityHndl& h, Vector p) {
  EntParam e{};
  double d;
  Vector q;
  if (!readParam(h, &e) || !lineNearest(e.line, p, &d, &q)) return;
  insert5(d, q, h);
}

void routineCircle(const EntityHndl& h, Vector p) {
  EntParam e{};
  if (!readParam(h, &e)) return;
  const CircParam& c = e.circ;
  Vector q;
  // At the centre all rim points are equally near, so the one on the positive x side is returned.
  double d = onCircle(c.centre, c.radius, p, {c.centre.x + c.radius, c.centre.y}, &q);
  insert2(d, q, h);
}

void routineArc(const EntityHndl& h, Vector p) {
  EntParam e{};
  if (!readParam(h, &e)) return;
  ArcParam a = e.arc;
  // The range test takes start and end in one sense of rotation, so an arc of the other direction
  // has its ends exchanged, in the local copy only.
  if (a.direction != 1) std::swap(a.start, a.end);
  Vector q;
  double d = onCircle(a.centre, a.radius, p, a.start, &q);
  // When the rim point falls outside the arc, the nearer end replaces it. For the quarter of
  // radius 5 between (5,0) and (0,5), point (5,-12) is 8 from the full circle, but the end (5,0)
  // counts, at 12. At the centre the start was returned, which needs no test.
  if (dist(p, a.centre) >= kAtCentre && !sysVclcCheckArcRad(&q, &a.centre, &a.start, &a.end)) {
    q = nearerEnd(p, a.start, a.end, &d);
    insert2(d, q, h, true);
    return;
  }
  insert2(d, q, h);
}

void routineHole(const EntityHndl& h, Vector p) {
  EntParam e{};
  if (tvsEnthGetParam(&h, &e) != 1) return;
  const HoleParam& o = e.hole;
  Vector four[4];
  sysVclcCalcCircPnt(four, &o.centre, o.radius, o.angle);
  Vector q;
  // Of the four rim points the first alone is used, as the answer for a point at the centre.
  double d = onCircle(o.centre, o.radius, p, four[0], &q);
  insert2(d, q, h);
}

void routineOval(const EntityHndl& h, Vector p) {
  EntParam e{};
  if (!readParam(h, &e)) return;
  const OvalParam& o = e.oval;
  double angle = o.axisAngle == 2 * M_PI ? 0.0 : o.axisAngle;
  // The call moves q in place onto the ellipse, so it must start as a copy of the point; the
  // distance is then measured between the two.
  Vector q = p;
  sysVclcMoveElpsPnt(&q, &o.centre, o.longRadius, o.shortRadius, angle);
  insert2(dist(p, q), q, h);
}

void routineEarc(const EntityHndl& h, Vector p) {
  EntParam e{};
  if (!readParam(h, &e)) return;
  EarcParam a = e.earc;
  if (a.direction != 1) std::swap(a.start, a.end);
  double angle = a.axisAngle == 2 * M_PI ? 0.0 : a.axisAngle;
  Vector q = p;
  sysVclcMoveElpsPnt(&q, &a.centre, a.longRadius, a.shortRadius, angle);
  // The point was moved onto the full ellipse, so it may lie beyond the arc's ends, and then the
  // nearer end counts.
  if (!sysVclcCheckArcRad(&q, &a.centre, &a.start, &a.end)) {
    double d;
    q = nearerEnd(p, a.start, a.end, &d);
    insert2(d, q, h, true);
    return;
  }
  insert2(dist(p, q), q, h);
}

void routinePointList(const EntityHndl& h, Vector p) {
  Vector pts[kPointListMax];
  uint16_t n = tvsEnthGetEnumPoints(&h, pts, kPointListMax);
  // The points compete one by one, so one entity can fill both places: distances 4 and then 3
  // leave 3 first and 4 second with the same handle.
  for (uint16_t i = 0; i < n && i < kPointListMax; ++i) insert2(dist(p, pts[i]), pts[i], h);
}

void routineFirstPoint(const EntityHndl& h, Vector p) {
  Vector pts[2];
  if (tvsEnthGetEnumPoints(&h, pts, 2) >= 1) insert2(dist(p, pts[0]), pts[0], h);
}

// Unlike the point list, a dimension is reduced to its best point before one insertion, so it does
// not take both places itself.
void routineDimension(const EntityHndl& h, Vector p) {
  Vector pts[kRkDimnExPointMax > 102 ? kRkDimnExPointMax : 102];
  uint16_t n = tvsEnthGetEnumPoints(&h, pts, kDimensionPoints);
  if (n > kDimensionPoints) n = kDimensionPoints;
  bool used[kDimensionPoints];
  for (bool& u : used) u = true;
  uint8_t kind = h.ent->kind;
  if (kind == kEntDimo || kind == kEntDims || kind == kEntDiml) {
    uint8_t dk = 0;
    sysEnthGetDimnKind(&h, &dk);
    if (kind != kEntDiml) {
      // Point 7 gives way to the midpoint of points 2 and 3: (0,0) and (10,4) make (5,2).
      if (n >= 8) pts[7] = {(pts[2].x + pts[3].x) / 2, (pts[2].y + pts[3].y) / 2};
    } else {
      // The last point is dropped from the count, so for these dimension kinds it is first copied
      // over point 11: of 13 points, 12 remain and the old point 12 is still tried.
      if ((dk == 0 || dk == 1 || dk == 2 || dk == 6) && n >= 13) pts[11] = pts[12];
      if (n > 0) --n;
      if (dk == 7) used[0] = used[2] = used[10] = false;
    }
  }
  double best = kFar;
  Vector q{};
  for (uint16_t i = 0; i < n; ++i) {
    if (!used[i]) continue;
    double d = dist(p, pts[i]);
    if (d < best) {
      best = d;
      q = pts[i];
    }
  }
  // Without usable points best is still kFar, and nothing is inserted.
  if (best < kFar) insert2(best, q, h);
}

void routineParamDimn(const EntityHndl& h, Vector p) {
  Vector pts[8];
  uint16_t n = tvsEnthGetEnumPoints(&h, pts, 8);
  // Points past the first five, or three for the other kind, are not pick targets.
  uint16_t use = h.ent->kind == kEntParaml ? 5 : 3;
  for (uint16_t i = 0; i < n && i < use; ++i) insert2(dist(p, pts[i]), pts[i], h);
}

// Three candidates; a line lying over a kept one at the same distance is dropped.
void routineNoOverlapLine(const EntityHndl& h, Vector p) {
  EntParam e{};
  double d;
  Vector q;
  if (!readParam(h, &e) || !lineNearest(e.line, p, &d, &q)) return;
  PickState& s = state();
  constexpr int kKept = 3;
  for (int i = 0; i < kKept; ++i) {
    if (std::fabs(s.d[i] - d) <= kTieTol) {
      d = s.d[i];
      break;
    }
  }
  if (d >= s.d[2] + kTieTol) return;
  // Picks the first place whose distance is larger or tied: with 2 and 5 stored, a new 5 gets
  // place 1.
  int k = d < s.d[0] + kTieTol ? 0 : d < s.d[1] + kTieTol ? 1 : 2;
  // A tie alone does not mean overlap, so the nearest spots are compared too. From point (0,0),
  // the lines y = 2 and y = -2 tie at 2, but their feet (0,2) and (0,-2) differ, so both stay and
  // the new one goes in front.
  if (std::fabs(d - s.d[k]) <= kTieTol && s.c[k].ent) {
    EntParam other{};
    if (!readParam(s.c[k], &other)) return;
    Vector f;
    tvsVclcPerLin(&other.line.start, &other.line.end, &p, &f);
    if (std::fabs(f.x - q.x) <= kTieTol && std::fabs(f.y - q.y) <= kTieTol) return;
  }
  insertAt(k, kKept - 1, d, h, q);
}

void routineCurve(const EntityHndl& h, Vector p) {
  switch (h.ent->kind) {
    case kEntLine: routineLine(h, p); break;
    case kEntCirc: routineCircle(h, p); break;
    case kEntArc: routineArc(h, p); break;
    case kEntOval: routineOval(h, p); break;
    case kEntEarc: routineEarc(h, p); break;
    default: break;
  }
}

int walk(DrawWindowRecord* window, DrawingId id, uint32_t kind, uint16_t constMode, Vector p, Routine routine,
         bool pointer) {
  PickState& s = state();
  FindHndl f{};
  EntityHndl h{};
  Attr any{};
  bool symbolKinds = kind == kEntSymb || kind == kEntRsym || kind == kEntRpict;
  for (int r = tvsFindEntAreaMixFirst(&f, &h, id, &any, kind, s.apMin, s.apMax, window, window ? 1 : 0,
                                      kind == kEntSymb ? 1 : 0, 0);
       r; r = tvsFindEntNext(&f, &h)) {
    // These entities come from the database, not from a selection list, and readParam() tests the
    // node.
    h.node = nullptr;
    if (!symbolKinds && !constPasses(h.ent, constMode)) continue;
    if (!sysEnthSwitchJudge(&h) || !multiPasses(h.ent, true)) continue;
    if (pointer && h.ent->kind == kEntLtex) {
      ExtBox b;
      if (!sysDbGetEntExtBox(h.db, &b, h.ent)) return 0;
      if (!inBoxInclusive(p, b)) continue;
    }
    routine(h, p);
  }
  // This means that the walk ran to its end, not that something was found; hits show only in the
  // candidates.
  return 1;
}

}  // namespace rkpick
