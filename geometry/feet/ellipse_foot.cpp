// The perpendicular foot of a point on an ellipse: symmetric positions take
// closed forms, the general position finds every point where the line from
// the point meets the ellipse square, and a reference point chooses the
// foot among these candidates.
#include <cmath>

#include "RkEnti32/feet.h"
#include "RkEnti32/vector.h"
#include "figure/figure_ops.h"
#include "figure/turn_scan.h"

namespace {

using rkgeo::dist;
using rkgeo::sub;

// A coordinate of the point counts as on an axis below this size.
constexpr double kOnAxisTol = 0.0001;
// The point lies on the ellipse when its ellipse equation is this near 1.
constexpr double kOnEllipseTol = 1e-5;
constexpr int kFootScan = 360;        // parameter steps of the search for feet

struct Candidates {
  Vector pts[4];
  int n = 0;
  void add(const Vector& p) {
    if (n < 4) pts[n++] = p;
  }
};

// The foot of a normal from (u, v) whose x is known.
double normalY(double x, double u, double v, double a, double b) {
  return x * v * b * b / ((b * b - a * a) * x + u * a * a);
}

// The candidate nearest to r (mode 0) or farthest from it (mode 1); a later
// candidate replaces only when strictly nearer (farther).
Vector pickByRef(const Candidates& c, const Vector& r, uint16_t mode) {
  int best = 0;
  double bestDist = dist(c.pts[0], r);
  for (int i = 1; i < c.n; ++i) {
    double d = dist(c.pts[i], r);
    if (mode == 1 ? d > bestDist : d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return c.pts[best];
}

// p at the centre: the axis end nearest to r.
void centreCandidates(double a, double b, const Vector& r, Candidates* c) {
  Candidates ends;
  ends.add({a, 0});
  ends.add({-a, 0});
  ends.add({0, b});
  ends.add({0, -b});
  c->add(pickByRef(ends, r, 0));
}

// p on the b axis: the axis end on r's side and, inside the evolute, the
// two symmetric feet, of which the one on r's side.
void bAxisCandidates(double a, double b, double v, const double coef[5], const Vector& r, Candidates* c) {
  c->add({0, r.y > 0 ? b : -b});
  if (coef[2] >= 0) return;
  double x = std::sqrt(-coef[2] / coef[0]);
  if (r.x <= 0) x = -x;
  c->add({x, std::fabs(x) < kOnAxisTol ? b : normalY(x, 0.0, v, a, b)});
}

// p on the a axis: the axis end on r's side and the off-axis foot.
void aAxisCandidates(double a, double b, double u, double k, const Vector& r, Candidates* c) {
  c->add({r.x > 0 ? a : -a, 0});
  double x1 = -u / k;
  double h = 1.0 - x1 * x1 / (a * a);
  if (h > 0) c->add({x1, (r.y <= 0 ? -b : b) * std::sqrt(h)});
}

// The general position: every foot, where the normal condition changes sign
// around the ellipse. (The x of a foot is a root of a quartic, but the y
// recovered from it is lost to rounding near the a axis, where two roots
// almost meet; the parameter keeps both coordinates exact.)
void generalFeet(double a, double b, double u, double v, Candidates* c) {
  // Zero where the line from (u, v) meets the ellipse square at (a cos t, b sin t).
  auto normalCondition = [&](double cosT, double sinT) {
    return (a * a - b * b) * sinT * cosT - a * u * sinT + b * v * cosT;
  };
  double roots[4];
  int n = rkgeo::signChangesAroundTurn(normalCondition, kFootScan, roots, 4);
  for (int i = 0; i < n; ++i) c->add({a * std::cos(roots[i]), b * std::sin(roots[i])});
}

// The circle case: the foot on the ray from the centre through p.
double circleFoot(const EarcParam& g, const Vector& from, const Vector& p, Vector* foot, uint16_t mode) {
  Vector d = sub(p, g.centre);
  double len = rkvec::length(d);
  double a = g.longRadius;
  if (std::fabs(len) < kRkZeroTol) {
    *foot = from;
    return 0.0;
  }
  double k = (mode == 1 ? -a : a) / len;
  *foot = rkgeo::add(g.centre, rkgeo::mul(k, d));
  return mode == 1 ? len + a : std::fabs(len - a);
}

}  // namespace

RK_API double tvsVclcPerElps(const EarcParam* earc, const Vector* p, const Vector* ref, Vector* foot,
                             uint16_t mode) {
  if (!earc || !p || !ref || !foot) return 0.0;
  const EarcParam& g = *earc;
  double a = g.longRadius, b = g.shortRadius;
  if (!rkgeo::usableRadius(a) || !rkgeo::usableRadius(b)) return 0.0;
  Vector from, to;
  rkgeo::ccwEnds(g, &from, &to);
  if (std::fabs(a - b) < kRkGeomTol) return circleFoot(g, from, *p, foot, mode);

  double sinA = std::sin(g.axisAngle), cosA = std::cos(g.axisAngle);
  Vector q, r;
  sysVclcEarcAxisRot(p, &q, &g.centre, sinA, cosA);
  sysVclcEarcAxisRot(ref, &r, &g.centre, sinA, cosA);
  double s = (q.x / a) * (q.x / a) + (q.y / b) * (q.y / b);
  if (std::fabs(s - 1.0) < kOnEllipseTol) {
    *foot = mode == 1 ? Vector{2 * g.centre.x - p->x, 2 * g.centre.y - p->y} : *p;
    return 0.0;
  }

  double k = b * b / (a * a) - 1.0, u = q.x, v = q.y;
  double bmA = b * b - a * a;
  double coef[5] = {k * k, 2 * k * u, (u * u * a * a + v * v * b * b - bmA * bmA) / (a * a), -2 * bmA * u,
                    -u * u * a * a};
  Candidates c;
  bool onB = std::fabs(u) < kOnAxisTol, onA = std::fabs(v) < kOnAxisTol;
  if (onB && onA) {
    centreCandidates(a, b, r, &c);
  } else if (onB) {
    bAxisCandidates(a, b, v, coef, r, &c);
  } else if (onA) {
    aAxisCandidates(a, b, u, k, r, &c);
  } else {
    generalFeet(a, b, u, v, &c);
  }
  if (c.n == 0) {  // no foot found: the point moved radially onto the curve
    *foot = *p;
    sysVclcMoveElpsPnt(foot, &g.centre, a, b, g.axisAngle);
    if (mode == 1) *foot = {2 * g.centre.x - foot->x, 2 * g.centre.y - foot->y};
    return 0.0;
  }
  Vector kept = pickByRef(c, r, mode);
  sysVclcEarcAxisOrg(&kept, foot, &g.centre, sinA, cosA);
  return dist(q, kept);
}
