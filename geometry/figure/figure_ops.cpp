// The figure helpers shared by feet, crossings and constructions: circles
// and ellipses widened to arc blocks, the ellipse view of every curved
// figure, tangent points in an axis frame and the pick rule.
#include "figure/figure_ops.h"

#include <initializer_list>

#include "RkEnti32/feet.h"
#include "RkEnti32/vector.h"

namespace rkgeo {

namespace {
// Beyond this size an angle is first reduced by whole turns, so that the
// half-turn steps below stay few.
constexpr double kLargeAngle = 1e6;
}  // namespace

// Both ends sit at the angle-zero point, so centre (1, 2) with radius 5 gives start and end (6,
// 2); direction 1 marks the range as counter-clockwise.
ArcParam CircleAsArc(const Vector& centre, double radius) {
  ArcParam a{};
  a.centre = centre;
  a.start = a.end = {centre.x + radius, centre.y};
  a.radius = radius;
  a.direction = 1;
  return a;
}

// The coinciding ends must lie on the turned curve, so they are placed at the tip of the long
// axis: centre (0, 0), long radius 4 and a quarter-turn axis give (0, 4).
EarcParam EllipseAsEarc(const OvalParam& oval) {
  EarcParam e{};
  e.centre = oval.centre;
  e.start = e.end = {oval.centre.x + oval.longRadius * std::cos(oval.axisAngle),
                     oval.centre.y + oval.longRadius * std::sin(oval.axisAngle)};
  e.longRadius = oval.longRadius;
  e.shortRadius = oval.shortRadius;
  e.axisAngle = oval.axisAngle;
  e.direction = 1;
  return e;
}

// Fills a local view and copies it out only after the radius check, so *out is untouched on
// failure. Lines and unknown kinds return false.
bool fgclcFigEllipse(const FigRec& fig, FigEllipse* out) {
  FigEllipse e{};
  switch (fig.kind) {
    case kEntCirc:
      e.centre = fig.circ.centre;
      e.start = e.end = {fig.circ.centre.x + fig.circ.radius, fig.circ.centre.y};
      e.r1 = e.r2 = fig.circ.radius;
      break;
    case kEntArc:
      e.centre = fig.arc.centre;
      // The ends come out in counter-clockwise order, so users of the view need not look at the
      // stored direction.
      ccwEnds(fig.arc, &e.start, &e.end);
      e.r1 = e.r2 = fig.arc.radius;
      e.hasEnds = true;
      break;
    case kEntOval:
      e.centre = fig.oval.centre;
      e.r1 = fig.oval.longRadius;
      e.r2 = fig.oval.shortRadius;
      // Only an angle exactly equal to a full turn is folded to zero; other values pass through as
      // stored.
      e.angle = fig.oval.axisAngle == kRkTwoPi ? 0.0 : fig.oval.axisAngle;
      e.start = e.end = add(e.centre, {e.r1 * std::cos(e.angle), e.r1 * std::sin(e.angle)});
      break;
    case kEntEarc:
      e.centre = fig.earc.centre;
      ccwEnds(fig.earc, &e.start, &e.end);
      e.r1 = fig.earc.longRadius;
      e.r2 = fig.earc.shortRadius;
      e.angle = fig.earc.axisAngle;
      e.hasEnds = true;
      break;
    default:
      return false;
  }
  if (!usableRadius(e.r1) || !usableRadius(e.r2)) return false;
  *out = e;
  return true;
}

// A line passes whatever its length, even with equal ends; a curve needs radii that the ellipse
// view accepts.
bool usableFigure(const FigRec& fig) {
  FigEllipse e;
  return fig.kind == kEntLine || fgclcFigEllipse(fig, &e);
}

// Reads only the fields belonging to the figure's kind, and rejects unknown kinds. NaN makes
// ordinary comparisons false, so later tolerance tests could not be relied on to stop it.
bool finiteFigure(const FigRec& fig) {
  auto all = [](std::initializer_list<double> values) {
    for (double v : values) {
      if (!std::isfinite(v)) return false;
    }
    return true;
  };
  switch (fig.kind) {
    case kEntLine: return all({fig.line.start.x, fig.line.start.y, fig.line.end.x, fig.line.end.y});
    case kEntCirc: return all({fig.circ.centre.x, fig.circ.centre.y, fig.circ.radius});
    case kEntArc: {
      const ArcParam& a = fig.arc;
      return all({a.centre.x, a.centre.y, a.start.x, a.start.y, a.end.x, a.end.y, a.radius});
    }
    case kEntOval: {
      const OvalParam& o = fig.oval;
      return all({o.centre.x, o.centre.y, o.longRadius, o.shortRadius, o.axisAngle});
    }
    case kEntEarc: {
      const EarcParam& e = fig.earc;
      return all({e.centre.x, e.centre.y, e.start.x, e.start.y, e.end.x, e.end.y, e.longRadius, e.shortRadius,
                  e.axisAngle});
    }
    default: return false;
  }
}

Vector toFrame(const FigEllipse& e, const Vector& p) {
  Vector q;
  sysVclcEarcAxisRot(&p, &q, &e.centre, std::sin(e.angle), std::cos(e.angle));
  return q;
}

// Undoes toFrame, which holds only while both take the sine and cosine from the same angle.
Vector fromFrame(const FigEllipse& e, const Vector& p) {
  Vector q;
  sysVclcEarcAxisOrg(&p, &q, &e.centre, std::sin(e.angle), std::cos(e.angle));
  return q;
}

// Gives a second point on the tangent at p, from x*p.x/a² + y*p.y/b² = 1 solved for y. With a = 5,
// b = 3 and p = (3, 2.4), x is 13 and y is (25 - 39) * 0.36 / 2.4 = -2.1.
Vector touchOvalPoint(const Vector& p, double a, double b) {
  if (std::fabs(p.x) < kRkGeomTol) return {a, p.y > 0 ? b : -b};
  // The tangent is vertical here, and this exit keeps p.y near zero out of the division below.
  if (std::fabs(p.y) < kRkGeomTol) return {p.x > 0 ? a : -a, b};
  // The step along x keeps the result apart from p, so subtracting p gives a usable direction.
  double x = p.x + 10.0;
  return {x, (a * a - x * p.x) * (b / a) * (b / a) / p.y};
}

Vector tangentPointOf(const FigEllipse& e, const Vector& onCurve) {
  return fromFrame(e, touchOvalPoint(toFrame(e, onCurve), e.r1, e.r2));
}

bool extremePoint(const FigRec& fig, Extreme mode, const Vector& q, const Vector& ref, Vector* point) {
  if (!usableFigure(fig)) return false;
  double d = 0.0;
  if (mode == Extreme::kNear)
    sysVclcCalcDistNear(&fig, &q, &ref, point, &d);
  else
    sysVclcCalcDistFar(&fig, &q, &ref, point, &d);
  return true;
}

// The values returned by the two calls decide the side, not the distances they write to dn and df.
// The chosen mode is handed back so that a caller can keep to that side later.
bool pickExtreme(const FigRec& fig, const Vector& q, const Vector& pick, Vector* point, Extreme* mode) {
  if (!usableFigure(fig)) return false;
  Vector n{}, f{};
  double dn = 0.0, df = 0.0;
  double toNear = sysVclcCalcDistNear(&fig, &q, &pick, &n, &dn);
  double toFar = sysVclcCalcDistFar(&fig, &q, &pick, &f, &df);
  // A tie goes to the far point.
  bool far = toFar <= toNear;
  *point = far ? f : n;
  *mode = far ? Extreme::kFar : Extreme::kNear;
  return true;
}

// Brings an axis angle into -90 to 90 degrees, both bounds included; a half turn leaves the axis
// line unchanged, so 200 degrees becomes 20.
double NormaliseAxisAngle(double angle) {
  // An infinite angle would never leave the loop below.
  if (!std::isfinite(angle)) return angle;
  // The remainder keeps its sign, so the negative branches still matter. Without this, a huge
  // angle could absorb each subtraction in rounding and loop forever.
  if (std::fabs(angle) > kLargeAngle) angle = std::fmod(angle, kRkTwoPi);
  while (angle < -kRkHalfPi || angle > kRkHalfPi) {
    // Past 270 degrees a whole turn lands in range at once: 300 becomes -60.
    if (angle > kRkThreeHalfPi)
      angle -= kRkTwoPi;
    else if (angle > kRkHalfPi)
      angle -= kRkPi;
    else if (angle < -kRkThreeHalfPi)
      angle += kRkTwoPi;
    else
      angle += kRkPi;
  }
  return angle;
}

}  // namespace rkgeo
