// Construction of the eight-arc figure of an ellipse, the arc that covers a
// polar angle, and the chain of arcs between two cuts.
#include "approx/eight_arcs.h"

#include <cmath>

#include "RkEnti32/cross.h"

namespace rkgeo {

namespace {

// Curvature centres closer than this leave no room for the blend arcs.
constexpr double kNearlyCircularTol = 1e-3;

// The blend centre from the circles about c1 (radius rho1) and c2 (rho2),
// the crossing nearer the origin (the first on a tie).
bool ownCrossing(const Vector& c1, double rho1, const Vector& c2, double rho2, Vector* out) {
  Vector d = sub(c2, c1);
  double dd = dot(d, d);
  if (dd < kRkGeomTol) return false;
  double diff = rho2 * rho2 - rho1 * rho1;
  double delta = 2 * (rho1 * rho1 + rho2 * rho2) * dd - dd * dd - diff * diff;
  if (!(delta >= -kRkGeomTol)) return false;
  Vector m = add(c1, mul(0.5 - diff / (2 * dd), d));
  if (delta < kRkGeomTol) {
    *out = m;
    return true;
  }
  Vector k = mul(std::sqrt(delta) / (2 * dd), Vector{d.y, -d.x});
  Vector p1 = add(m, k), p2 = sub(m, k);
  *out = rkvec::length(p2) < rkvec::length(p1) ? p2 : p1;
  return true;
}

// The same through the kernel's circle crossing: of two, the one strictly
// nearer the origin, else the first.
bool kernelCrossing(const Vector& c1, double rho1, const Vector& c2, double rho2, Vector* out) {
  Vector pts[2];
  uint16_t n = sysVclcCross2Cir(&c1, rho1, &c2, rho2, pts);
  if (n == 0) return false;
  *out = n == 2 && rkvec::length(pts[1]) < rkvec::length(pts[0]) ? pts[1] : pts[0];
  return true;
}

// Direction angle of a vector by the rules' convention.
double directionOf(const Vector& v, const FigureRules& rules) {
  return rules.kernelCross ? sysVclcCalcAtan(&v) : std::atan2(v.y, v.x);
}

// p turned about centre by angle.
Vector turnAbout(const Vector& p, const Vector& centre, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  Vector d = sub(p, centre);
  return add(centre, {d.x * c - d.y * s, d.x * s + d.y * c});
}

FigureArc arcOf(const Vector& start, const Vector& end, const Vector& centre, double from, double to,
                     double radius) {
  return {start, end, centre, from, to, radius};
}

}  // namespace

BuildResult buildEightArcs(double a, double b, const FigureRules& rules, EightArcFigure* out) {
  double r1 = b * b / a, r2 = a * a / b, r3 = std::sqrt(a * b);
  Vector c1{a - r1, 0.0}, c2{0.0, b - r2};
  if (dist(c1, c2) < kNearlyCircularTol) return BuildResult::kNearlyCircular;
  Vector j;
  bool found = rules.kernelCross ? kernelCrossing(c1, r3 - r1, c2, r2 - r3, &j)
                                 : ownCrossing(c1, r3 - r1, c2, r2 - r3, &j);
  if (!found) return BuildResult::kFailed;
  double phi1 = directionOf(sub(c1, j), rules);
  Vector t1 = turnAbout({a, 0.0}, c1, phi1);
  Vector t2 = turnAbout(t1, j, directionOf(sub(j, c2), rules) - phi1);
  double beta1 = directionOf(t1, rules), beta2 = directionOf(t2, rules);
  double pi = rules.pi, twoPi = rules.twoPi;
  Vector jx{-j.x, j.y}, jxy{-j.x, -j.y}, jy{j.x, -j.y};
  FigureArc* p = out->arc;
  p[0] = arcOf({t1.x, -t1.y}, t1, c1, twoPi - beta1, beta1, r1);
  p[1] = arcOf(t1, t2, j, beta1, beta2, r3);
  p[2] = arcOf(t2, {-t2.x, t2.y}, c2, beta2, pi - beta2, r2);
  p[3] = arcOf({-t2.x, t2.y}, {-t1.x, t1.y}, jx, pi - beta2, pi - beta1, r3);
  p[4] = arcOf({-t1.x, t1.y}, {-t1.x, -t1.y}, {-c1.x, 0.0}, pi - beta1, pi + beta1, r1);
  p[5] = arcOf({-t1.x, -t1.y}, {-t2.x, -t2.y}, jxy, pi + beta1, pi + beta2, r3);
  p[6] = arcOf({-t2.x, -t2.y}, {t2.x, -t2.y}, {0.0, -c2.y}, pi + beta2, twoPi - beta2, r2);
  p[7] = arcOf({t2.x, -t2.y}, {t1.x, -t1.y}, jy, twoPi - beta2, twoPi - beta1, r3);
  return BuildResult::kBuilt;
}

double wrapAngle(double alpha, double twoPi) {
  if (!std::isfinite(alpha)) return alpha;
  if (std::fabs(alpha) > 4 * twoPi) alpha = std::fmod(alpha, twoPi);
  while (alpha > twoPi) alpha -= twoPi;
  while (alpha < 0) alpha += twoPi;
  return alpha;
}

int locateArc(const EightArcFigure& fig, double alpha) {
  const FigureArc& p0 = fig.arc[0];
  if (alpha >= p0.from || alpha < p0.to) return 0;
  for (int i = 1; i < kFigureArcs; ++i) {
    if (fig.arc[i].from <= alpha && alpha < fig.arc[i].to) return i;
  }
  return -1;
}

int chainArcs(const EightArcFigure& fig, int s, int e, const Vector& S, const Vector& E, bool oneArc,
              FigureArc* out) {
  const FigureArc* p = fig.arc;
  if (oneArc) {
    out[0] = p[s];
    out[0].start = S;
    out[0].end = E;
    return 1;
  }
  int n = 0;
  out[n] = p[s];
  out[n++].start = S;
  for (int k = (s + 1) % kFigureArcs; k != e; k = (k + 1) % kFigureArcs) out[n++] = p[k];
  out[n] = p[e];
  out[n++].end = E;
  return n;
}

}  // namespace rkgeo
