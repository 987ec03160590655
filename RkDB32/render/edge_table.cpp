// Edge tables from a drawing's own boundary chains: each sub-entity node
// (line, circle, arc, ellipse, elliptic arc) becomes one record in a frame
// turned about a centre. A record whose geometry is not a number keeps only
// its kind, so that no scan over the table can stall on it.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "RkDB32/edge_table.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"

namespace {

constexpr double kZero = 1e-6;

// Holds the sine and cosine once for the whole table, so each point of each record is turned by
// exactly the same values. Radii need no turning and are copied as they are.
struct Turn {
  Vector centre;
  double s;
  double c;
  Vector operator()(const Vector& p) const {
    Vector out;
    sysVclcEarcAxisRot(&p, &out, &centre, s, c);
    return out;
  }
};

const PointNode* pointAt(const SubEntNode* n, int k) {
  if (k >= n->pointCount) return nullptr;
  const PointNode* p = n->points;
  for (int i = 0; p && i < k; ++i) p = p->next;
  return p;
}

const RealNode* realAt(const SubEntNode* n, int k) {
  if (k >= n->realCount) return nullptr;
  const RealNode* r = n->reals;
  for (int i = 0; r && i < k; ++i) r = r->next;
  return r;
}

bool points(const SubEntNode* n, int count, Vector* out) {
  for (int k = 0; k < count; ++k) {
    const PointNode* p = pointAt(n, k);
    if (!p) return false;
    out[k] = {p->x, p->y};
  }
  return true;
}

bool reals(const SubEntNode* n, int count, double* out) {
  for (int k = 0; k < count; ++k) {
    const RealNode* r = realAt(n, k);
    if (!r) return false;
    out[k] = r->value;
  }
  return true;
}

bool counterClockwise(const SubEntNode* n, bool* ccw) {
  // Only the low byte of the first integer counts: 0x0201 gives 1 and is counter-clockwise, 0x0102
  // gives 2 and is not.
  if (n->intCount < 1 || !n->ints) return false;
  *ccw = (n->ints->value & 0xFF) == 1;
  return true;
}

double snap(double v) { return std::fabs(v) < kZero ? 0.0 : v; }

void finish(SubYdat* r) {
  for (Vector* v : {&r->p1, &r->p2, &r->centre}) {
    v->x = snap(v->x);
    v->y = snap(v->y);
  }
  // The angle is left out of the snapping, but it does take part in the finite test below.
  for (double* d : {&r->r1, &r->r2, &r->yMax, &r->yMin}) *d = snap(*d);
  const double all[] = {r->p1.x, r->p1.y, r->p2.x, r->p2.y, r->centre.x, r->centre.y,
                        r->r1,   r->r2,   r->angle, r->yMax, r->yMin};
  for (double d : all) {
    // One NaN or infinity clears the whole record except its kind. The record keeps its place, so
    // entry i still belongs to node i.
    if (!std::isfinite(d)) {
      uint8_t kind = r->kind;
      std::memset(r, 0, sizeof *r);
      r->kind = kind;
      return;
    }
  }
}

bool line(const SubEntNode* n, const Turn& t, SubYdat* r) {
  Vector p[2];
  if (!points(n, 2, p)) return false;
  r->p1 = t(p[0]);
  r->p2 = t(p[1]);
  // fmax and fmin ignore a single NaN, so the extents alone could look valid; finish still catches
  // it because it tests the end points too.
  r->yMax = std::fmax(r->p1.y, r->p2.y);
  r->yMin = std::fmin(r->p1.y, r->p2.y);
  return true;
}

bool circle(const SubEntNode* n, const Turn& t, SubYdat* r) {
  Vector c;
  double radius;
  if (!points(n, 1, &c) || !reals(n, 1, &radius)) return false;
  r->centre = t(c);
  // The reference point is taken at angle 0 before the turn: centre (5, 2) with radius 3 gives (8,
  // 2), which is then turned. p2 stays zero from the clearing in record.
  r->p1 = t(Vector{c.x + radius, c.y});
  r->r1 = r->r2 = radius;
  r->yMax = r->centre.y + radius;
  r->yMin = r->centre.y - radius;
  return true;
}

bool arc(const SubEntNode* n, const Turn& t, SubYdat* r) {
  Vector p[3];
  double radius;
  bool ccw;
  if (!points(n, 3, p) || !reals(n, 1, &radius) || !counterClockwise(n, &ccw)) return false;
  r->centre = t(p[0]);
  // The ends are swapped unless the arc is counter-clockwise, so the table holds one sense only
  // and needs no direction field: a clockwise arc from A to B is stored as p1 = B, p2 = A.
  r->p1 = t(ccw ? p[1] : p[2]);
  r->p2 = t(ccw ? p[2] : p[1]);
  r->r1 = r->r2 = radius;
  // Works on the record itself, so the centre, ends and radii must be filled in before this call.
  sysPopinGetSubYDat(r, 0.0);
  return true;
}

bool ellipse(const SubEntNode* n, const Turn& t, double angle, SubYdat* r) {
  Vector c;
  double v[3];
  if (!points(n, 1, &c) || !reals(n, 3, v)) return false;
  r->centre = t(c);
  r->p1 = t(Vector{c.x + v[0] * std::cos(v[2]), c.y + v[0] * std::sin(v[2])});
  r->p2 = t(Vector{c.x + v[1] * std::sin(v[2]), c.y + v[1] * std::cos(v[2])});
  r->r1 = v[0];
  r->r2 = v[1];
  // This is the ellipse's own rotation as stored in the node; the turn of the table is passed
  // separately in the next call.
  r->angle = v[2];
  sysPopinGetSubYDat(r, angle);
  return true;
}

bool ellipticArc(const SubEntNode* n, const Turn& t, double angle, SubYdat* r) {
  Vector p[3];
  double v[3];
  bool ccw;
  if (!points(n, 3, p) || !reals(n, 3, v) || !counterClockwise(n, &ccw)) return false;
  r->centre = t(p[0]);
  r->p1 = t(ccw ? p[1] : p[2]);
  r->p2 = t(ccw ? p[2] : p[1]);
  r->r1 = v[0];
  r->r2 = v[1];
  r->angle = v[2];
  sysPopinGetSubYDat(r, angle);
  return true;
}

bool record(const SubEntNode* n, const Turn& t, double angle, SubYdat* r) {
  // Clearing first leaves zero in the fields a kind does not set, which also lets them pass the
  // finite test in finish.
  std::memset(r, 0, sizeof *r);
  r->kind = n->kind;
  switch (n->kind) {
    case kEntLine: return line(n, t, r);
    case kEntCirc: return circle(n, t, r);
    case kEntArc: return arc(n, t, r);
    case kEntOval: return ellipse(n, t, angle, r);
    case kEntEarc: return ellipticArc(n, t, angle, r);
    default: return false;
  }
}

}  // namespace

RK_API int sysDbSetTeTable(const SubEntNode* first, uint16_t count, const Vector* centre, double angle,
                           SubYdat* out) {
  // An empty table needs no output buffer: with count 0 and a centre given, the loop is skipped
  // and the result is 1.
  if (!centre || (count && !out)) return 0;
  Turn t{*centre, std::sin(angle), std::cos(angle)};
  const SubEntNode* n = first;
  for (uint16_t i = 0; i < count; ++i, n = n->next) {
    // A chain shorter than count, an unlisted kind or a missing value fails the whole call.
    // Records before i are already written by then, so out is complete only when the result is 1.
    if (!n || !record(n, t, angle, &out[i])) return 0;
    finish(&out[i]);
  }
  return 1;
}
