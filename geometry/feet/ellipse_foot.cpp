// The perpendicular foot of a point on an ellipse: symmetric positions take
// closed forms, the general position finds every point where the line from
// the point meets the ellipse square, and a reference point chooses the
// foot among these candidates.
#include <cmath>

#include "RkEnti32/feet.h"
#include "RkEnti32/vector.h"
#include "figure/figure_ops.h"

namespace {

using rkgeo::dist;
using rkgeo::sub;

// A coordinate of the point counts as on an axis below this size.
constexpr double kOnAxisTol = 0.0001;
// The point lies on the ellipse when its ellipse equation is this near 1.
constexpr double kOnEllipseTol = 1e-5;
constexpr int kFootScan = 360;        // parameter steps of the search for feet
constexpr int kFootRefinements = 64;  // refinements of a foot's bracket at most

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

// The normal condition at the point of parameter t, (a cos t, b sin t):
// zero where the line from (u, v) meets the ellipse square.
struct NormalCondition {
  double a, b, u, v;
  double at(double c, double s) const { return (a * a - b * b) * s * c - a * u * s + b * v * c; }
  double at(double t) const { return at(std::cos(t), std::sin(t)); }
  double slope(double t) const {
    double c = std::cos(t), s = std::sin(t);
    return (a * a - b * b) * (c * c - s * s) - a * u * c - b * v * s;
  }
};

// The root within [lo, hi] where f changes sign: Newton steps that stay in
// the bracket, halving otherwise.
double refineFoot(const NormalCondition& f, double lo, double hi, double fLo) {
  double t = lo + (hi - lo) / 2;
  for (int i = 0; i < kFootRefinements; ++i) {
    double ft = f.at(t);
    if (ft == 0.0) return t;
    if ((ft < 0) == (fLo < 0)) {
      lo = t;
      fLo = ft;
    } else {
      hi = t;
    }
    double d = f.slope(t), next = d != 0.0 ? t - ft / d : lo;
    if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;
    if (std::fabs(next - t) <= kRkTwoPi * 1e-16) return next;
    t = next;
  }
  return t;
}

// The general position: every foot where the normal condition changes sign
// around the ellipse. (The x of a foot is a root of a quartic, but the y
// recovered from it is lost to rounding near the a axis, where two roots
// almost meet; the parameter keeps both coordinates exact.)
void generalFeet(double a, double b, double u, double v, Candidates* c) {
  NormalCondition f{a, b, u, v};
  double step = kRkTwoPi / kFootScan, turnC = std::cos(step), turnS = std::sin(step);
  double cosT = 1.0, sinT = 0.0, t0 = 0.0, f0 = f.at(cosT, sinT);
  for (int i = 1; i <= kFootScan && c->n < 4; ++i) {
    double nextC = cosT * turnC - sinT * turnS;
    sinT = sinT * turnC + cosT * turnS;
    cosT = nextC;
    double t1 = i * step, f1 = i == kFootScan ? f.at(1.0, 0.0) : f.at(cosT, sinT);
    if (f0 == 0.0 || (f1 != 0.0 && (f0 < 0) != (f1 < 0))) {
      double t = f0 == 0.0 ? t0 : refineFoot(f, t0, t1, f0);
      c->add({a * std::cos(t), b * std::sin(t)});
    }
    t0 = t1;
    f0 = f1;
  }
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
