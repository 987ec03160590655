// SPLINEs given by control points only become native splines through
// points on their B-spline curve: the curve drawn through those points
// (cubic Hermite segments, as the renderer draws a native spline) keeps
// within 0.1 % of the curve's size of curves whose points are known in
// closed form: a cubic Bezier curve, rational quarter and full circles, a
// degree-1 polygon and a spline whose knots the file leaves out.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

using dxftest::num;
using dxftest::r12;
constexpr double kPi = 3.14159265358979323846;

Vector at(Vector a, Vector b, double h) { return {a.x + h * (b.x - a.x), a.y + h * (b.y - a.y)}; }

// The native spline as it is drawn: Hermite segments through its points,
// tangents half the difference of the neighbours (around the loop when
// closed, zero at the ends of an open one).
std::vector<Vector> drawn(const std::vector<Vector>& q, bool closed) {
  size_t n = q.size();
  auto tangent = [&](size_t i) -> Vector {
    if (!closed && (i == 0 || i + 1 == n)) return {0, 0};
    Vector a = q[(i + 1) % n], b = q[(i + n - 1) % n];
    return {(a.x - b.x) / 2, (a.y - b.y) / 2};
  };
  std::vector<Vector> out;
  size_t spans = closed ? n : n - 1;
  for (size_t i = 0; i < spans; i++) {
    Vector p = q[i], r = q[(i + 1) % n], tp = tangent(i), tr = tangent((i + 1) % n);
    for (int k = 0; k < 8; k++) {
      double u = k / 8.0, u2 = u * u, u3 = u2 * u;
      double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
      out.push_back({h00 * p.x + h10 * tp.x + h01 * r.x + h11 * tr.x, h00 * p.y + h10 * tp.y + h01 * r.y + h11 * tr.y});
    }
  }
  out.push_back(closed ? q[0] : q[n - 1]);
  return out;
}

double toSegment(Vector p, Vector a, Vector b) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double h = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  Vector f = at(a, b, h);
  return std::hypot(p.x - f.x, p.y - f.y);
}

// The farthest any point of `from` lies from the polyline `to`.
double farthest(const std::vector<Vector>& from, const std::vector<Vector>& to) {
  double worst = 0;
  for (const Vector& p : from) {
    double best = 1e300;
    for (size_t i = 0; i + 1 < to.size(); i++) best = std::min(best, toSegment(p, to[i], to[i + 1]));
    worst = std::max(worst, best);
  }
  return worst;
}

std::vector<Vector> sampled(const std::function<Vector(double)>& curve) {
  std::vector<Vector> out;
  for (int i = 0; i <= 1000; i++) out.push_back(curve(i / 1000.0));
  return out;
}

double diagonal(const std::vector<Vector>& p) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Vector& v : p) x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  return std::hypot(x1 - x0, y1 - y0);
}

std::string spline(int degree, int flags, const std::vector<Vector>& controls, const std::vector<double>& knots,
                   const std::vector<double>& weights = {}) {
  std::string s = "0\nSPLINE\n8\n0\n70\n" + std::to_string(flags) + "\n71\n" + std::to_string(degree) + "\n72\n" +
                  std::to_string(knots.size()) + "\n73\n" + std::to_string(controls.size()) + "\n74\n0\n";
  for (double k : knots) s += "40\n" + num(k) + "\n";
  for (double w : weights) s += "41\n" + num(w) + "\n";
  for (const Vector& c : controls) s += "10\n" + num(c.x) + "\n20\n" + num(c.y) + "\n30\n0\n";
  return s;
}

class Splines : public dxftest::ImportTest {
 protected:
  static std::vector<Vector> pointsOf(EntRecord* e) {
    std::vector<Vector> out;
    for (uint16_t i = 0; i < e->pointCount; i++) {
      PointNode* p = sysDbGetEntVect(e, i);
      out.push_back({p->x, p->y});
    }
    return out;
  }
};

