// Two full ellipses: the second one's equation in the first one's axis
// frame, conditioned to a moderate size, reduced with the first one's y to
// a quartic in x; symmetric positions are solved directly.
#include <cmath>
#include <initializer_list>

#include "RkEnti32/cross.h"
#include "solver/polynomial.h"
#include "solver/solver_ops.h"

namespace rkgeo {

namespace {

constexpr int kEllipseSteps = 200;        // Bairstow passes of two ellipses
constexpr double kShiftFactor = 0.01;     // the second centre moves by this share of its r2
constexpr double kScaleHigh = 100.0;      // conditioning brings the larger r2 into [10, 100]
constexpr double kScaleLow = 10.0;
constexpr double kLeadTol = 1e-12;        // a leading coefficient this small drops
constexpr double kCoefTol = 1e-10;        // normalised coefficients this small are 0
constexpr double kUnitTol = 1e-10;        // a sine or cosine this near 0 or 1 is exact
constexpr double kLinearLeadTol = 0.002;  // the linear quotient needs this leading size

double snapUnit(double v) {
  for (double target : {0.0, 1.0, -1.0})
    if (std::fabs(v - target) < kUnitTol) return target;
  return v;
}

// The scale that brings max(b1, b2) into [10, 100]: f^n.
double conditioningScale(double m) {
  double scale = 1.0;
  if (m > kScaleHigh) {
    while (m >= kScaleHigh) {
      m *= 0.1;
      scale *= 0.1;
    }
  } else if (m < kScaleLow) {
    while (m <= kScaleLow) {
      m *= 10.0;
      scale *= 10.0;
    }
  }
  return scale;
}

// The second ellipse P x^2 + G x y + Q y^2 + D x + E y + F = 0 in the first
// one's frame, reduced by the first one's y^2 = b1^2 - m x^2.
struct Reduced {
  Conic conic;        // K0 x^2 + D x + K1 + y (G x + E) = 0 on the first ellipse
  FrameConic second;  // the second ellipse itself
  double quartic[5];
};

Reduced reduce(const Vector& offset, double phi, double a1, double b1, double a2, double b2) {
  double k = snapUnit(std::cos(phi)), s = snapUnit(std::sin(phi));
  double U = k * offset.x + s * offset.y, W = s * offset.x - k * offset.y;
  double ia = 1.0 / (a2 * a2), ib = 1.0 / (b2 * b2);
  double P = k * k * ia + s * s * ib, Q = s * s * ia + k * k * ib, G = 2 * s * k * (ia - ib);
  double D = -2 * (W * s * ib + U * k * ia), E = 2 * (W * k * ib - U * s * ia), F = U * U * ia + W * W * ib - 1;
  double m = b1 * b1 / (a1 * a1);
  double K0 = P - m * Q, K1 = Q * b1 * b1 + F;
  Reduced r{{K0, D, K1, G, E, a1, b1}, {P, G, Q, D, E, F}, {}};
  r.quartic[0] = K0 * K0 + m * G * G;
  r.quartic[1] = 2 * (K0 * D + m * G * E);
  r.quartic[2] = m * E * E + D * D - b1 * b1 * G * G + 2 * K0 * K1;
  r.quartic[3] = 2 * (D * K1 - b1 * b1 * G * E);
  r.quartic[4] = K1 * K1 - b1 * b1 * E * E;
  return r;
}

// Drops vanishing leading coefficients and makes the rest monic; the degree.
int normalise(const double in[5], double out[5]) {
  int lead = 0;
  while (lead < 5 && !(std::fabs(in[lead]) > kLeadTol)) ++lead;
  for (int i = 0; i < 5; ++i) out[i] = 0.0;
  if (lead >= 4) return 0;
  out[0] = 1.0;
  for (int i = 1; lead + i < 5; ++i) {
    double v = in[lead + i] / in[lead];
    out[i] = std::fabs(v) < kCoefTol ? 0.0 : v;
  }
  return 4 - lead;
}

// The second curve symmetric about the first one's x axis: K0 x^2 + D x + K1 = 0.
void symmetricCase(const Conic& c, SolvePoints* out) {
  double roots[2];
  int n = 0;
  if (std::fabs(c.K) < kRkGeomTol) {
    if (std::fabs(c.D) > kRkGeomTol) roots[n++] = -c.F / c.D;
  } else {
    double disc = c.D * c.D - 4 * c.K * c.F, h = -c.D / (2 * c.K);
    if (std::fabs(disc) < kRkGeomTol) {
      roots[n++] = h;
    } else if (disc > -kRkGeomTol) {
      roots[n++] = h + std::sqrt(disc) / (2 * c.K);
      roots[n++] = h - std::sqrt(disc) / (2 * c.K);
    }
  }
  for (int i = 0; i < n; ++i) {
    double x = roots[i], across = (c.a - x) * (c.a + x);
    if (!(across >= 0.0)) continue;  // beyond the first ellipse: no real y
    double y = (c.b / c.a) * std::sqrt(across);
    out->add({x, y});
    out->add({x, -y});
  }
}

// A cubic left after the leading coefficient dropped: its third root from
// the quotient of the factor Bairstow found.
void linearQuotient(const BairstowRows& rows, const Conic& c, SolvePoints* out) {
  if (!(std::fabs(rows.u[0]) > kLinearLeadTol)) return;
  double x = -rows.u[1] / rows.u[0];
  if (std::fabs(x) < c.a + kLinearLeadTol && std::fabs(c.den(x)) > kRkGeomTol) out->add({x, c.y(x)});
}

void solveQuartic(const Reduced& r, SolvePoints* out) {
  double c[5];
  int degree = normalise(r.quartic, c);
  if (degree == 0) return;
  if (std::fabs(r.conic.G) < kRkGeomTol && std::fabs(r.conic.E) < kRkGeomTol) {
    symmetricCase(r.conic, out);
    return;
  }
  if (degree == 2) {
    solveFactor(c[1], c[2], r.conic, out);
    return;
  }
  BairstowRows rows;
  double p = 1.0, q = 1.0;
  if (!bairstowFactor(c, kEllipseSteps, &rows, &p, &q)) return;
  solveFactor(p, q, r.conic, out);
  if (degree == 4) solveFactor(rows.u[1], rows.u[2], r.conic, out);
  if (degree == 3) linearQuotient(rows, r.conic, out);
}

// Coinciding ellipses leave no quartic: every coefficient vanishes.
bool vanishes(const Reduced& r) {
  double c[5];
  return normalise(r.quartic, c) == 0;
}

// Each point refined onto both curves; only those that converge stay.
void refine(const EarcParam& first, const EarcParam& second, SolvePoints* pts) {
  FigRec f1{}, f2{};
  f1.kind = f2.kind = kEntEarc;
  f1.earc = first;
  f2.earc = second;
  int kept = 0;
  for (int i = 0; i < pts->n; ++i) {
    Vector p = pts->p[i];
    if (sysVclcCrossAutoApp(&f1, &f2, &p)) pts->p[kept++] = p;
  }
  pts->n = kept;
}

}  // namespace

void CrossEllipseEllipse(const EarcParam& first, const EarcParam& second, bool shifted, SolvePoints* out) {
  double a1 = first.longRadius, b1 = first.shortRadius, a2 = second.longRadius, b2 = second.shortRadius;
  if (!usableRadius(a1) || !usableRadius(b1) || !usableRadius(a2) || !usableRadius(b2)) return;
  Vector o2 = second.centre;
  if (shifted) o2.x += kShiftFactor * b2;
  double scale = conditioningScale(std::fmax(b1, b2));
  double sin1 = std::sin(first.axisAngle), cos1 = std::cos(first.axisAngle);
  Vector offset;
  sysVclcEarcAxisRot(&o2, &offset, &first.centre, sin1, cos1);
  offset = mul(scale, offset);
  double phi = second.axisAngle - first.axisAngle;
  if (phi > kRkPi) phi -= kRkTwoPi;
  Reduced r = reduce(offset, phi, a1 * scale, b1 * scale, a2 * scale, b2 * scale);
  SolvePoints algebraic, scanned, frame;
  solveQuartic(r, &algebraic);
  if (!vanishes(r)) scanCrossings(r.conic.a, r.conic.b, r.second, &scanned);
  keepMoreComplete(algebraic, scanned, &frame);
  SolvePoints found;
  for (int i = 0; i < frame.n; ++i) {
    Vector q = mul(1.0 / scale, frame.p[i]), p;
    sysVclcEarcAxisOrg(&q, &p, &first.centre, sin1, cos1);
    found.add(p);
  }
  if (shifted && found.n) refine(first, second, &found);
  for (int i = 0; i < found.n; ++i) out->add(found.p[i]);
}

}  // namespace rkgeo
