// B-spline curves of SPLINE entities: the knots checked (or made up,
// clamped or, for a closed spline, periodic), points evaluated by de Boor's
// algorithm in homogeneous coordinates (rational weights), and the curve
// sampled until the Catmull-Rom curve through the samples, which is how a
// native spline is drawn, stays within the tolerance of it.
#include "bspline.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rk::dxfimport {

namespace {

constexpr int kMaxDegree = 25;
constexpr size_t kMaxSamples = 32768;   // well inside a native spline's 65535 points
constexpr double kEvaluationWork = 1e6;  // samples times (degree + 1)^2, bounding the work of one curve
constexpr int kMaxPasses = 24;
constexpr double kCheckShare = 0.5;     // of the tolerance, between the checked points of a segment
constexpr int kChecks = 8;              // pieces of a segment compared

struct Curve {
  int p = 0;
  std::vector<Vector> ctrl;
  std::vector<double> w;
  std::vector<double> u;  // ctrl.size() + p + 1 knots
  size_t n() const { return ctrl.size(); }
  double lo() const { return u[static_cast<size_t>(p)]; }
  double hi() const { return u[n()]; }
};

bool finite(double v) { return std::isfinite(v); }

bool knotsFit(const std::vector<double>& u, size_t n, int p) {
  if (u.size() != n + static_cast<size_t>(p) + 1) return false;
  for (size_t i = 0; i < u.size(); i++) {
    if (!finite(u[i]) || (i && u[i] < u[i - 1])) return false;
  }
  return u[static_cast<size_t>(p)] < u[n];
}

// The file's curve, or one with made-up knots where the file's do not fit:
// clamped and uniform, or for a closed spline periodic over the control
// points with the first `p` repeated at the end.
Curve curveOf(const BSpline& s) {
  Curve c;
  c.ctrl = s.controls;
  size_t n = c.ctrl.size();
  c.p = std::min<int>(std::max(s.degree, 1), std::min<int>(kMaxDegree, static_cast<int>(n) - 1));
  bool weighted = s.weights.size() == n &&
                  std::all_of(s.weights.begin(), s.weights.end(), [](double v) { return finite(v) && v > 0; });
  c.w = weighted ? s.weights : std::vector<double>(n, 1.0);
  if (s.degree == c.p && knotsFit(s.knots, n, c.p)) {
    c.u = s.knots;
    return c;
  }
  size_t p = static_cast<size_t>(c.p);
  if (s.closed && n > p + 1) {
    for (size_t i = 0; i < p; i++) {
      c.ctrl.push_back(c.ctrl[i]);
      c.w.push_back(c.w[i]);
    }
    for (size_t i = 0; i < c.ctrl.size() + p + 1; i++) c.u.push_back(static_cast<double>(i));
    return c;
  }
  c.u.assign(p + 1, 0.0);
  for (size_t i = 1; i + p < n; i++) c.u.push_back(static_cast<double>(i));
  c.u.insert(c.u.end(), p + 1, static_cast<double>(n - p));
  return c;
}

// The span k (p <= k < n) with u[k] <= t < u[k + 1]; the last non-empty one at the end.
size_t spanOf(const Curve& c, double t) {
  size_t p = static_cast<size_t>(c.p), n = c.n();
  if (t >= c.hi()) {
    size_t k = n - 1;
    while (k > p && c.u[k] >= c.u[k + 1]) k--;
    return k;
  }
  auto first = c.u.begin() + static_cast<std::ptrdiff_t>(p), last = c.u.begin() + static_cast<std::ptrdiff_t>(n) + 1;
  size_t k = static_cast<size_t>(std::upper_bound(first, last, t) - c.u.begin()) - 1;
  return std::max(k, p);
}

struct Homogeneous {
  double x, y, w;
};

Vector pointAt(const Curve& c, double t, std::vector<Homogeneous>& d) {
  size_t p = static_cast<size_t>(c.p), k = spanOf(c, t);
  d.resize(p + 1);
  for (size_t j = 0; j <= p; j++) {
    size_t i = k - p + j;
    d[j] = {c.ctrl[i].x * c.w[i], c.ctrl[i].y * c.w[i], c.w[i]};
  }
  for (size_t r = 1; r <= p; r++) {
    for (size_t j = p; j >= r; j--) {
      size_t i = k - p + j;
      double span = c.u[i + p - r + 1] - c.u[i];
      double a = span > 0 ? (t - c.u[i]) / span : 0;
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y, (1 - a) * d[j - 1].w + a * d[j].w};
    }
  }
  return {d[p].x / d[p].w, d[p].y / d[p].w};
}

