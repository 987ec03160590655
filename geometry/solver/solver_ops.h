// What the files of the ellipse crossing solver share: a bounded
// point list, the quadratic-factor rule that turns roots in x into points of
// the frame's ellipse, the two algebraic crossings and the sweep filter.
#pragma once

#include "figure/figure_ops.h"

namespace rkgeo {

constexpr int kSolverPoints = 4;  // crossings one algebraic solve can give

// Points in order; additions beyond the capacity are dropped.
template <int N>
struct PointList {
  Vector p[N];
  int n = 0;
  void add(const Vector& v) {
    if (n < N) p[n++] = v;
  }
};
using SolvePoints = PointList<kSolverPoints>;

// The relation K x^2 + D x + F + y (G x + E) = 0 that gives the y of a
// crossing from its x, with the frame ellipse x^2/a^2 + y^2/b^2 = 1.
struct Conic {
  double K, D, F, G, E;
  double a, b;
  double den(double x) const { return G * x + E; }
  double y(double x) const { return -(K * x * x + D * x + F) / den(x); }
};

// The real roots of x^2 + p x + q, each turned into the point (x, y(x)) when
// its denominator does not vanish and the point lies on the frame ellipse.
void solveFactor(double p, double q, const Conic& c, SolvePoints* out);

// A conic A x^2 + B x y + C y^2 + D x + E y + F = 0 of the frame.
struct FrameConic {
  double A, B, C, D, E, F;
  double at(double x, double y) const { return A * x * x + B * x * y + C * y * y + D * x + E * y + F; }
};

// The points where the conic changes sign along the frame ellipse (a, b),
// at most 4: the check on the algebraic solve, whose squared relation loses
// crossings that lie close together (a centre near an axis, a quartic whose
// roots almost meet, an iteration that does not settle).
void scanCrossings(double a, double b, const FrameConic& conic, SolvePoints* out);

// The better of the algebraic points and the scan: the scan's points when
// it found more crossings, else the algebraic ones.
void keepMoreComplete(const SolvePoints& algebraic, const SolvePoints& scanned, SolvePoints* out);

// The crossings of the full circle (centre, r) and the full ellipse of an
// elliptic-arc block (its axis angle already normalised).
void CrossCircleEllipse(const Vector& centre, double r, const EarcParam& e, SolvePoints* out);

// The crossings of two full ellipses; with `shifted` the second centre is
// moved slightly and each point is refined onto both curves.
void CrossEllipseEllipse(const EarcParam& first, const EarcParam& second, bool shifted, SolvePoints* out);

// Keeps, in order, the points whose direction from the centre lies in the
// range from `from` counter-clockwise to `to`; the number kept.
int KeepInSweep(const Vector& centre, const Vector& from, const Vector& to, Vector* pts, int n);

}  // namespace rkgeo
