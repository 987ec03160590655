// Extent boxes of the curve primitives (line, circle, arc, ellipse and
// elliptic arc, the last from the tangent points of the full ellipse's box
// or, when a cut fails, by sampling), and the box exports: the cached box
// of a stored entity, the box of a flat record, the primitive boxes.
#include "DB/extbox.h"

#include <cmath>

#include "RkDB32/extbox.h"
#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"

namespace rkdb {

namespace {

constexpr double kOnAxisTol = 1e-6;
constexpr double kSweepTol = 1e-12;
constexpr double kSampleStep = 0.1;    // radians between samples of an elliptic arc
constexpr double kSameAngleTol = 1e-200;
constexpr double kMaxSampleTurns = 2.0;  // a sampled sweep never exceeds two turns

// Direction of p seen from c, snapped onto an axis when p lies within the
// tolerance of the horizontal or vertical line through c.
double snappedAngle(const Vector& c, const Vector& p) {
  if (std::fabs(p.y - c.y) < kOnAxisTol) return p.x >= c.x ? 0.0 : kRkPi;
  if (std::fabs(p.x - c.x) < kOnAxisTol) return p.y >= c.y ? kRkHalfPi : kRkThreeHalfPi;
  return tvsVclcAngle2P(&c, &p);
}

double sweepBetween(double from, double to) {
  if (from > to) return to - from + kRkTwoPi;
  return to - from < kRkGeomTol ? kRkTwoPi : to - from;
}

// ---------------------------------------------------------------- elliptic arcs
// The four sides of a box as lines, each with the coordinate it fixes.
struct Side {
  LineParam line;
  bool fixesX;
  double value;
};

// Unites the points where the sides of the full ellipse's box touch the
// arc; false when a side does not cut the ellipse.
bool uniteTouchPoints(ExtBox& box, const ExtBox& full, const Vector& c, const Vector& s, double sweep, double a,
                      double b, double angle) {
  const Side sides[4] = {
      {{{full.minX, full.minY}, {full.minX, full.maxY}}, true, full.minX},
      {{{full.maxX, full.minY}, {full.maxX, full.maxY}}, true, full.maxX},
      {{{full.minX, full.minY}, {full.maxX, full.minY}}, false, full.minY},
      {{{full.minX, full.maxY}, {full.maxX, full.maxY}}, false, full.maxY},
  };
  for (const Side& side : sides) {
    Vector cuts[2];
    uint16_t n = sysVclcCrossLnOv(&side.line, &c, a, b, angle, cuts);
    if (n == 0) return false;
    for (uint16_t i = 0; i < n && i < 2; ++i) {
      Vector p = cuts[i];
      (side.fixesX ? p.x : p.y) = side.value;  // the touching point lies on its side
      if (tvsVclcAngle3P(&c, &s, &p) <= sweep) unitePoint(box, p);
    }
  }
  return true;
}

// The angle of p on the ellipse's circle of radius a (its frame scaled by a/b).
double circleAngle(const Vector& c, const Vector& p, double a, double b, double sn, double cs) {
  Vector q;
  sysVclcEarcAxisRot(&p, &q, &c, sn, cs);
  if (std::fabs(b) > kRkZeroTol) q.y *= a / b;
  double t = std::atan2(q.y, q.x);
  if (!std::isfinite(t)) return 0.0;
  return t < 0 ? t + kRkTwoPi : t;
}

// The box of an elliptic arc sampled every 0.1 radian along its circle angle.
ExtBox sampledEarcBox(const Vector& c, const Vector& s, const Vector& e, double a, double b, double angle) {
  double sn = std::sin(angle), cs = std::cos(angle);
  double t0 = circleAngle(c, s, a, b, sn, cs), t1 = circleAngle(c, e, a, b, sn, cs);
  if (t0 >= kRkTwoPi) t0 = 0.0;
  if (std::fabs(t1 - t0) <= kSameAngleTol || t1 < t0) t1 += kRkTwoPi;
  t1 = std::fmin(t1, t0 + kMaxSampleTurns * kRkTwoPi);
  ExtBox box = kRkEmptyExtBox;
  unitePoint(box, s);
  long first = static_cast<long>(std::floor(t0 / kSampleStep)) + 1;
  long last = static_cast<long>(std::floor(t1 / kSampleStep));
  for (long k = first; k <= last; ++k) {
    Vector local{a * std::cos(kSampleStep * k), b * std::sin(kSampleStep * k)}, p;
    sysVclcEarcAxisOrg(&local, &p, &c, sn, cs);
    unitePoint(box, p);
  }
  unitePoint(box, e);
  return box;
}

bool finiteConic(const Vector& c, double a, double b, double angle) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(a) && std::isfinite(b) && std::isfinite(angle);
}

}  // namespace

ExtBox circBox(const Vector& c, double r) {
  double radius = std::fabs(r);
  return {c.x - radius, c.y - radius, c.x + radius, c.y + radius};
}

