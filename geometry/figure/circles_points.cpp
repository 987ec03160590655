// Circles from points and values and the ellipse values: on a diameter,
// through three points, about a centre through a point, of a radius through
// two points, about a centre touching a figure; the ellipse whose axis ends
// at a point or on a figure. Also the steps the other circle constructions
// share (circle_ops.h).
#include <cmath>

#include "RkEnti32/circles.h"
#include "RkEnti32/feet.h"
#include "figure/circle_ops.h"

namespace rkgeo {

namespace {

// Compared with the squared half distance, so only points closer than about 2e-100 count as
// coinciding.
constexpr double kSquaredZero = 1e-200;  // |H|^2 of two coinciding points
constexpr Vector kAxisOrigin{0.0, 0.0};
constexpr Vector kAxisReference{100.0, 0.0};  // the direction axis angles are measured from

// The direction of v in (0, 2pi]: a vector along +x gives 2pi.
double axisAngleOf(const Vector& v) { return tvsVclcAngle3P(&kAxisOrigin, &kAxisReference, &v); }

}  // namespace

// Works relative to p1, so u is both the offset to the centre and, by its length, the radius. For
// (0,0), (2,0), (0,2): e = 4, aa = bb = 4, u = (1,1), radius sqrt(2).
bool circleThrough3(const Vector& p1, const Vector& p2, const Vector& p3, double* radius, Vector* centre) {
  Vector a = sub(p2, p1), b = sub(p3, p1);
  double e = cross(a, b);
  // e is twice the signed area of the triangle, so the tolerance limits area, not angle. The
  // negated comparison also turns away NaN.
  if (!(std::fabs(e) >= kRkGeomTol)) return false;
  double aa = dot(a, a), bb = dot(b, b);
  Vector u = mul(0.5 / e, {b.y * aa - a.y * bb, a.x * bb - b.x * aa});
  *radius = rkvec::length(u);
  *centre = add(p1, u);
  return true;
}

// The centre stands on the perpendicular through the chord's midpoint; exchanging p1 and p2 gives
// the one on the other side. For (0,0), (6,0) and radius 5: hh = 9, s = 16, centre (3,4).
bool centreOn2Points(const Vector& p1, const Vector& p2, double radius, Vector* centre) {
  Vector h = mul(0.5, sub(p2, p1));
  double hh = dot(h, h);
  if (!(hh >= kSquaredZero)) return false;
  double s = radius * radius - hh;
  if (s < -kRkGeomTol) return false;
  // A radius equal to half the chord can give a tiny negative s by rounding; as 0 it puts the
  // centre on the midpoint and keeps sqrt away from negative input.
  if (s < kRkGeomTol) s = 0.0;
  *centre = add(add(p1, h), mul(std::sqrt(s), unit(rot90(h))));
  // The centre is already written here, so on false it may hold a non-finite value.
  return finitePoint(*centre);
}

bool fgclcNearFarByPick(const FigRec& fig, const Vector& q, const Vector& pick, PickedPoint* out) {
  Vector p;
  Extreme mode;
  if (!pickExtreme(fig, q, pick, &p, &mode)) return false;
  *out = {p, mode, dist(p, q)};
  return true;
}

Vector modePoint(const FigRec& fig, Extreme mode, const Vector& q, const Vector& pick) {
  // Starting from q keeps the result defined even if extremePoint sets nothing, as its return
  // value is not looked at.
  Vector p = q;
  extremePoint(fig, mode, q, pick, &p);
  return p;
}

// Zero when both picks lie on the circle; with r = 5 and picks 6 and 3 away from z it is 1 + 2 =
// 3.
double circleError(const Vector& z, double r, const Vector& pick1, const Vector& pick2) {
  return std::fabs(dist(pick1, z) - r) + std::fabs(dist(pick2, z) - r);
}

int radiusGuesses(const Vector& pick1, const Vector& pick2, double radius, Vector guesses[2]) {
  if (centreOn2Points(pick1, pick2, radius, &guesses[0]) && centreOn2Points(pick2, pick1, radius, &guesses[1]))
    return 2;
  // Also replaces a first guess that succeeded when the second did not. Picks 10 apart with radius
  // 3 end here, since s = 9 - 25.
  guesses[0] = mul(0.5, add(pick1, pick2));
  return 1;
}

double distanceToFigure(const FigRec& fig, const Vector& p, Vector* nearest) {
  // An unusable figure keeps the infinite distance, so it loses any comparison with a finite one.
  double d = INFINITY;
  *nearest = p;
  if (usableFigure(fig)) sysVclcCalcDistNear(&fig, &p, &p, nearest, &d);
  return d;
}

bool circleOf(const FigRec& fig, Vector* centre, double* radius) {
  if (fig.kind == kEntCirc) {
    *centre = fig.circ.centre, *radius = fig.circ.radius;
  } else if (fig.kind == kEntArc) {
    *centre = fig.arc.centre, *radius = fig.arc.radius;
  } else {
    return false;
  }
  // The outputs are filled even when the radius is then refused.
  return usableRadius(*radius);
}

}  // namespace rkgeo

