// A circle against an ellipse, in the ellipse's axis frame: closed forms
// for a concentric circle and for a centre on either axis, otherwise the
// quartic in x whose quadratic factors Bairstow's method finds.
#include <cmath>

#include "solver/polynomial.h"
#include "solver/solver_ops.h"

namespace rkgeo {

namespace {

constexpr int kCircleSteps = 101;       // Bairstow passes of the circle case
constexpr double kQuarterTol = 1e-10;   // the axis case's ellipse is a circle
constexpr double kAxisEndTol = 0.0001;  // a crossing this near an axis end lies on it

// Crossings with a concentric circle.
void concentric(double r, double a, double b, SolvePoints* out) {
  if (std::fabs(r - a) < kRkGeomTol) {
    out->add({a, 0});
    out->add({-a, 0});
  } else if (std::fabs(r - b) < kRkGeomTol) {
    out->add({0, b});
    out->add({0, -b});
  } else if ((r > a && r < b) || (r > b && r < a)) {
    double x = a * std::sqrt((r * r - b * b) / (a * a - b * b));
    double y = b * std::sqrt((a * a - r * r) / (a * a - b * b));
    out->add({x, y});
    out->add({x, -y});
    out->add({-x, y});
    out->add({-x, -y});
  }
}

// The crossings for one root t of the axis case: t is the coordinate along
// the axis the centre lies on, w the other one, both signs.
void axisRoot(double t, double P, double Q, bool onYAxis, SolvePoints* out) {
  if (std::fabs(t) - Q >= kRkGeomTol) return;
  double omega = 1.0 - t * t / (Q * Q);
  if (omega < kAxisEndTol) omega = 0.0;
  double w = P * std::sqrt(omega);
  if (onYAxis) {
    out->add({w, t});
    out->add({-w, t});
  } else {
    out->add({t, w});
    out->add({t, -w});
  }
}

// Centre on an axis of the ellipse at z: A t^2 - 2 z t + L = 0.
void axisCase(double P, double Q, double z, double r, bool onYAxis, SolvePoints* out) {
  double A = 1.0 - P * P / (Q * Q), L = P * P + z * z - r * r;
  if (std::fabs(A) < kQuarterTol) {
    axisRoot(L / (2.0 * z), P, Q, onYAxis, out);
    return;
  }
  double m = z / A, d = m * m - L / A;
  if (d > kRkGeomTol) {
    axisRoot(m + std::sqrt(d), P, Q, onYAxis, out);
    axisRoot(m - std::sqrt(d), P, Q, onYAxis, out);
  } else if (d >= -kRkGeomTol) {
    axisRoot(m, P, Q, onYAxis, out);  // a double root: the circle touches there
  }
}

// The general position: the squared relation as a monic quartic in x.
void generalCase(double X, double Y, double r, double a, double b, SolvePoints* out) {
  double D = -2 * X, E = -2 * Y, K = 1.0 - b * b / (a * a), F = X * X + Y * Y - r * r + b * b;
  if (K == 0.0) return;  // a circle; the caller routes those elsewhere
  double m = b * b / (a * a);
  double c[5] = {1.0, 2 * D / K, m * E * E / (K * K) + D * D / (K * K) + 2 * F / K, 2 * D * F / (K * K),
                 (F * F - b * b * E * E) / (K * K)};
  Conic conic{K, D, F, 0.0, E, a, b};
  SolvePoints algebraic, scanned;
  BairstowRows rows;
  double p = 1.0, q = 1.0;
  if (bairstowFactor(c, kCircleSteps, &rows, &p, &q)) {
    solveFactor(p, q, conic, &algebraic);
    solveFactor(rows.u[1], rows.u[2], conic, &algebraic);
  }
  scanCrossings(a, b, FrameConic{1.0, 0.0, 1.0, D, E, X * X + Y * Y - r * r}, &scanned);
  keepMoreComplete(algebraic, scanned, out);
}

// Each root x turned into the point (x, y(x)) when its denominator does not
// vanish and the point lies on the frame ellipse.
void solveRoots(const double* roots, int n, const Conic& c, SolvePoints* out) {
  for (int i = 0; i < n; ++i) {
    double x = roots[i];
    if (!(std::fabs(c.den(x)) > kRkGeomTol)) continue;
    double y = c.y(x);
    if (std::fabs(x * x / (c.a * c.a) + y * y / (c.b * c.b) - 1.0) < kRkGeomTol) out->add({x, y});
  }
}

}  // namespace

void solveFactor(double p, double q, const Conic& c, SolvePoints* out) {
  if (std::fabs(p) < kRkGeomTol) p = 0.0;
  double disc = p * p - 4.0 * (std::fabs(q) < kRkGeomTol ? 0.0 : q);
  double h = -p / 2.0;
  if (std::fabs(disc) < kRkGeomTol) {
    solveRoots(&h, 1, c, out);
  } else if (disc > -kRkGeomTol) {
    double s = std::sqrt(disc) / 2.0;
    double roots[2] = {h + s, h - s};
    solveRoots(roots, 2, c, out);
  }
}

void CrossCircleEllipse(const Vector& centre, double r, const EarcParam& e, SolvePoints* out) {
  double a = e.longRadius, b = e.shortRadius;
  if (!usableRadius(r) || !usableRadius(a) || !usableRadius(b)) return;
  double sinA = std::sin(e.axisAngle), cosA = std::cos(e.axisAngle);
  Vector z;
  sysVclcEarcAxisRot(&centre, &z, &e.centre, sinA, cosA);
  SolvePoints frame;
  bool onY = std::fabs(z.x) < kRkGeomTol, onX = std::fabs(z.y) < kRkGeomTol;
  if (onY && onX)
    concentric(r, a, b, &frame);
  else if (onY)
    axisCase(a, b, z.y, r, true, &frame);
  else if (onX)
    axisCase(b, a, z.x, r, false, &frame);
  else
    generalCase(z.x, z.y, r, a, b, &frame);
  for (int i = 0; i < frame.n; ++i) {
    Vector p;
    sysVclcEarcAxisOrg(&frame.p[i], &p, &e.centre, sinA, cosA);
    out->add(p);
  }
}

}  // namespace rkgeo