namespace {

// Which of the four axis directions (0, 90, 180 and 270 degrees about c)
// the arc from s to e passes, by the angles of its ends.
void axesByAngle(const Vector& c, const Vector& s, const Vector& e, bool (&passes)[4]) {
  double start = snappedAngle(c, s);
  double sweep = sweepBetween(start, snappedAngle(c, e));
  const double axes[4] = {0.0, kRkHalfPi, kRkPi, kRkThreeHalfPi};
  for (int i = 0; i < 4; ++i) {
    double from = axes[i] - start;
    if (from < 0) from += kRkTwoPi;
    passes[i] = from <= sweep + kSweepTol;
  }
}

// Where an arc's end lies, in eighths: 2k on the axis k (an end snapped
// there, whose angle is the axis's constant), 2k + 1 well inside the
// quadrant k, at least 0.000999 from both its axes (a slope between 1e-3
// and 1e3); -1 anywhere else.
constexpr double kWellInside = 1e-3;
int eighthOf(const Vector& c, const Vector& p) {
  if (std::fabs(p.y - c.y) < kOnAxisTol) return p.x >= c.x ? 0 : 4;
  if (std::fabs(p.x - c.x) < kOnAxisTol) return p.y >= c.y ? 2 : 6;
  double dx = p.x - c.x, dy = p.y - c.y;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return -1;
  double ax = std::fabs(dx), ay = std::fabs(dy);
  if (ay < kWellInside * ax || ax < kWellInside * ay) return -1;
  return dx > 0 ? (dy > 0 ? 1 : 7) : (dy > 0 ? 3 : 5);
}

// The same answer without the angles, for an arc with an end well inside a
// quadrant and its other end on an axis or well inside another quadrant
// (false for any other arc). The angles of such ends are apart by more than
// their rounding and the sweep tolerance, so the comparisons of the angle
// rule come out as the order of the eighths: an axis is passed when it lies
// no further on from the start than the end does (an end on the axis
// itself gives an equal angle, which passes).
bool axesByEighths(const Vector& c, const Vector& s, const Vector& e, bool (&passes)[4]) {
  int from = eighthOf(c, s), to = eighthOf(c, e);
  if (from < 0 || to < 0 || from == to || (from % 2 == 0 && to % 2 == 0)) return false;
  int sweep = (to - from + 8) % 8;
  for (int i = 0; i < 4; ++i) passes[i] = (2 * i - from + 8) % 8 <= sweep;
  return true;
}

}  // namespace

ExtBox arcBox(const Vector& c, const Vector& p1, const Vector& p2, double r, uint8_t direction) {
  const Vector& s = direction ? p1 : p2;
  const Vector& e = direction ? p2 : p1;
  bool passes[4];
  if (!axesByEighths(c, s, e, passes)) axesByAngle(c, s, e, passes);
  double radius = std::fabs(r);
  ExtBox b = kRkEmptyExtBox;
  unitePoint(b, s);
  unitePoint(b, e);
  const Vector offsets[4] = {{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}};
  for (int i = 0; i < 4; ++i)
    if (passes[i]) unitePoint(b, c.x + offsets[i].x, c.y + offsets[i].y);
  return b;
}

ExtBox ovalBox(const Vector& c, double a, double b, double angle) {
  double cs = std::cos(angle), sn = std::sin(angle);
  double hx = std::sqrt(a * a * cs * cs + b * b * sn * sn);
  double hy = std::sqrt(a * a * sn * sn + b * b * cs * cs);
  return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

ExtBox earcBox(const Vector& c, const Vector& p1, const Vector& p2, double a, double b, double angle,
               uint8_t direction) {
  const Vector& s = direction ? p1 : p2;
  const Vector& e = direction ? p2 : p1;
  ExtBox full = ovalBox(c, a, b, angle);
  double sweep = tvsVclcAngle3P(&c, &s, &e);
  ExtBox box = kRkEmptyExtBox;
  unitePoint(box, s);
  unitePoint(box, e);
  if (!finiteConic(c, a, b, angle)) return box;
  if (uniteTouchPoints(box, full, c, s, sweep, a, b, angle)) return box;
  return sampledEarcBox(c, s, e, a, b, angle);
}

ExtBox pointsBox(const Vector* points, uint32_t n) {
  ExtBox b = kRkEmptyExtBox;
  for (uint32_t i = 0; i < n; ++i) unitePoint(b, points[i]);
  return b;
}

}  // namespace rkdb

// A failed measure leaves the box as it was.
RK_API int sysDbGetEntExtBox(DbCtrl* db, ExtBox* out, EntRecord* ent) {
  if (!ent) return 0;
  if (!(ent->boxValid & 1)) {
    ExtBox measured = ent->box;
    if (rkdb::entityBox(db, ent, &measured) != rkdb::BoxResult::kDone) return 0;
    ent->box = measured;
    if (ent->kind != kEntPlst) ent->boxValid |= 1;  // a parts list is measured on every request
  }
  if (out) *out = ent->box;
  return 1;
}

RK_API int sysDbGetStructExtBox(DbCtrl* db, ExtBox* out, const EntParam* param) {
  if (!param || !out) return 0;
  ExtBox b;
  if (rkdb::structBox(db, param, &b) != rkdb::BoxResult::kDone) return 0;
  *out = b;
  return 1;
}

RK_API void sysDbGetLineExtBox(ExtBox* out, const Vector* p1, const Vector* p2) {
  if (!out || !p1 || !p2) return;
  *out = kRkEmptyExtBox;
  rkdb::unitePoint(*out, *p1);
  rkdb::unitePoint(*out, *p2);
}

RK_API void sysDbGetCircExtBox(ExtBox* out, const Vector* centre, double radius) {
  if (out && centre) *out = rkdb::circBox(*centre, radius);
}

RK_API void sysDbGetArcExtBox(ExtBox* out, const Vector* centre, const Vector* p1, const Vector* p2,
                              double radius, uint8_t direction) {
  if (out && centre && p1 && p2) *out = rkdb::arcBox(*centre, *p1, *p2, radius, direction);
}

RK_API void sysDbGetOvalExtBox(ExtBox* out, const Vector* centre, double a, double b, double angle) {
  if (out && centre) *out = rkdb::ovalBox(*centre, a, b, angle);
}

RK_API void sysDbGetEarcExtBox(ExtBox* out, const Vector* centre, const Vector* p1, const Vector* p2, double a,
                               double b, double angle, uint8_t direction) {
  if (out && centre && p1 && p2) *out = rkdb::earcBox(*centre, *p1, *p2, a, b, angle, direction);
}
