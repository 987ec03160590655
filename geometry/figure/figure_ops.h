// Helpers the geometry kernel shares across its files: widening full
// circles and ellipses to arc blocks, the ellipse parameters of a figure,
// the pick rule that chooses a near or far solution, and small plane helpers.
// Everything here computes on caller-owned values and keeps no state.
#pragma once

#include <cmath>

#include "RkEnti32/figure.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "vector/vector_ops.h"

namespace rkgeo {

using rkvec::add;
using rkvec::mul;
using rkvec::sub;

inline double dot(const Vector& u, const Vector& v) { return u.x * v.x + u.y * v.y; }
inline double cross(const Vector& u, const Vector& v) { return u.x * v.y - u.y * v.x; }
inline Vector rot90(const Vector& v) { return {-v.y, v.x}; }
inline double dist(const Vector& a, const Vector& b) { return rkvec::length(sub(a, b)); }
inline Vector unit(const Vector& v) {
  double len = rkvec::length(v);
  return len < kRkZeroTol ? Vector{1.0, 0.0} : Vector{v.x / len, v.y / len};
}

// Two points coincide for the constructions: within 1e-6 in both coordinates.
inline bool coincide(const Vector& a, const Vector& b) {
  return std::fabs(a.x - b.x) < kRkGeomTol && std::fabs(a.y - b.y) < kRkGeomTol;
}

// A radius the kernel can compute with: positive and finite.
inline bool usableRadius(double r) { return r > 0.0 && r < INFINITY; }

// The arc and elliptic-arc blocks of a full circle and a full ellipse: start
// and end both at the end of the first axis, one counter-clockwise turn.
ArcParam CircleAsArc(const Vector& centre, double radius);
EarcParam EllipseAsEarc(const OvalParam& oval);

// Start and end of an arc block in counter-clockwise order.
inline void ccwEnds(const ArcParam& a, Vector* from, Vector* to) {
  *from = a.direction == 1 ? a.start : a.end;
  *to = a.direction == 1 ? a.end : a.start;
}
inline void ccwEnds(const EarcParam& e, Vector* from, Vector* to) {
  *from = e.direction == 1 ? e.start : e.end;
  *to = e.direction == 1 ? e.end : e.start;
}

// Every curved figure seen as an ellipse in its own axis frame. Start and
// end run counter-clockwise; a full ellipse has no ends.
struct FigEllipse {
  Vector centre;  // centre
  Vector start;   // first point of the counter-clockwise range
  Vector end;     // last point of the range
  double r1;      // radius along the axis
  double r2;      // radius across it
  double angle;   // axis angle
  bool hasEnds;   // false for a full ellipse
};

// The ellipse parameters of a figure of kind 3 to 6; false for other kinds
// and for radii the kernel cannot compute with.
bool fgclcFigEllipse(const FigRec& fig, FigEllipse* out);

// A figure the kernel computes with: kind 1 or 3 to 6, radii positive.
bool usableFigure(const FigRec& fig);

// Every number of the figure's geometry is finite (false for other kinds).
bool finiteFigure(const FigRec& fig);
inline bool finitePoint(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The point in and out of an ellipse's axis frame.
Vector toFrame(const FigEllipse& e, const Vector& p);
Vector fromFrame(const FigEllipse& e, const Vector& p);

// A second point of the tangent at p of the ellipse x^2/a^2 + y^2/b^2 = 1
// (p in the axis frame, on the ellipse).
Vector touchOvalPoint(const Vector& p, double a, double b);

// The tangent at a point of a figure's curve, as a second point of that
// tangent in drawing coordinates.
Vector tangentPointOf(const FigEllipse& e, const Vector& onCurve);

// Which extreme point a construction follows: the nearest or the farthest.
enum class Extreme { kNear, kFar };

// The nearest or farthest point of a figure's whole curve to q, judged among
// candidate feet by ref; false when the figure is refused.
bool extremePoint(const FigRec& fig, Extreme mode, const Vector& q, const Vector& ref, Vector* point);

// The pick rule: the near or the far point of the figure to q, whichever
// lies nearer the pick (ties take the far one), with the mode it came from.
bool pickExtreme(const FigRec& fig, const Vector& q, const Vector& pick, Vector* point, Extreme* mode);

// Reduces an ellipse's axis angle into [-pi/2, pi/2] by half turns.
double NormaliseAxisAngle(double angle);

}  // namespace rkgeo