using namespace rkgeo;

RK_API int tvsFgclcCirc2Pts(const Vector* p1, const Vector* p2, double* radius, Vector* centre) {
  if (!p1 || !p2 || !radius || !centre || !finitePoint(*p1) || !finitePoint(*p2)) return 0;
  Vector v = mul(0.5, sub(*p2, *p1));
  *radius = rkvec::length(v);
  // The tolerance applies to the radius, half the distance of the points. On failure the radius is
  // already written, the centre is not.
  if (!(*radius >= kRkGeomTol) || !std::isfinite(*radius)) return 0;
  *centre = add(*p1, v);
  return 1;
}

RK_API int tvsFgclcCirc3Pts(const Vector* p1, const Vector* p2, const Vector* p3, double* radius, Vector* centre) {
  if (!p1 || !p2 || !p3 || !radius || !centre) return 0;
  // Locals take the result because circleThrough3 can succeed with non-finite values; the caller's
  // outputs change only on success.
  double r;
  Vector c;
  if (!circleThrough3(*p1, *p2, *p3, &r, &c) || !std::isfinite(r) || !finitePoint(c)) return 0;
  *radius = r, *centre = c;
  return 1;
}

RK_API int tvsFgclcCircCpP(const Vector* centre, const Vector* point, double* radius) {
  if (!centre || !point || !radius || !finitePoint(*centre) || !finitePoint(*point)) return 0;
  if (coincide(*centre, *point)) return 0;
  double dx = point->x - centre->x, dy = point->y - centre->y;
  *radius = std::sqrt(dx * dx + dy * dy);
  return std::isfinite(*radius) ? 1 : 0;
}

RK_API int tvsFgclcCirc2PR(const Vector* p1, const Vector* p2, double radius, Vector* centre) {
  if (!p1 || !p2 || !centre || !finitePoint(*p1) || !finitePoint(*p2) || !std::isfinite(radius)) return 0;
  return centreOn2Points(*p1, *p2, radius, centre) ? 1 : 0;
}

RK_API int tvsFgclcCircTCp(const Vector* centre, const FigRec* fig, const Vector* pick, double* radius) {
  if (!centre || !fig || !pick || !radius || !finiteFigure(*fig) || !finitePoint(*centre)) return 0;
  PickedPoint t;
  if (!fgclcNearFarByPick(*fig, *centre, *pick, &t)) return 0;  // not a figure
  *radius = t.distance;
  return 1;
}

RK_API int tvsFgclcOvalCr2A(double radius, double angle, const void*, const void*, double* value) {
  if (!value) return 0;
  *value = radius * std::sin(angle);
  // A negative value is still stored although 0 is returned; zero itself is accepted.
  return *value < 0 || std::isnan(*value) ? 0 : 1;
}

RK_API int tvsFgclcOvalCSPA(double ratio, const Vector* centre, const Vector* point, double* firstRadius,
                            double* secondRadius, double* angle) {
  if (!centre || !point || !firstRadius || !secondRadius || !angle) return 0;
  if (!finitePoint(*centre) || !finitePoint(*point) || !std::isfinite(ratio)) return 0;
  Vector v = sub(*point, *centre);
  *firstRadius = rkvec::length(v);
  if (!(*firstRadius > kRkGeomTol)) return 0;
  *secondRadius = *firstRadius * ratio;
  // A full turn is stored as 0, so a point straight along +x from the centre gives angle 0.
  double a = axisAngleOf(v);
  *angle = a == kRkTwoPi ? 0.0 : a;
  return 1;
}

// The pick is input and output: it chooses the near or far point of the figure, then receives the
// axis as a vector from the centre, not as a point. Unlike tvsFgclcOvalCSPA, an axis along +x
// keeps the angle 2pi.
RK_API int tvsFgclcOvalCrt(double secondRadius, const FigRec* fig, const Vector* centre, Vector* pick,
                           double* firstRadius, double* secondRadiusOut, double* angle) {
  if (!fig || !centre || !pick || !firstRadius || !secondRadiusOut || !angle) return 0;
  if (!finiteFigure(*fig) || !finitePoint(*centre)) return 0;
  PickedPoint t;
  if (!fgclcNearFarByPick(*fig, *centre, *pick, &t)) return 0;
  *firstRadius = t.distance;
  // An axis of no length has no direction, so the call stops before the pick is overwritten.
  if (!(t.distance > kRkGeomTol)) return 0;
  *secondRadiusOut = secondRadius;
  Vector axis = sub(t.point, *centre);
  *pick = axis;
  *angle = axisAngleOf(axis);
  return 1;
}