Vector plus(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
Vector minus(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
Vector times(double k, Vector a) { return {k * a.x, k * a.y}; }

// The samples and the curve drawn through them.
struct Samples {
  std::vector<double> t;
  std::vector<Vector> q;
  bool closed = false;
  // The tangent of the drawn curve at sample i: half the difference of the
  // neighbours, around the loop when closed (whose last sample repeats the
  // first), zero at the ends of an open one.
  Vector tangent(size_t i) const {
    size_t m = q.size();
    if (closed) {
      size_t loop = m - 1, at = i % loop;
      return times(0.5, minus(q[(at + 1) % loop], q[(at + loop - 1) % loop]));
    }
    if (i == 0 || i + 1 == m) return {0, 0};
    return times(0.5, minus(q[i + 1], q[i - 1]));
  }
  Vector drawnAt(size_t i, double h) const {
    Vector p = q[i], r = q[i + 1], tp = tangent(i), tr = tangent(i + 1);
    Vector c2 = minus(minus(times(3, minus(r, p)), times(2, tp)), tr);
    Vector c3 = plus(plus(times(2, minus(p, r)), tp), tr);
    return plus(plus(plus(p, times(h, tp)), times(h * h, c2)), times(h * h * h, c3));
  }
};

double toSegment(Vector p, Vector a, Vector b) {
  Vector d = minus(b, a), e = minus(p, a);
  double len2 = d.x * d.x + d.y * d.y;
  double h = len2 > 0 ? std::clamp((e.x * d.x + e.y * d.y) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(e.x - h * d.x, e.y - h * d.y);
}

// How far the points of one lie from the polyline of the other, either way.
double apart(const Vector* a, const Vector* b, int n) {
  double worst = 0;
  for (int k = 0; k < 2; k++, std::swap(a, b)) {
    for (int i = 0; i < n; i++) {
      double best = 1e300;
      for (int j = 0; j + 1 < n; j++) best = std::min(best, toSegment(a[i], b[j], b[j + 1]));
      worst = std::max(worst, best);
    }
  }
  return worst;
}

double extentDiagonal(const std::vector<Vector>& points) {
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const Vector& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return std::hypot(x1 - x0, y1 - y0);
}

}  // namespace

CurvePoints bsplineCurvePoints(const BSpline& s, double share) {
  CurvePoints out;
  if (s.controls.size() < 2) return out;
  // The work is done on the control points moved into the unit square, so
  // that no distance of far-out or huge numbers overflows; a B-spline
  // moves and scales with its control points.
  Vector lo = s.controls[0], hi = lo;
  for (const Vector& p : s.controls) {
    if (!finite(p.x) || !finite(p.y)) return out;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  double unit = std::max(hi.x - lo.x, hi.y - lo.y);
  if (!(unit > 0) || !finite(unit)) return out;
  BSpline square = s;
  for (Vector& p : square.controls) p = {(p.x - lo.x) / unit, (p.y - lo.y) / unit};
  Curve c = curveOf(square);
  std::vector<Homogeneous> scratch;
  Samples sm;
  double order = c.p + 1.0;
  size_t cap = std::min(kMaxSamples, static_cast<size_t>(kEvaluationWork / (order * order)));
  // A start of a few samples in every span of the knots.
  size_t perSpan = static_cast<size_t>(std::max(4, 2 * c.p));
  for (size_t k = static_cast<size_t>(c.p); k < c.n(); k++) {
    double a = c.u[k], b = c.u[k + 1];
    if (!(b > a)) continue;
    for (size_t j = 0; j < perSpan; j++) sm.t.push_back(a + (b - a) * static_cast<double>(j) / static_cast<double>(perSpan));
    if (sm.t.size() > cap / 2) break;
  }
  sm.t.push_back(c.hi());
  for (double t : sm.t) sm.q.push_back(pointAt(c, t, scratch));
  for (const Vector& p : sm.q)
    if (!finite(p.x) || !finite(p.y)) return out;
  double size = extentDiagonal(sm.q);
  if (!(size > 0)) return out;
  double tolerance = share * size;
  sm.closed = std::hypot(sm.q.back().x - sm.q.front().x, sm.q.back().y - sm.q.front().y) <= 1e-9 * size &&
              sm.q.size() > 3;
  if (sm.closed) sm.q.back() = sm.q.front();
  for (int pass = 0; pass < kMaxPasses && sm.q.size() < cap; pass++) {
    std::vector<double> t;
    std::vector<Vector> q;
    bool split = false;
    for (size_t i = 0; i + 1 < sm.q.size(); i++) {
      t.push_back(sm.t[i]);
      q.push_back(sm.q[i]);
      // The segment's piece of the curve and of the drawn curve, compared
      // by where they lie, not by parameter: the drawn curve slows down
      // towards the open ends, where its tangents are zero.
      Vector want[kChecks + 1], got[kChecks + 1];
      for (int k = 0; k <= kChecks; k++) {
        double h = static_cast<double>(k) / kChecks;
        want[k] = pointAt(c, sm.t[i] + h * (sm.t[i + 1] - sm.t[i]), scratch);
        got[k] = sm.drawnAt(i, h);
      }
      double worst = apart(want, got, kChecks + 1);
      if (worst > kCheckShare * tolerance && sm.t[i + 1] > sm.t[i] && q.size() + sm.q.size() < cap) {
        double mid = (sm.t[i] + sm.t[i + 1]) / 2;
        t.push_back(mid);
        q.push_back(pointAt(c, mid, scratch));
        split = true;
      }
    }
    t.push_back(sm.t.back());
    q.push_back(sm.q.back());
    sm.t = std::move(t);
    sm.q = std::move(q);
    if (!split) break;
  }
  out.closed = sm.closed;
  if (out.closed) sm.q.pop_back();
  for (const Vector& p : sm.q) out.points.push_back({lo.x + p.x * unit, lo.y + p.y * unit});
  return out;
}

}  // namespace rk::dxfimport
