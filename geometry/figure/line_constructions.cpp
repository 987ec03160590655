// The line constructions of the drafting commands: tangents from a point
// and common tangents (as found or as segments of a given length), tangents
// at a given angle, and segments from points, angles and lengths.
#include <cmath>

#include "RkEnti32/construct.h"
#include "figure/tangent_ops.h"

namespace {

using rkgeo::add;
using rkgeo::mul;
using rkgeo::sub;

// A tangent direction this near the frame's axes is taken as parallel to it.
constexpr double kAxisDirectionTol = 1e-8;

// The segment of the length through the middle of a and b, from the b side
// to the a side.
void centredSegment(const Vector& a, const Vector& b, double length, Vector* start, Vector* end) {
  Vector m = mul(0.5, add(a, b));
  Vector d = rkgeo::unit(sub(a, b));
  *start = sub(m, mul(length / 2, d));
  *end = add(m, mul(length / 2, d));
}

// The segment of the length in direction d centred on centre.
void segmentAlong(const Vector& centre, const Vector& d, double length, Vector* start, Vector* end) {
  *start = sub(centre, mul(length / 2, d));
  *end = add(centre, mul(length / 2, d));
}

// Distance from u to the line y = m x + k.
double distanceToSlope(const Vector& u, double m, double k) { return std::fabs(m * u.x - u.y + k) / std::sqrt(m * m + 1); }

// The tangent with direction beta in the frame, on the side of u; the
// segment is centred where it crosses the frame's second axis.
void frameTangent(double beta, double r1, double r2, double length, const Vector& u, Vector* p1, Vector* p2) {
  double half = length / 2;
  if (std::fabs(std::cos(beta)) < kAxisDirectionTol) {
    double x0 = sysVclcCalcSign(u.x) * r1;
    *p1 = {x0, half};
    *p2 = {x0, -half};
    return;
  }
  if (std::fabs(std::sin(beta)) < kAxisDirectionTol) {
    double y0 = sysVclcCalcSign(u.y) * r2;
    *p1 = {half, y0};
    *p2 = {-half, y0};
    return;
  }
  double m = std::sin(beta) / std::cos(beta);
  double k = r1 * std::sqrt(m * m + r2 * r2 / (r1 * r1));
  double hx = half * std::cos(beta);
  bool upper = distanceToSlope(u, m, k) < distanceToSlope(u, m, -k);
  double c = upper ? k : -k;
  *p1 = {hx, m * hx + c};
  *p2 = {-hx, -m * hx + c};
}

}  // namespace

RK_API int tvsFgclcLineTpt(const Vector* point, const FigRec* fig, const Vector* pick, uint8_t onFigureAllowed,
                           Vector* start, Vector* end) {
  if (!point || !fig || !pick || !start || !end) return 0;
  return rkgeo::fgclcTangentFromPoint(*point, *fig, *pick, onFigureAllowed != 0, start, end) ? 1 : 0;
}

RK_API int tvsFgclcLineTptCp(const Vector* point, const FigRec* fig, const Vector* pick, double length,
                             Vector* start, Vector* end) {
  if (!point || !fig || !pick || !start || !end) return 0;
  Vector a, b;
  if (!rkgeo::fgclcTangentFromPoint(*point, *fig, *pick, true, &a, &b)) return 0;
  centredSegment(a, b, length, start, end);
  return 1;
}

RK_API int tvsFgclcLine2Tan(const FigRec* fig1, const FigRec* fig2, Vector* picks, Vector* start, Vector* end) {
  if (!fig1 || !fig2 || !picks || !start || !end) return 0;
  return rkgeo::fgclcTangentOf2Fig(*fig1, *fig2, picks, false, start, end) ? 1 : 0;
}

RK_API int tvsFgclcLine2TanCp(const FigRec* fig1, const FigRec* fig2, Vector* picks, double length,
                              Vector* start, Vector* end) {
  if (!fig1 || !fig2 || !picks || !start || !end) return 0;
  Vector a, b;
  if (!rkgeo::fgclcTangentOf2Fig(*fig1, *fig2, picks, true, &a, &b)) return 0;
  centredSegment(a, b, length, start, end);
  return 1;
}

RK_API int tvsFgclcLineParL(const Vector* p1, const Vector* p2, const Vector* centre, double length,
                            Vector* start, Vector* end) {
  if (!p1 || !p2 || !centre || !start || !end) return 0;
  segmentAlong(*centre, mul(-1.0, rkgeo::unit(sub(*p1, *p2))), length, start, end);
  return 1;
}

RK_API int tvsFgclcLineParP(const Vector* p1, const Vector* p2, const Vector* centre, double length,
                            Vector* start, Vector* end) {
  if (!p1 || !p2 || !centre || !start || !end) return 0;
  segmentAlong(*centre, rkgeo::rot90(rkgeo::unit(sub(*p1, *p2))), length, start, end);
  return 1;
}

RK_API int tvsFgclcLinePtAnCp(const Vector* centre, double angle, double length, Vector* start, Vector* end) {
  if (!centre || !start || !end) return 0;
  segmentAlong(*centre, {std::cos(angle), std::sin(angle)}, length, start, end);
  return 1;
}

RK_API int tvsFgclcLinePRa(const Vector* p1, const Vector* p2, const Vector* centre, double angle, double length,
                           Vector* start, Vector* end) {
  if (!p1 || !p2 || !centre || !start || !end) return 0;
  Vector d = sub(*p2, *p1);
  if (d.y < 0) d = mul(-1.0, d);  // the reference direction points upward
  double theta = std::fabs(d.x) < kRkZeroTol ? angle + kRkHalfPi : sysVclcCalcAtan(&d) + angle;
  segmentAlong(*centre, {std::cos(theta), std::sin(theta)}, length, start, end);
  return 1;
}

RK_API int tvsFgclcLineTAn(const FigRec* fig, double angle, double length, const Vector* pick, Vector* start,
                           Vector* end) {
  if (!fig || !pick || !start || !end) return 0;
  rkgeo::FigEllipse e;
  if (!rkgeo::fgclcFigEllipse(*fig, &e)) return 0;  // lines and other kinds
  e.angle = rkgeo::NormaliseAxisAngle(e.angle);
  Vector p1, p2;
  frameTangent(angle - e.angle, e.r1, e.r2, length, rkgeo::toFrame(e, *pick), &p1, &p2);
  *start = rkgeo::fromFrame(e, p1);
  *end = rkgeo::fromFrame(e, p2);
  return 1;
}
