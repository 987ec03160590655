// Crossings of a line with an ellipse, solved in the ellipse's axis frame
// from the line's equation A x + B y + K = 0: a tangent point, the two
// points of a secant, and the points on both a segment and an elliptic arc.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "cross/cross_ops.h"

namespace {

// The discriminant counts as 0 (a tangent) within this size.
constexpr double kTangentTol = 1e-5;

// Crossings in the axis frame of an ellipse with semi-axes a and b.
uint16_t crossInFrame(const Vector& s, const Vector& e, double h, double a, double b, Vector* out) {
  double A = e.y - s.y, B = -(e.x - s.x), K = e.x * s.y - e.y * s.x;
  if (std::fabs(A) <= kRkGeomTol && std::fabs(h - b) < kRkGeomTol) {
    out[0] = {0.0, s.y <= 0 ? -b : b};
    return 1;
  }
  if (std::fabs(B) <= kRkGeomTol && std::fabs(h - a) < kRkGeomTol) {
    out[0] = {s.x <= 0 ? -a : a, 0.0};
    return 1;
  }
  double D = A * A * a * a + B * B * b * b - K * K;
  if (std::fabs(D) <= kTangentTol) {
    out[0] = {-K * A * a * a / (K * K + D), -K * B * b * b / (K * K + D)};
    return 1;
  }
  if (!(D > 0)) return 0;
  if (std::fabs(A) < kRkGeomTol) {
    double y0 = e.y, x = a * std::sqrt(std::fmax(0.0, (b - y0) * (b + y0))) / b;
    out[0] = {x, y0};
    out[1] = {-x, y0};
  } else if (std::fabs(B) < kRkGeomTol) {
    double x0 = e.x, y = b * std::sqrt(std::fmax(0.0, (a - x0) * (a + x0))) / a;
    out[0] = {x0, y};
    out[1] = {x0, -y};
  } else {
    double root = std::sqrt(D) * B * a * b;
    double x1 = (-K * A * a * a - root) / (K * K + D), x2 = (-K * A * a * a + root) / (K * K + D);
    out[0] = {x1, -(A * x1 + K) / B};
    out[1] = {x2, -(A * x2 + K) / B};
  }
  return 2;
}

uint16_t crossLineEllipse(const LineParam& line, const Vector& centre, double a, double b, double angle,
                          Vector* out) {
  if (rkvec::equalPoints(line.start, line.end)) return 0;
  if (!rkgeo::usableRadius(a) || !rkgeo::usableRadius(b)) return 0;
  Vector foot;
  double h = tvsVclcPerLin(&line.start, &line.end, &centre, &foot);
  double sinA = std::sin(angle), cosA = std::cos(angle);
  Vector s, e;
  sysVclcEarcAxisRot(&line.start, &s, &centre, sinA, cosA);
  sysVclcEarcAxisRot(&line.end, &e, &centre, sinA, cosA);
  uint16_t n = crossInFrame(s, e, h, a, b, out);
  for (uint16_t i = 0; i < n; ++i) {
    Vector q = out[i];
    sysVclcEarcAxisOrg(&q, &out[i], &centre, sinA, cosA);
  }
  return n;
}

}  // namespace

RK_API uint16_t sysVclcCrossLnOv(const LineParam* line, const Vector* centre, double a, double b, double angle,
                                 Vector* out) {
  if (!line || !centre || !out) return 0;
  return crossLineEllipse(*line, *centre, a, b, angle, out);
}

RK_API int tvsVclcCrossLE(const LineParam* line, const EarcParam* earc, uint16_t* count, Vector* out) {
  if (!line || !earc || !count || !out) return 0;
  *count = 0;
  Vector from, to;
  rkgeo::ccwEnds(*earc, &from, &to);
  Vector pts[2];
  uint16_t n = crossLineEllipse(*line, earc->centre, earc->longRadius, earc->shortRadius, earc->axisAngle, pts);
  int onSegment = rkgeo::segmentSum(*line, pts, n);
  int onArc = rkgeo::rangeSum(earc->centre, from, to, pts, n);
  for (int i = 0; i < n; ++i) {
    int bit = i + 1;
    bool seg = onSegment == bit || onSegment == 3, arc = onArc == bit || onArc == 3;
    if (seg && arc) out[(*count)++] = pts[i];
  }
  return *count ? 1 : 0;
}
