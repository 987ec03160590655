// One step of the outline trace: from the end P of the last element L, the
// edges near L are rated as junctions leaving P (by their turn angle and the
// sense) and as T-junctions on L ahead of the reference point R; the best is
// stored as the next element, or the outline closes on one of its own.
#include <cstring>

#include "RkDB32/attributes.h"
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/redraw.h"
#include "RkEnti32/region.h"
#include "RkFind32/find.h"
#include "RkHandles.h"
#include "RkSys32/windows.h"
#include "outline_ops.h"

namespace rkoutline {
namespace {

// One candidate edge: a line (bend 0) or a circular piece.
struct Candidate {
  Vector start;
  Vector end;
  // +1 runs counter-clockwise from start to end, -1 clockwise.
  double bend;
  double radius;
  Vector centre;
};

// The best candidate so far, for tie-breaks: bend 0 means none yet.
struct Best {
  // A line is entered as minus the sense with radius kNoRadius, not as 0, so that it can take part
  // in ties.
  double bend;
  double radius;
};

enum class CandKind { Line, Arc, Circle };

// What a step knows of its last element L.
struct Last {
  bool line;
  Vector s;            // travel start
  Vector m;            // centre of an arc
  double bend;         // 0 for a line
  double radius;       // 0 for a line
  int16_t bend16;      // 0, 1 or -1
  double extent;       // length or span
  double rPos;         // R's position along L
};

// The state of one step.
struct Step {
  // Starts as the end of L and moves to a T-junction when one is taken.
  Vector p;
  Vector t;  // back reference
  int16_t sense;
  double bestAngle;
  Best best;
  int result = 0;
  // Position along L of the nearest T-junction so far, in the units of last.extent; it starts at
  // the full extent.
  double cut;  // CutPosition
  // On a line of length 10 a T-junction at 4 sets cut to 4 and makes this true; with cut still at
  // 10 it is false.
  bool teeFound() const { return cut + kTol < last.extent; }
  Last last;
};

// Gives a point behind the travel at the given place: a line's start, or a step along the tangent
// against the bend. On a counter-clockwise arc about (0,0) at (1,0) the travel goes up, and the
// answer is (1,-1).
Vector backReference(const Last& l, const Vector& at) {
  if (l.line) return l.s;
  Vector v = sub(at, l.m);
  return add(at, l.bend == 1.0 ? Vector{v.y, -v.x} : Vector{-v.y, v.x});
}

// Straight on measures pi. Arriving along +x, a departure towards -y measures pi/2 and one towards
// +y measures 3pi/2, so sense 1, which prefers small angles, takes the rightmost way.
double turnAngle(const Step& st, const Vector& f) { return angle3(st.p, st.t, f); }

// The tie rule of a candidate (bend b, radius rc) against a best.
bool tieRule(double b, double rc, const Best& best, int16_t s) {
  // At equal angles the curve that bends against the sense wins. If both bend against it the
  // smaller radius wins, if both bend with it the larger. For sense 1, an arc of bend -1 and
  // radius 5 beats a line, and the line beats an arc of bend 1.
  bool candS = b == s, bestS = best.bend == s;
  if (!candS && bestS) return true;
  if (candS && !bestS) return false;
  if (!candS && !bestS) return rc < best.radius;
  return rc > best.radius;
}

// The common comparison; theta is set to the best angle on a tie.
bool compare(double* theta, double b, double rc, const Step& st) {
  // The tie test needs an earlier best, which a bend of 0 rules out. Setting theta to the best
  // angle keeps tiny differences from adding up over several ties.
  if (st.best.bend != 0.0 && std::fabs(*theta - st.bestAngle) < kTol) {
    *theta = st.bestAngle;
    return tieRule(b, rc, st.best, st.sense);
  }
  if (st.sense == 1) return *theta < st.bestAngle;
  if (st.sense == -1) return *theta > st.bestAngle;
  return false;
}

bool accepted(double* theta, double b, double rc, const Step& st) {
  if (st.result > 0) return true;  // an entity to push whole was found: no rating
  return compare(theta, b, rc, st);
}

// An angle near 0 or a full turn means the candidate leaves back along L's tangent, where rounding
// could give either value. The curvature settles which side of L it lies on: after a line, a
// counter-clockwise candidate lies just past 0 and a clockwise one just before a full turn. With
// opposite bends on the same side the radii decide, and equal radii get the value that loses for
// the sense. Other angles are left alone.
void OtlinTangentTurn(double* theta, int16_t s, int16_t lastBend, int16_t candBend, double rc, double rl) {
  if (!nearZeroTurn(*theta)) return;
  if (lastBend == 0) {
    *theta = candBend == 1 ? 0.0 : kTwoPi;
  } else if (lastBend == candBend) {
    *theta = lastBend == 1 ? 0.0 : kTwoPi;
  } else if (std::fabs(rc - rl) < kTol) {
    *theta = s == 1 ? kTwoPi : 0.0;
  } else if (rc < rl) {
    *theta = lastBend == 1 ? kTwoPi : 0.0;
  } else {
    *theta = lastBend == 1 ? 0.0 : kTwoPi;
  }
}

// A rated junction: the turn angle, the candidate as it leaves P and the best it sets.
struct Rating {
  double theta;
  Candidate cand;
  Best best;
};

bool OtlinJunctionLine(const Step& st, const Candidate& c, Rating* out) {
  Vector a = c.start, b = c.end, foot;
  if (dist(a, b) < kTol) return false;  // a line of no length leaves in no direction
  // This measures against the endless line; a P beyond the ends is refused further down.
  if (tvsVclcPerLin(&a, &b, &st.p, &foot) >= kTol) return false;
  int16_t s = st.sense;
  double theta;
  Vector f;
  if (dist(a, st.p) < kTol || dist(b, st.p) < kTol) {
    f = dist(a, st.p) < kTol ? b : a;
    theta = turnAngle(st, f);
    if (nearZeroTurn(theta)) {
      // Running straight back over a straight L would retrace it. Against an arc the line only
      // touches L, and L's bend tells on which side it lies.
      if (st.last.line) return false;
      theta = st.last.bend == 1.0 ? 0.0 : kTwoPi;
    }
  } else {
    // P must lie between the ends; a product near zero or positive puts it at or beyond one.
    if (dot(sub(a, st.p), sub(b, st.p)) > -kTol) return false;
    auto fix = [&](double x) {
      if (!nearZeroTurn(x)) return x;
      // The half that runs back over a straight L gets the losing angle, a full turn for sense 1
      // and 0 for sense -1, so the half going on is chosen. For sense 1 with angles 2pi and pi, pi
      // wins.
      bool zero = st.last.line ? s == -1 : st.last.bend == 1.0;
      return zero ? 0.0 : kTwoPi;
    };
    double ta = fix(turnAngle(st, a)), tb = fix(turnAngle(st, b));
    bool takeB = s == 1 ? tb <= ta : tb > ta;
    theta = takeB ? tb : ta;
    f = takeB ? b : a;
  }
  if (!accepted(&theta, -s, kNoRadius, st)) return false;
  out->theta = theta;
  out->cand = Candidate{st.p, f, 0.0, 0.0, {}};
  out->best = Best{static_cast<double>(-s), kNoRadius};
  return true;
}

// The interior choice of a circular candidate through P: the clockwise
// departure's angle tx, the counter-clockwise one's ty; answers the bend
// taken (+1 counter-clockwise) and its angle.
double interiorChoice(const Step& st, const Vector& m, double r, bool circle, double* theta) {
  // The two departures from a point inside a curve lie half a turn apart, so one measured tangent
  // gives both angles.
  int16_t s = st.sense;
  Vector v = sub(st.p, m);
  double tx = turnAngle(st, add(st.p, quarter(v, -1)));
  if (circle ? std::fabs(tx) < kTol : nearZeroTurn(tx)) tx = kTwoPi;
  double ty = tx < kPi ? tx + kPi : tx - kPi;
  bool xIsCw = true, straight = false;
  // Here clockwise goes straight on and counter-clockwise straight back. The roles are exchanged,
  // with tx now standing for the counter-clockwise way at 0, and xIsCw records it.
  if (std::fabs(tx - kPi) < kTol) {
    tx = 0.0, ty = kPi, xIsCw = false, straight = true;
  }
  // For a line that touches the curve, the sense alone fixes the bend: counter-clockwise for 1,
  // clockwise for -1. The angle is then pi if that way goes straight on, or the 0 or full turn of
  // the way back.
  if (st.last.line && nearZeroTurn(tx)) {
    if (s == 1) {
      *theta = straight ? 0.0 : kPi;
      return 1.0;
    }
    *theta = straight ? kPi : kTwoPi;
    return -1.0;
  }
  // Running back along a curve of L's own radius gets the angle that loses for the sense.
  if (!st.last.line && nearZeroTurn(tx) && std::fabs(r - st.last.radius) < kTol) tx = s == 1 ? kTwoPi : 0.0;
  bool takeX = s == 1 ? tx < ty : tx >= ty;
  *theta = takeX ? tx : ty;
  bool cw = takeX ? xIsCw : !xIsCw;
  return cw ? -1.0 : 1.0;
}

// True when the candidate lies wholly on L, so that taking it would retrace L. The candidate must
// come in counter-clockwise order.
bool OtlinArcOverlaps(const Last& l, const SubEnt& le, const Candidate& c) {
  if (dist(c.centre, l.m) >= kTol || std::fabs(c.radius - l.radius) >= kTol) return false;
  Vector ls = le.arc.start, lend = le.arc.end;
  // A candidate from L's end round to L's start is the rest of the same circle and is allowed.
  if (l.bend == 1.0) {
    if (dist(c.start, lend) < kTol && dist(c.end, ls) < kTol) return false;
  } else if (dist(c.start, ls) < kTol && dist(c.end, lend) < kTol) {
    return false;
  }
  // The middle is tested as well because both ends can lie on L while the candidate goes round the
  // other way. With L from 0 to 90 degrees and a candidate from 90 round to 0, the ends pass but
  // the middle at 225 does not.
  Vector a, b;
  ccwForm(le, &a, &b);
  Vector mid;
  sysPopinArcMiddle(&c.centre, &c.start, &c.end, &mid);
  auto inside = [&](const Vector& p) {
    return dist(p, a) < kTol || dist(p, b) < kTol || sysVclcCheckArcRad(&p, &l.m, &a, &b);
  };
  return inside(c.start) && inside(c.end) && inside(mid);
}

bool OtlinJunctionArc(const Step& st, const SubEnt& le, const Candidate& c, Rating* out) {
  Vector a = c.start, b = c.end, m = c.centre, p = st.p;
  double r = c.radius;
  if (std::fabs(dist(p, m) - r) >= kTol) return false;
  if (!(dist(p, a) < kTol || dist(p, b) < kTol || sysVclcCheckArcRad(&p, &m, &a, &b))) return false;
  if (!st.last.line && OtlinArcOverlaps(st.last, le, c)) return false;
  // At its start the arc can only be left counter-clockwise, at its end only clockwise; between
  // them both ways are open. For an arc from 0 to 90 degrees with P at 90, alpha equals the span
  // and the trace runs back towards 0.
  double alpha = angle3(m, a, p), span = angle3(m, a, b);
  double theta, bend;
  Vector v = sub(p, m);
  if (nearZeroTurn(alpha)) {
    bend = 1.0;
    theta = turnAngle(st, add(p, quarter(v, 1)));
  } else if (std::fabs(span - alpha) < kTol) {
    bend = -1.0;
    theta = turnAngle(st, add(p, quarter(v, -1)));
  } else {
    bend = interiorChoice(st, m, r, false, &theta);
  }
  OtlinTangentTurn(&theta, st.sense, st.last.bend16, static_cast<int16_t>(bend), r, st.last.radius);
  if (!accepted(&theta, bend, r, st)) return false;
  out->theta = theta;
  out->cand = Candidate{p, bend > 0 ? b : a, bend, r, m};
  out->best = Best{bend, r};
  return true;
}

bool OtlinJunctionCircle(const Step& st, const Candidate& c, Rating* out) {
  Vector m = c.centre, p = st.p;
  double r = c.radius;
  if (r < kTol || std::fabs(dist(p, m) - r) >= kTol) return false;
  double theta;
  double bend = interiorChoice(st, m, r, true, &theta);
  OtlinTangentTurn(&theta, st.sense, st.last.bend16, static_cast<int16_t>(bend), r, st.last.radius);
  out->best = Best{bend, r};  // kept even when the candidate is dropped later
  if (!accepted(&theta, bend, r, st)) return false;
  out->theta = theta;
  // A circle has no end to run to, so the candidate stops at the point opposite P. For centre
  // (0,0) and P (3,0) that is (-3,0); ownCircle can add the other half in a later step.
  out->cand = Candidate{p, {2 * m.x - p.x, 2 * m.y - p.y}, bend, r, m};
  return true;
}

// The trace going on round L's own circle.
bool ownCircle(const Step& st, const Candidate& c, const SubEnt& le, Rating* out) {
  // The best angle is drawn onto pi so that the equality tests below hold. Going on round the
  // circle counts as straight on: it beats angles past pi on the sense's losing side, and at pi
  // itself only a bend against the sense wins.
  double best = std::fabs(st.bestAngle - kPi) < 1e-10 ? kPi : st.bestAngle;
  bool ccw = st.last.bend == 1.0;
  bool ok = st.sense == 1    ? best > kPi || (best == kPi && !ccw)
            : st.sense == -1 ? best < kPi || (best == kPi && ccw)
                             : false;
  if (!ok && st.result <= 0) return false;
  out->theta = kPi;
  out->cand = Candidate{st.p, le.arc.start, st.last.bend, c.radius, c.centre};
  out->best = Best{st.last.bend, c.radius};
  return true;
}

// Assumes x already lies on the element's line or circle and tests only whether it is past the
// ends. Kinds other than line and arc count as containing x.
bool OtlinPointOffElement(const SubEnt& e, const Vector& x) {
  if (e.kind == kEntLine) return dot(sub(e.line.start, x), sub(e.line.end, x)) > kTol;
  if (e.kind == kEntArc) {
    Vector a, b;
    ccwForm(e, &a, &b);
    double span = angle3(e.arc.centre, a, b), at = angle3(e.arc.centre, a, x);
    return std::fabs(at - kTwoPi) > kTol && at > span + kTol;
  }
  return false;
}

// Writes slot count without raising the count, so the arrays need room for one more and a better
// candidate later in the same step overwrites this one.
void OtlinStoreCandidate(SubEnt* elements, uint16_t count, EntRecord** entities, EntRecord* ent, const Candidate& c,
                         CandKind kind) {
  entities[count] = ent;
  SubEnt& e = elements[count];
  std::memset(&e, 0, sizeof e);
  if (kind == CandKind::Line) {
    e.kind = kEntLine;
    e.line.start = c.start, e.line.end = c.end;
    e.flag1 = e.flag2 = 1;
  } else {
    e.kind = kEntArc;
    e.arc.centre = c.centre, e.arc.start = c.start, e.arc.end = c.end;
    e.arc.direction = c.bend, e.arc.radius = c.radius;
    e.flag1 = e.flag2 = e.flag3 = 1;
    e.flag4 = 3;
  }
}

// A T-junction of one end point X of the candidate on L: its position u,
// rated against the best; answers 1 accepted, 0 rejected (try the other
// end), -1 rejected and the candidate done.
int teeEnd(Step& st, const SubEnt& le, const Candidate& c, CandKind kind, int k, double* cut) {
  const Last& l = st.last;
  int16_t s = st.sense;
  Vector x = k == 0 ? c.start : c.end;
  double u;
  if (l.line) {
    Vector foot, e2 = le.line.end;  // the nearest T-junction so far, or L's end
    if (tvsVclcPerLin(&l.s, &e2, &x, &foot) >= kTol) return 0;
    if (dot(sub(l.s, x), sub(e2, x)) > kTol) return 0;
    u = dist(x, l.s);
    // A touch at either end of L is no T-junction.
    if (std::fabs(u - l.extent) < kTol || std::fabs(u) < kTol) return 0;
  } else {
    if (std::fabs(dist(x, l.m) - l.radius) >= kTol) return 0;
    // Measured from L's travel start in the direction of travel, so u grows along L for both
    // bends.
    u = l.bend == 1.0 ? angle3(l.m, l.s, x) : angle3(l.m, x, l.s);
    if (std::fabs(u - l.extent) < kTol || std::fabs(u) < kTol || std::fabs(u - kTwoPi) < kTol) return 0;
  }
  // A touch at L's full extent has already returned, so a tie means an earlier T-junction at the
  // same place.
  bool tie = std::fabs(u - *cut) < kTol;
  // The junction must lie past R and before the nearest one so far. With R at 2 and cut at 7, a
  // touch at 5 passes while 1 and 8 do not.
  if (!tie && !(u > l.rPos && u < *cut)) return 0;
  Vector f;
  if (kind == CandKind::Line) {
    f = k == 0 ? c.end : c.start;
  } else {
    Vector v = sub(x, c.centre);
    // Leaving from the candidate's second end travels it backwards, so the tangent turns the other
    // way.
    double turn = k == 0 ? c.bend : -c.bend;
    f = add(x, quarter(v, turn));
  }
  Vector back = l.line ? l.s : backReference(l, x);
  double a = angle3(x, back, f);
  double b = k == 0 ? 1.0 : -1.0;
  double rc = kind == CandKind::Line ? kNoRadius : c.radius;
  double bt = kind == CandKind::Line ? -s : b;
  if (kind == CandKind::Line && l.line) {
    // A line parallel to a straight L lies along it, so its other end cannot branch off either.
    if (nearZeroTurn(a) || std::fabs(a - kPi) < kTol) return -1;
  } else if (kind == CandKind::Line) {
    if (nearZeroTurn(a)) a = l.bend == 1.0 ? 0.0 : kTwoPi;
  } else if (l.line) {
    if (nearZeroTurn(a)) a = k == 0 ? 0.0 : kTwoPi;
  } else {
    OtlinTangentTurn(&a, s, l.bend16, static_cast<int16_t>(b), rc, l.radius);
  }
  if (std::fabs(a - kPi) < kTol) a = kPi;
  // Staying on L measures pi, so a branch must be at least as good for the sense. For sense 1 a
  // branch at 3pi/2 is passed by and L carries on.
  if ((s == 1 && a > kPi) || (s == -1 && a < kPi)) return 0;
  // When a branch leaves along L's own tangent, L itself is the rival in the tie rule.
  Best self = l.line ? Best{static_cast<double>(-s), kNoRadius} : Best{l.bend, l.radius};
  if (!tie) {
    if (a == kPi && !tieRule(bt, rc, self, s)) return -1;
  } else {
    if (l.line && a == kPi && !tieRule(bt, rc, self, s)) return -1;
    bool ok;
    // When an arc L ties at equal angle and both rivals bend against the sense, the new radius
    // must lie between L's and the best's. With L at 5 and the best at 20, a radius of 10 is
    // taken.
    if (!l.line && kind == CandKind::Arc && b != s && st.best.bend != 0.0 && st.best.bend != s &&
        std::fabs(a - st.bestAngle) < kTol) {
      ok = l.radius < rc && rc < st.best.radius;
    } else {
      ok = compare(&a, bt, rc, st);
    }
    if (!ok) return 0;
  }
  // A nearer junction replaces the earlier one whatever its angle; the angle decides only between
  // branches at the same place.
  if (!tie) *cut = u;
  st.bestAngle = a;
  st.best = kind == CandKind::Line ? Best{static_cast<double>(-s), kNoRadius} : Best{b, rc};
  return 1;
}

// Rates the candidate's end points as T-junctions; the end accepted (0 or 1) or -1.
int teeRating(Step& st, const SubEnt& le, const Candidate& c, CandKind kind) {
  int index = -1;
  for (int k = 0; k < 2; ++k) {
    int r = teeEnd(st, le, c, kind, k, &st.cut);
    if (r == 1) {
      index = k;
      // On an arc L the second end is tried too; since cut has already moved, it replaces the
      // first only if it lies nearer or wins the tie.
      if (st.last.line) break;
    } else if (r == -1) {
      break;
    }
  }
  return index;
}

// Walks every entity of the drawing for ends at P (L an elliptic arc).
int OtlinEllipticNext(DrawingId id, const Vector& p, EntRecord** found, uint16_t count, EntRecord** entities,
                      uint8_t elliptic) {
  // Counts matching ends instead of rating angles: 1 means a single continuation, a higher count a
  // choice the step does not make. An entity with both ends at P counts twice, and found holds the
  // last match.
  FindHndl f{};
  EntityHndl h{};
  int n = 0;
  for (int ok = tvsEnthGetFirst(id, &f, &h); ok; ok = tvsEnthGetNext(&f, &h)) {
    EntParam ep{};
    if (!tvsEnthGetParam(&h, &ep)) return 0;
    EntRecord* e = h.ent;
    if (!(e->kind == kEntLine || e->kind == kEntArc || (elliptic && e->kind == kEntEarc))) continue;
    if (!passesFilters(e) || !sysEnthSwitchJudge(&h)) continue;
    // L is itself in entities, so this also keeps the trace from turning back onto it.
    bool known = false;
    for (uint16_t i = 0; i < count; ++i) known = known || entities[i] == e;
    if (known) continue;
    Vector ends[2];
    if (e->kind == kEntLine) {
      ends[0] = ep.line.start, ends[1] = ep.line.end;
    } else if (e->kind == kEntArc) {
      ends[0] = ep.arc.start, ends[1] = ep.arc.end;
    } else {
      ends[0] = ep.earc.start, ends[1] = ep.earc.end;
    }
    for (const Vector& v : ends) {
      if (within(v, p, kTol)) {
        ++n;
        *found = e;
      }
    }
  }
  return n;
}

bool inEntities(EntRecord** entities, uint16_t count, const EntRecord* e) {
  for (uint16_t i = 0; i < count; ++i)
    if (entities[i] == e) return true;
  return false;
}

}  // namespace

int OtlinTraceCore(DrawWindowRecord* w, Vector* pio, EntRecord** found, uint16_t count, EntRecord** entities,
                   SubEnt* elements, int16_t sense, Vector r, uint8_t elliptic) {
  // Early refusals answer 0 and leave *pio alone. Past them, L is described in st.last, the
  // entities around it are rated, and st.p ends as the point to go on from.
  if (!w || !pio || !found || !entities || !elements || count == 0) return 0;
  double minX, minY, maxX, maxY;
  if (!tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY)) return 0;
  Vector p = *pio;
  if (!(p.x > minX && p.x < maxX && p.y > minY && p.y < maxY)) return 0;
  DrawingId id = tvsDbGetIdFromWnd(reinterpret_cast<HWND>(w));
  if (id == 0) return 0;
  SubEnt& le = elements[count - 1];
  EntRecord* own = entities[count - 1];
  Step st{};
  st.p = p;
  st.sense = sense;
  // The start value is the worst for the sense, so a first candidate that does not run straight
  // back wins over it.
  st.bestAngle = sense == 1 ? kTwoPi : -kTwoPi;
  st.best = Best{0.0, 0.0};
  int closing = -1;
  Vector boxA, boxB;
  Last& l = st.last;
  if (le.kind == kEntEarc) {
    st.result = OtlinEllipticNext(id, p, found, count, entities, elliptic);
  } else if (le.kind == kEntLine) {
    l.line = true;
    l.s = le.line.start;
    l.extent = dist(le.line.end, l.s);
    l.rPos = dist(r, l.s);
    l.bend = 0.0, l.radius = 0.0, l.bend16 = 0;
    boxA = {std::fmin(l.s.x, le.line.end.x), std::fmin(l.s.y, le.line.end.y)};
    boxB = {std::fmax(l.s.x, le.line.end.x), std::fmax(l.s.y, le.line.end.y)};
  } else if (le.kind == kEntArc) {
    l.line = false;
    l.m = le.arc.centre;
    l.bend = le.arc.direction;
    l.bend16 = l.bend == 1.0 ? 1 : -1;
    l.radius = le.arc.radius;
    l.s = le.arc.start;
    Vector a, b;
    ccwForm(le, &a, &b);
    l.extent = angle3(l.m, a, b);
    // R is measured in the travel direction like the T-junctions. On a clockwise arc starting at
    // 90 degrees, R at 30 has position 60. R on the start counts as 0, not as a full turn, which
    // would shut out the junctions.
    double rp = l.bend == 1.0 ? angle3(l.m, l.s, r) : angle3(l.m, r, l.s);
    l.rPos = nearZeroTurn(rp) ? 0.0 : rp;
    boxA = {l.m.x - l.radius, l.m.y - l.radius};
    boxB = {l.m.x + l.radius, l.m.y + l.radius};
  } else {
    return 0;  // a circle or an oval left last has nothing to go on from
  }
  st.cut = l.extent;
  if (le.kind != kEntEarc) {
    st.t = backReference(l, p);
    double wd = boxB.x - boxA.x, ht = boxB.y - boxA.y;
    // A level or upright line has a box with no height or width, so the other side's size is
    // borrowed before the margin is added. A line from (0,0) to (10,0) gets a box from (-2.5,-2.5)
    // to (12.5,2.5).
    if (wd < kTol) wd = ht;
    if (ht < kTol) ht = wd;
    boxA.x -= 0.25 * wd, boxB.x += 0.25 * wd, boxA.y -= 0.25 * ht, boxB.y += 0.25 * ht;
    FindHndl f{};
    EntityHndl h{};
    if (!tvsFindEntAreaMixFirst(&f, &h, id, nullptr, 0, boxA, boxB, w, 1, 0, 0)) return 0;
    do {
      EntRecord* e = h.ent;
      // A continue in this loop still runs the search call in its condition, so a skipped entity
      // leads on to the next one.
      if (!e || !isTraceKind(e->kind)) continue;
      EntParam ep{};
      if (!tvsEnthGetParam(&h, &ep)) return 0;
      if (!passesFilters(e)) continue;
      ExtBox eb{};
      if (!tvsEnthGetExtBox(&h, &eb)) continue;
      if (eb.maxX < boxA.x || eb.minX > boxB.x || eb.maxY < boxA.y || eb.minY > boxB.y) continue;
      Vector pts[3];
      tvsEnthGetEnumPoints(&h, pts, 3);
      if (e->kind == kEntEarc || e->kind == kEntOval) {
        if (e->kind != kEntEarc || !elliptic) continue;
        if (!sysEnthSwitchJudge(&h)) continue;
        if (!(within(ep.earc.start, st.p, kNear) || within(ep.earc.end, st.p, kNear))) continue;
        if (inEntities(entities, count, e) || st.teeFound()) continue;
        // Elliptic arcs are counted, not rated. The first alone gives 1; one found after a stored
        // successor, or after another elliptic arc, gives 2 and so a conflict.
        st.result = st.result == -1 ? 2 : st.result == 0 ? 1 : st.result + 1;
        *found = e;
        continue;
      }
      if (!sysEnthSwitchJudge(&h)) continue;
      Candidate c{};
      CandKind kind;
      if (e->kind == kEntLine) {
        kind = CandKind::Line;
        c = Candidate{ep.line.start, ep.line.end, 0.0, 0.0, {}};
      } else if (e->kind == kEntArc) {
        kind = CandKind::Arc;
        c = Candidate{ep.arc.start, ep.arc.end, 1.0, ep.arc.radius, ep.arc.centre};
        // Arcs enter the rating counter-clockwise, which the span and overlap tests rely on.
        if (ep.arc.direction != 1) std::swap(c.start, c.end);
      } else {
        kind = CandKind::Circle;
        Vector q0{ep.circ.centre.x + ep.circ.radius, ep.circ.centre.y};
        c = Candidate{q0, q0, 1.0, ep.circ.radius, ep.circ.centre};
      }
      bool isOwn = e == own;
      // L is no successor of itself. A circle is exempt because L may be just one half of it.
      if (isOwn && kind != CandKind::Circle && !st.teeFound()) continue;
      // Once a T-junction is found L ends before P, so junctions at P no longer matter.
      if (!st.teeFound()) {
        Rating rt{};
        bool ok = false;
        bool ownRound = isOwn && kind == CandKind::Circle;
        if (kind == CandKind::Line) {
          ok = OtlinJunctionLine(st, c, &rt);
        } else if (kind == CandKind::Arc) {
          ok = OtlinJunctionArc(st, le, c, &rt);
        } else if (ownRound) {
          ok = !l.line && ownCircle(st, c, le, &rt);
        } else {
          ok = OtlinJunctionCircle(st, c, &rt);
        }
        if (ok) {
          // L already lies on its own circle, so comparing with the last element would match at
          // once.
          uint16_t lookTo = ownRound ? static_cast<uint16_t>(count - 1) : count;
          bool dropped = false, closed = false;
          for (uint16_t i = 0; i < lookTo; ++i) {
            if (entities[i] != e) continue;
            const SubEnt& ei = elements[i];
            if (kind == CandKind::Circle && ei.kind == kEntCirc) {
              dropped = true;
              break;
            }
            Vector es, ee;
            // An earlier piece of this arc or circle ended here with the opposite bend, so the
            // candidate would run back over it.
            if (kind != CandKind::Line && OtlinElementEnds(ei, &es, &ee) && rt.cand.bend != bendOf(ei) &&
                same(ee, rt.cand.start)) {
              dropped = true;
              break;
            }
            if (!OtlinPointOffElement(ei, st.p)) {
              closed = true;
              break;
            }
          }
          if (dropped) {
            if (kind == CandKind::Circle && !ownRound) st.best = rt.best;
            c = rt.cand;
          } else if (closed) {
            // P lies on a piece already traced, so the outline closes and a successor stored
            // before is given up. The angle is kept, so a better candidate later in the search can
            // still reopen the step.
            st.result = 0;
            if (!ownRound) {
              st.bestAngle = rt.theta;
              st.best = rt.best;
            }
            c = rt.cand;
          } else {
            OtlinStoreCandidate(elements, count, entities, e, rt.cand, kind == CandKind::Line ? CandKind::Line
                                                                                              : CandKind::Arc);
            // A successor found after an entity to push whole makes a conflict.
            st.result = st.result <= 0 ? -1 : 2;
            *found = e;
            st.bestAngle = rt.theta;
            st.best = rt.best;
            c = rt.cand;
          }
        }
      }
      if (kind == CandKind::Circle) continue;
      int k = teeRating(st, le, c, kind);
      if (k < 0) continue;
      Vector x = k == 0 ? c.start : c.end;
      // The piece is turned round if needed so that it starts at x.
      Candidate turned = c;
      if (k == 1) {
        std::swap(turned.start, turned.end);
        turned.bend = -turned.bend;
      }
      bool dropped = false, closed = false;
      for (uint16_t i = 0; i < count; ++i) {
        if (entities[i] != e) continue;
        const SubEnt& ei = elements[i];
        Vector es, ee;
        if (!l.line && kind == CandKind::Arc && OtlinElementEnds(ei, &es, &ee) && turned.bend != bendOf(ei) &&
            same(turned.start, ee)) {
          dropped = true;
          break;
        }
        if (!OtlinPointOffElement(ei, x)) {
          closed = true;
          closing = i;
          break;
        }
      }
      if (dropped) continue;
      if (closed) {
        st.result = 0;
        // L is not cut yet, because a nearer T-junction may still follow; the cut for a closed
        // outline comes after the search.
        st.p = x;
        continue;
      }
      st.p = x;
      // L is shortened to the junction and the branch becomes the next element. The result is set
      // to -1 outright, since findings at the old P, conflicts included, no longer apply.
      setEnd(le, x);
      OtlinStoreCandidate(elements, count, entities, e, turned, kind);
      st.result = -1;
      *found = e;
    } while (tvsFindEntNext(&f, &h));
  }
  sysDbDrawLastPnt(0);
  sysDbSetLastPoint(id, &st.p);
  sysDbDrawLastPnt(1);
  // The outline closed at a T-junction, so L is cut there now unless it already ends at that
  // point.
  if (st.result == 0 && closing >= 0) {
    Vector s, t;
    if (OtlinElementEnds(le, &s, &t) && (std::fabs(t.x - st.p.x) > kTol || std::fabs(t.y - st.p.y) > kTol))
      setEnd(le, st.p);
  }
  *pio = st.p;
  return st.result;
}

}  // namespace rkoutline
