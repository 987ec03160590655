// The curve-segment operations table: per row the curve p(t) of a line,
// circle, arc, ellipse or elliptic arc, its parameter range, extreme
// parameters, length and the integrals behind area, centroid and moments.
// Closed forms where they exist; otherwise the adaptive integrator, whose
// integrand reads the segment through process-wide state set here.
#include "calc/curve_table.h"

#include <cmath>

#include "RkDB32/calc.h"
#include "RkKinds.h"
#include "RkLimits.h"

namespace rkcalc {

namespace {

// Limits handed to calcIntegrate for every numeric integral of the table; the closed forms do not
// use them.
constexpr double kIntegrateMinWidth = 1e-4;
constexpr double kIntegrateTol = 1e-8;
constexpr double kLineFlatTol = 1e-8;   // a line this flat in x (or y) adds no moment
constexpr double kRangeSeamTol = 1e-6;  // a range end this close past its start wraps a turn
// Grid steps and tolerance of the search for an elliptic arc's end parameters, see nearestParam.
constexpr int kFootGridSteps = 20;
constexpr double kFootTol = 1e-6;

// ---------------------------------------------------------------- conics
// A circle, arc, ellipse or elliptic arc seen as centre, radii and axis angle.
struct Conic {
  // For a circle or arc ra equals rb and theta is 0, so one set of formulas serves rows 1 to 4.
  Vector q;
  double ra, rb, theta;
};

Conic conicOf(const EntParam& p) {
  // The cast keeps the low eight bits of the kind, the same reading as in sysCalcCurveKindIndex,
  // so both agree on which conic a record holds.
  switch (static_cast<uint8_t>(p.kind)) {
    case kEntCirc: return {p.circ.centre, p.circ.radius, p.circ.radius, 0.0};
    case kEntArc: return {p.arc.centre, p.arc.radius, p.arc.radius, 0.0};
    case kEntOval: return {p.oval.centre, p.oval.longRadius, p.oval.shortRadius, p.oval.axisAngle};
    default: return {p.earc.centre, p.earc.longRadius, p.earc.shortRadius, p.earc.axisAngle};
  }
}

// The parameter of a conic counts turns, not radians: t = 0.25 is the angle pi/2, and t + 1 is the
// same point again.
double phiOf(double t) { return kRkTwoPi * t; }

double conicX(const EntParam& p, double t) {
  Conic c = conicOf(p);
  double f = phiOf(t);
  // The point (ra cos f, rb sin f) turned by theta and moved to the centre. With ra = 2, rb = 1,
  // theta = pi/2 and t = 0 it lies 2 above the centre.
  return c.q.x + c.ra * std::cos(f) * std::cos(c.theta) - c.rb * std::sin(f) * std::sin(c.theta);
}
double conicY(const EntParam& p, double t) {
  Conic c = conicOf(p);
  double f = phiOf(t);
  return c.q.y + c.ra * std::cos(f) * std::sin(c.theta) + c.rb * std::sin(f) * std::cos(c.theta);
}
double conicDx(const EntParam& p, double t) {
  Conic c = conicOf(p);
  double f = phiOf(t);
  // The derivative is taken by t, not by the angle; the factor 2pi comes from the chain rule and
  // must stay, or lengths and areas shrink by it.
  return kRkTwoPi * (-c.ra * std::sin(f) * std::cos(c.theta) - c.rb * std::cos(f) * std::sin(c.theta));
}
double conicDy(const EntParam& p, double t) {
  Conic c = conicOf(p);
  double f = phiOf(t);
  return kRkTwoPi * (-c.ra * std::sin(f) * std::sin(c.theta) + c.rb * std::cos(f) * std::cos(c.theta));
}

// The direction angle of v in [0, 2pi); 0 for a zero vector.
double directionAngle(const Vector& v) {
  if (v.x == 0.0 && v.y == 0.0) return 0.0;
  double a = std::atan2(v.y, v.x);
  if (a < 0) a += kRkTwoPi;
  // A tiny negative angle plus 2pi can round to 2pi itself; folding that to 0 keeps the range half
  // open.
  return a >= kRkTwoPi ? 0.0 : a;
}

// Rounding down makes negative parameters come out right too: 1.25 and -0.75 both give 0.25.
double turnFraction(double t) { return t - std::floor(t); }

// ---------------------------------------------------------------- extreme parameters
// Whether parameter u lies in a..b read modulo one turn.
bool rangeHolds(double a, double b, double u) {
  if (b < a) std::swap(a, b);
  double s = turnFraction(a), e = turnFraction(b);
  u = turnFraction(u);
  // An empty range holds just its own point; without this test the seam rule below would widen it
  // to a full turn.
  if (a == b) return u == s;
  // For 0.75..1.25, s is 0.75 and e goes from 0.25 to 1.25; u = 0.1 is then read as 1.1 and held,
  // u = 0.5 as 1.5 and not. The full range 0..1 has s = e = 0 and becomes one whole turn.
  if (e < s + kRangeSeamTol) e += 1.0;
  if (u < s) u += 1.0;
  // The end itself does not count as held; extremeIn then compares the two ends and finds the
  // extreme there.
  return u < e;
}

// The extreme parameter u when a..b holds it, else the better end.
double extremeIn(const EntParam& p, double a, double b, double u, PointOp value, bool least) {
  // The answer is a fraction of a turn even where a..b runs past 1: in 0.75..1.25 an extreme at
  // parameter 0 comes back as 0, not 1. It is the same point of the curve.
  if (rangeHolds(a, b, u)) return u;
  double va = value(p, a), vb = value(p, b);
  return least ? (vb < va ? b : a) : (vb > va ? b : a);
}

// Parameters where x (or y) of a conic is greatest; least half a turn on.
double greatestXParam(const Conic& c) {
  // As a function of the angle f, x is the centre plus A cos f + B sin f with A = ra cos theta and
  // B = -rb sin theta, which is greatest at atan2(B, A). A circle gives 0 here and 0.25 for y.
  return turnFraction(std::atan2(-c.rb * std::sin(c.theta), c.ra * std::cos(c.theta)) / kRkTwoPi);
}
double greatestYParam(const Conic& c) {
  return turnFraction(std::atan2(c.rb * std::cos(c.theta), c.ra * std::sin(c.theta)) / kRkTwoPi);
}

double conicLeastX(const EntParam& p, double a, double b) {
  return extremeIn(p, a, b, turnFraction(greatestXParam(conicOf(p)) + 0.5), conicX, true);
}
double conicGreatestX(const EntParam& p, double a, double b) {
  return extremeIn(p, a, b, greatestXParam(conicOf(p)), conicX, false);
}
double conicLeastY(const EntParam& p, double a, double b) {
  return extremeIn(p, a, b, turnFraction(greatestYParam(conicOf(p)) + 0.5), conicY, true);
}
double conicGreatestY(const EntParam& p, double a, double b) {
  return extremeIn(p, a, b, greatestYParam(conicOf(p)), conicY, false);
}

// ---------------------------------------------------------------- numeric integrals
const CurveSegmentOps* g_row = nullptr;
// The row and segment the integrands below read. They are set only while integrate runs, so one
// integration must end before another begins, and the integrands cannot be called on their own.
const EntParam* g_segment = nullptr;

double at(PointOp op, double t) { return op(*g_segment, t); }
double y3dx(double t) { return std::pow(at(g_row->y, t), 3) * at(g_row->dx, t) / 3; }
// The minus makes the x integrals carry the same sign as the y integrals around a closed outline:
// both are negative for a counter-clockwise walk and positive for a clockwise one.
double x3dy(double t) { return -(std::pow(at(g_row->x, t), 3) * at(g_row->dy, t) / 3); }
double y2dx(double t) { return at(g_row->y, t) * at(g_row->y, t) * at(g_row->dx, t) / 2; }
double x2dy(double t) { return -(at(g_row->x, t) * at(g_row->x, t) * at(g_row->dy, t) / 2); }
// The length of the derivative vector; its integral over t is the length of the curve.
double speed(double t) { return std::hypot(at(g_row->dx, t), at(g_row->dy, t)); }

double integrate(const EntParam& p, RkCalcFunc f, double a, double b) {
  // Both pointers must stand before calcIntegrate calls f, which gets nothing but t; p has to
  // outlive the call.
  g_row = &curveOps(p);
  g_segment = &p;
  double result = 0.0;
  calcIntegrate(f, a, b, kIntegrateMinWidth, kIntegrateTol, &result, nullptr);
  g_row = nullptr;
  g_segment = nullptr;
  return result;
}

double numericY3dX(const EntParam& p, double a, double b) { return integrate(p, y3dx, a, b); }
double numericX3dY(const EntParam& p, double a, double b) { return integrate(p, x3dy, a, b); }
double numericY2dX(const EntParam& p, double a, double b) { return integrate(p, y2dx, a, b); }
double numericX2dY(const EntParam& p, double a, double b) { return integrate(p, x2dy, a, b); }
double numericLength(const EntParam& p, double a, double b) { return integrate(p, speed, a, b); }

double centroidX(const EntParam& p, double a, double b) {
  const CurveSegmentOps& r = curveOps(p);
  // The area is that of the whole segment, while the moment is taken over a..b, so the quotient
  // fits only when a..b is the segment's full range. The sign given by the walking direction
  // cancels, and a zero area yields 0 instead of a division.
  double area = r.integralYdX(p);
  return area == 0.0 ? 0.0 : r.firstMomentY(p, a, b) / area;
}
double centroidY(const EntParam& p, double a, double b) {
  const CurveSegmentOps& r = curveOps(p);
  double area = r.integralYdX(p);
  return area == 0.0 ? 0.0 : r.firstMomentX(p, a, b) / area;
}

// Fillers for table places without a computation of their own, one for each function signature; a
// caller gets a plain 0 and no sign of failure.
double zeroRange(const EntParam&, double, double) { return 0.0; }
double zeroPoint(const EntParam&, double) { return 0.0; }
double zeroParam(const EntParam&) { return 0.0; }
double oneParam(const EntParam&) { return 1.0; }

// ---------------------------------------------------------------- row 0: line
double lineX(const EntParam& p, double t) { return p.line.start.x + (p.line.end.x - p.line.start.x) * t; }
double lineY(const EntParam& p, double t) { return p.line.start.y + (p.line.end.y - p.line.start.y) * t; }
// The derivative of a line is constant, so t is ignored and the line integrals below use this as
// the whole step in x.
double lineDx(const EntParam& p, double) { return p.line.end.x - p.line.start.x; }
double lineDy(const EntParam& p, double) { return p.line.end.y - p.line.start.y; }

// A coordinate changes in one direction along a line, so an extreme is at an end. On a tie, such
// as y of a horizontal line, a is returned.
double betterEnd(const EntParam& p, double a, double b, PointOp value, bool least) {
  double va = value(p, a), vb = value(p, b);
  return least ? (vb < va ? b : a) : (vb > va ? b : a);
}
double lineLeastX(const EntParam& p, double a, double b) { return betterEnd(p, a, b, lineX, true); }
double lineGreatestX(const EntParam& p, double a, double b) { return betterEnd(p, a, b, lineX, false); }
double lineLeastY(const EntParam& p, double a, double b) { return betterEnd(p, a, b, lineY, true); }
double lineGreatestY(const EntParam& p, double a, double b) { return betterEnd(p, a, b, lineY, false); }

// The range is ignored here and in the line integrals below: they cover the whole line from start
// to end.
double lineLength(const EntParam& p, double, double) {
  return std::hypot(p.line.end.x - p.line.start.x, p.line.end.y - p.line.start.y);
}
// The signed trapezoid between the line and the x axis: from (0,1) to (2,3) it is (1 + 3) * 2 / 2
// = 4, and -4 when run backwards.
double lineYdX(const EntParam& p) { return (p.line.start.y + p.line.end.y) * (p.line.end.x - p.line.start.x) / 2; }

// The integrals of u^3/3 and u^2/2 along the line against dv, u and v being
// the line's coordinates in either order.
double cubeAlong(double u0, double du, double dv) {
  if (std::fabs(dv) < kLineFlatTol) return 0.0;
  // The cube of u0 + du * t, divided by 3 and integrated over t from 0 to 1. With u0 = 1, du = 2
  // and dv = 3 this is 3 * (1/3 + 1 + 4/3 + 2/3) = 10.
  return dv * (u0 * u0 * u0 / 3 + u0 * u0 * du / 2 + u0 * du * du / 3 + du * du * du / 12);
}
double squareAlong(double u0, double du, double dv) {
  if (std::fabs(dv) < kLineFlatTol) return 0.0;
  // The same for the square: u0 = 1, du = 2 and dv = 3 give 3 * (1/2 + 1 + 2/3) = 6.5.
  return dv * (u0 * u0 / 2 + u0 * du / 2 + du * du / 6);
}
double lineY3dX(const EntParam& p, double, double) {
  return cubeAlong(p.line.start.y, lineDy(p, 0), lineDx(p, 0));
}
double lineX3dY(const EntParam& p, double, double) {
  // Negated as in x3dy, so that lines and curves of one outline can be summed.
  return -cubeAlong(p.line.start.x, lineDx(p, 0), lineDy(p, 0));
}
double lineY2dX(const EntParam& p, double, double) {
  return squareAlong(p.line.start.y, lineDy(p, 0), lineDx(p, 0));
}
double lineX2dY(const EntParam& p, double, double) {
  return -squareAlong(p.line.start.x, lineDx(p, 0), lineDy(p, 0));
}

// ---------------------------------------------------------------- row 1: circle
double circleLength(const EntParam& p, double, double) { return kRkTwoPi * p.circ.radius; }
// Negative because the parameter runs counter-clockwise; the centre drops out over a full turn.
double circleYdX(const EntParam& p) { return -kRkPi * p.circ.radius * p.circ.radius; }

// ---------------------------------------------------------------- row 2: arc
// The parameters of the arc's ends; the arc runs counter-clockwise t0 -> t1.
double arcT0(const EntParam& p) {
  // A zero direction byte swaps the ends, so the parameters still rise counter-clockwise; the
  // integrals therefore do not show the stored direction.
  const Vector& first = p.arc.direction ? p.arc.start : p.arc.end;
  return directionAngle({first.x - p.arc.centre.x, first.y - p.arc.centre.y}) / kRkTwoPi;
}
double arcT1(const EntParam& p) {
  const Vector& second = p.arc.direction ? p.arc.end : p.arc.start;
  double t1 = directionAngle({second.x - p.arc.centre.x, second.y - p.arc.centre.y}) / kRkTwoPi;
  // An end not beyond the start gets one more turn: from 270 to 90 degrees the range is
  // 0.75..1.25. Coinciding ends make a full turn, not an empty arc.
  return t1 > arcT0(p) ? t1 : t1 + 1.0;
}
double arcLength(const EntParam& p, double a, double b) { return (b - a) * p.arc.radius * kRkTwoPi; }

// The antiderivative of y dx along a circle arc at angle phi.
double arcYdXAt(const EntParam& p, double phi) {
  double r = p.arc.radius;
  // From y = centre.y + r sin phi and dx = -r sin phi dphi. Over a full turn only the phi/2 term
  // remains and gives -pi r * r, as circleYdX does.
  return p.arc.centre.y * r * std::cos(phi) - r * r * (phi / 2 - std::sin(2 * phi) / 4);
}
// The angles may pass 2pi and must not be folded back, since the phi/2 term counts the turn.
double arcYdX(const EntParam& p) { return arcYdXAt(p, phiOf(arcT1(p))) - arcYdXAt(p, phiOf(arcT0(p))); }

// ---------------------------------------------------------------- row 3: ellipse
double ellipseYdX(const EntParam& p) { return -kRkPi * p.oval.longRadius * p.oval.shortRadius; }

// ---------------------------------------------------------------- row 4: elliptic arc
Vector g_footTarget;
// Input of footDistance, set by nearestParam for the time of one search; searches must not
// overlap.
const EntParam* g_footSegment = nullptr;

double footDistance(double t) {
  double dx = conicX(*g_footSegment, t) - g_footTarget.x;
  double dy = conicY(*g_footSegment, t) - g_footTarget.y;
  // The squared distance has its minimum at the same parameter, so no root is needed.
  return dx * dx + dy * dy;
}

// The parameter of the point of the whole ellipse nearest to `target`.
double nearestParam(const EntParam& p, const Vector& target) {
  g_footSegment = &p;
  g_footTarget = target;
  double t = calcMinimize(footDistance, 0.0, 1.0, kFootTol, kFootGridSteps, nullptr, 1);
  g_footSegment = nullptr;
  return t;
}

// The parameter of an ellipse is not the direction angle of its point: with radii 2 and 1, t =
// 0.125 lies at about 26.6 degrees, not 45. Hence the search in place of directionAngle.
double earcT0(const EntParam& p) { return nearestParam(p, p.earc.direction ? p.earc.start : p.earc.end); }
double earcT1(const EntParam& p) {
  double t1 = nearestParam(p, p.earc.direction ? p.earc.end : p.earc.start);
  // The wrap of arcT1; the start is searched anew, so one call costs two searches.
  return t1 > earcT0(p) ? t1 : t1 + 1.0;
}

// The antiderivative of y dx along an ellipse at angle phi.
double earcYdXAt(const EntParam& p, double phi) {
  Conic c = conicOf(p);
  double s = std::sin(c.theta), k = std::cos(c.theta);
  // With these, y is centre.y + alpha cos + beta sin and x is centre.x + gamma cos - delta sin;
  // the return below integrates y dx term by term. Over a full turn it leaves -pi (alpha delta +
  // beta gamma), which is -pi ra rb as in ellipseYdX.
  double alpha = c.ra * s, beta = c.rb * k, gamma = c.ra * k, delta = c.rb * s;
  double sn = std::sin(phi), cs = std::cos(phi);
  return c.q.y * (gamma * cs - delta * sn) - (alpha * gamma + beta * delta) * sn * sn / 2 -
         alpha * delta * (phi / 2 + std::sin(2 * phi) / 4) - beta * gamma * (phi / 2 - std::sin(2 * phi) / 4);
}
double earcYdX(const EntParam& p) { return earcYdXAt(p, phiOf(earcT1(p))) - earcYdXAt(p, phiOf(earcT0(p))); }

// ---------------------------------------------------------------- the table
const CurveSegmentOps kCurveSegmentOps[6] = {
    // 0 line
    {zeroParam, oneParam, lineX, lineY, lineDx, lineDy, lineLeastX, lineGreatestX, lineLeastY, lineGreatestY,
     zeroRange, zeroRange, lineLength, lineYdX, lineY3dX, lineX3dY, lineY2dX, lineX2dY},
    // 1 circle
    {zeroParam, oneParam, conicX, conicY, conicDx, conicDy, conicLeastX, conicGreatestX, conicLeastY,
     conicGreatestY, centroidX, centroidY, circleLength, circleYdX, numericY3dX, numericX3dY, numericY2dX,
     numericX2dY},
    // 2 arc
    {arcT0, arcT1, conicX, conicY, conicDx, conicDy, conicLeastX, conicGreatestX, conicLeastY, conicGreatestY,
     centroidX, centroidY, arcLength, arcYdX, numericY3dX, numericX3dY, numericY2dX, numericX2dY},
    // 3 ellipse
    {zeroParam, oneParam, conicX, conicY, conicDx, conicDy, conicLeastX, conicGreatestX, conicLeastY,
     conicGreatestY, zeroRange, zeroRange, numericLength, ellipseYdX, numericY3dX, numericX3dY, numericY2dX,
     numericX2dY},
    // 4 elliptic arc
    {earcT0, earcT1, conicX, conicY, conicDx, conicDy, conicLeastX, conicGreatestX, conicLeastY,
     conicGreatestY, zeroRange, zeroRange, numericLength, earcYdX, numericY3dX, numericX3dY, numericY2dX,
     numericX2dY},
    // 5 any other kind
    {zeroParam, oneParam, zeroPoint, zeroPoint, zeroPoint, zeroPoint, zeroRange, zeroRange, zeroRange,
     zeroRange, zeroRange, zeroRange, zeroRange, zeroParam, zeroRange, zeroRange, zeroRange, zeroRange},
};

}  // namespace

// The index is 0 to 5 for any input, so the lookup stays within the six rows; the reference is to
// a static table and stays valid.
const CurveSegmentOps& curveOps(const EntParam& p) { return kCurveSegmentOps[sysCalcCurveKindIndex(&p)]; }

}  // namespace rkcalc

// The numbers returned are the row positions of kCurveSegmentOps, so the cases here and the rows
// there must change together.
RK_API int sysCalcCurveKindIndex(const EntParam* p) {
  // Null falls into the row for other kinds, whose operations give 0 apart from the end parameter
  // 1.
  if (!p) return 5;
  switch (static_cast<uint8_t>(p->kind)) {
    case kEntLine: return 0;
    case kEntCirc: return 1;
    case kEntArc: return 2;
    case kEntOval: return 3;
    case kEntEarc: return 4;
    default: return 5;
  }
}