TEST_F(Splines, ControlPointSplinesFollowTheirCurveWithinATenthOfAPercent) {
  const double h = std::sqrt(0.5);
  Vector b0{0, 0}, b1{30, 90}, b2{100, -40}, b3{120, 50};
  auto bezier = [&](double t) {
    double s = 1 - t;
    return Vector{s * s * s * b0.x + 3 * s * s * t * b1.x + 3 * s * t * t * b2.x + t * t * t * b3.x,
                  s * s * s * b0.y + 3 * s * s * t * b1.y + 3 * s * t * t * b2.y + t * t * t * b3.y};
  };
  auto arc = [](double from, double to) {
    return [=](double t) {
      double a = from + t * (to - from);
      return Vector{1000 * std::cos(a), 1000 * std::sin(a)};
    };
  };
  auto polygon = [](double t) {
    Vector p[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
    double s = std::min(t * 3, 2.999999);
    int i = static_cast<int>(s);
    return at(p[i], p[i + 1], s - i);
  };
  struct Row {
    const char* what;
    std::string entity;
    std::function<Vector(double)> curve;
    bool closed;
  } rows[] = {
      {"cubic Bezier", spline(3, 8, {b0, b1, b2, b3}, {0, 0, 0, 0, 1, 1, 1, 1}), bezier, false},
      {"rational quarter circle", spline(2, 12, {{1000, 0}, {1000, 1000}, {0, 1000}}, {0, 0, 0, 1, 1, 1}, {1, h, 1}),
       arc(0, kPi / 2), false},
      {"rational full circle, closed",
       spline(2, 13, {{1000, 0}, {1000, 1000}, {0, 1000}, {-1000, 1000}, {-1000, 0}, {-1000, -1000}, {0, -1000},
                      {1000, -1000}, {1000, 0}},
              {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, {1, h, 1, h, 1, h, 1, h, 1}),
       arc(0, 2 * kPi), true},
      {"degree 1", spline(1, 8, {{0, 0}, {10, 0}, {10, 10}, {20, 10}}, {0, 0, 1, 2, 3, 3}), polygon, false},
      // Without knots the curve is clamped and uniform: a cubic of four
      // control points is the Bezier curve of them.
      {"knots left out", spline(3, 8, {b0, b1, b2, b3}, {}), bezier, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ASSERT_EQ(readText(r12(r.entity)), 1);
    auto splines = ofKind(kEntSpln);
    ASSERT_EQ(splines.size(), 1u);
    dxftest::Param p(splines[0]);
    std::vector<Vector> points = pointsOf(splines[0]);
    ASSERT_EQ(points.size(), p.p.spln.count);
    EXPECT_EQ(p.p.spln.closed != 0, r.closed);
    std::vector<Vector> want = sampled(r.curve), got = drawn(points, p.p.spln.closed != 0);
    double tolerance = 0.001 * diagonal(want);
    EXPECT_LE(farthest(got, want), tolerance);
    EXPECT_LE(farthest(want, got), tolerance);
    EXPECT_LT(points.size(), 2000u) << "no more points than the curve needs";
  }
}

// Fit points, where the SPLINE declares them, are the native spline's points.
TEST_F(Splines, FitPointsStayTheSplinesPoints) {
  ASSERT_EQ(readText(r12("0\nSPLINE\n8\n0\n70\n8\n71\n3\n73\n4\n74\n3\n10\n0\n20\n0\n10\n1\n20\n5\n10\n2\n20\n5\n10\n3\n"
                         "20\n0\n11\n0\n21\n0\n11\n1.5\n21\n3.7\n11\n3\n21\n0\n")),
            1);
  auto splines = ofKind(kEntSpln);
  ASSERT_EQ(splines.size(), 1u);
  std::vector<Vector> points = pointsOf(splines[0]);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points[1].x, 1.5);
  EXPECT_DOUBLE_EQ(points[1].y, 3.7);
}

}  // namespace
