// Figure builders and independent measures for the geometry tests: figure
// records of every kind, points on ellipses by parameter, the ellipse
// equation's residual and the angular range test, written from first
// principles so that they do not lean on the kernel under test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "RkEnti32.h"
#include "RkKinds.h"

namespace geotest {

inline FigRec lineFig(Vector a, Vector b) {
  FigRec f{};
  f.kind = kEntLine;
  f.line = {a, b};
  return f;
}

inline FigRec circleFig(Vector c, double r) {
  FigRec f{};
  f.kind = kEntCirc;
  f.circ = {c, r};
  return f;
}

inline Vector polar(Vector c, double r, double t) { return {c.x + r * std::cos(t), c.y + r * std::sin(t)}; }

// The arc from angle t0 to t1 (counter-clockwise for direction 1).
inline ArcParam arcOf(Vector c, double r, double t0, double t1, uint8_t direction = 1) {
  ArcParam a{};
  a.centre = c;
  a.start = polar(c, r, t0);
  a.end = polar(c, r, t1);
  a.radius = r;
  a.direction = direction;
  return a;
}

inline FigRec arcFig(Vector c, double r, double t0, double t1, uint8_t direction = 1) {
  FigRec f{};
  f.kind = kEntArc;
  f.arc = arcOf(c, r, t0, t1, direction);
  return f;
}

inline FigRec ellipseFig(Vector c, double a, double b, double angle) {
  FigRec f{};
  f.kind = kEntOval;
  f.oval = {c, a, b, angle};
  return f;
}

// The point of the ellipse at parameter t: c + R(angle)(a cos t, b sin t).
inline Vector onEllipse(Vector c, double a, double b, double angle, double t) {
  double x = a * std::cos(t), y = b * std::sin(t);
  return {c.x + x * std::cos(angle) - y * std::sin(angle), c.y + x * std::sin(angle) + y * std::cos(angle)};
}

inline EarcParam earcOf(Vector c, double a, double b, double angle, double t0, double t1, uint8_t direction = 1) {
  EarcParam e{};
  e.centre = c;
  e.start = onEllipse(c, a, b, angle, t0);
  e.end = onEllipse(c, a, b, angle, t1);
  e.longRadius = a;
  e.shortRadius = b;
  e.axisAngle = angle;
  e.direction = direction;
  return e;
}

inline FigRec earcFig(const EarcParam& e) {
  FigRec f{};
  f.kind = kEntEarc;
  f.earc = e;
  return f;
}

inline FigRec arcFigOf(const ArcParam& a) {
  FigRec f{};
  f.kind = kEntArc;
  f.arc = a;
  return f;
}

// p in the axis frame of the ellipse.
inline Vector inFrame(Vector p, Vector c, double angle) {
  double dx = p.x - c.x, dy = p.y - c.y;
  return {dx * std::cos(angle) + dy * std::sin(angle), -dx * std::sin(angle) + dy * std::cos(angle)};
}

// |x^2/a^2 + y^2/b^2 - 1| of p in the ellipse's frame.
inline double ellipseResidual(Vector p, Vector c, double a, double b, double angle) {
  Vector q = inFrame(p, c, angle);
  return std::fabs(q.x * q.x / (a * a) + q.y * q.y / (b * b) - 1.0);
}

// Distance of p from the ellipse, to first order: residual over the gradient.
inline double ellipseDistance(Vector p, Vector c, double a, double b, double angle) {
  Vector q = inFrame(p, c, angle);
  double g = 2.0 * std::hypot(q.x / (a * a), q.y / (b * b));
  return ellipseResidual(p, c, a, b, angle) / g;
}

inline double dist(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Both coordinates of a point within the tolerance.
inline void expectPoint(const Vector& got, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

// Whether the direction of p from c lies in the counter-clockwise range
// from `from` to `to` (a full turn when they coincide), with slack in radians.
inline bool inAngularRange(Vector p, Vector c, Vector from, Vector to, double slack = 1e-6) {
  const double twoPi = 2 * M_PI;
  auto dir = [&](Vector v) { return std::atan2(v.y - c.y, v.x - c.x); };
  double sweep = std::fmod(dir(to) - dir(from) + 2 * twoPi, twoPi);
  if (sweep < 1e-9) sweep = twoPi;
  double at = std::fmod(dir(p) - dir(from) + 2 * twoPi, twoPi);
  return at <= sweep + slack || at >= twoPi - slack;
}

// A fixed-seed source of test figures, so that every run sees the same ones.
struct Random {
  std::mt19937 gen{20240501u};
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
  Vector point(double extent) { return {uniform(-extent, extent), uniform(-extent, extent)}; }
};

}  // namespace geotest
