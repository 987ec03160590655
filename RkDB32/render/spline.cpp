// The spline primitive: cubic Hermite segments through the given points
// (tangents half the difference of the neighbours, open or closed),
// sampled at a chord step that follows the device, collected in runs of at
// most 4095 points and drawn like a polyline.
#include <cmath>
#include <vector>

#include "RkDB32/vgdi.h"
#include "render/output_link.h"
#include "render/polylines.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr double kViewStep = 0.01;       // of the view's diagonal
constexpr double kOwnStep = 0.04;        // bitmaps and metafiles
constexpr double kPaperStep = 0.001;     // plot and print without a plot ratio
constexpr double kRatioDivisor = 2000.0;
constexpr double kPixelDivisor = 1000.0;
constexpr double kMinStep = 0.015;
constexpr double kShortSegment = 1e-6;
constexpr size_t kRunPoints = 4095;
constexpr double kMaxSamplesPerSegment = 4095.0;  // a segment far longer than the view is sampled no finer

double stepLength() {
  const Context& c = vgdi();
  double d = std::hypot(c.view.maxX - c.view.minX, c.view.maxY - c.view.minY);
  double step;
  switch (c.kind) {
    case kVgdiView: step = d * kViewStep; break;
    case kVgdiPlot:
    case kVgdiPrint: {
      double ratio = 0.0;
      step = outGetRatio(&ratio) && ratio > 0.0 ? std::min(d / (ratio * kRatioDivisor), d / (c.map.sx * kPixelDivisor))
                                                 : d * kPaperStep;
      break;
    }
    default: step = d * kOwnStep;
  }
  return step < kMinStep || !std::isfinite(step) ? kMinStep : step;
}

Vector add(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
Vector sub(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
Vector mul(double k, Vector a) { return {k * a.x, k * a.y}; }

// Collects the curve's points and draws each full run, the next run
// starting from the last point drawn.
class Collector {
 public:
  explicit Collector(std::vector<Vector>& points) : points_(points) {}
  void add(const Vector& p) {
    points_.push_back(p);
    if (points_.size() < kRunPoints) return;
    flush();
    points_.push_back(last_);
  }
  void flush() {
    if (points_.size() >= 2) maskedPolyline(points_.data(), static_cast<int>(points_.size()));
    if (!points_.empty()) last_ = points_.back();
    points_.clear();
  }

 private:
  std::vector<Vector>& points_;
  Vector last_{};
};

void segment(Collector& out, Vector p, Vector q, Vector tp, Vector tq, double step) {
  double length = std::hypot(q.x - p.x, q.y - p.y);
  if (length >= kShortSegment) {
    step = std::max(step, length / kMaxSamplesPerSegment);
    Vector c2 = sub(sub(mul(3.0, sub(q, p)), mul(2.0, tp)), tq);
    Vector c3 = add(add(mul(2.0, sub(p, q)), tp), tq);
    for (double t = 0.0; t < length; t += step) {
      double h = t / length;
      out.add(add(add(add(p, mul(h, tp)), mul(h * h, c2)), mul(h * h * h, c3)));
    }
  }
  out.add(q);
}

Vector tangent(const Vector* p, int n, int i, bool closed) {
  if (closed) return mul(0.5, sub(p[(i + 1) % n], p[(i + n - 1) % n]));
  if (i == 0 || i == n - 1) return {0.0, 0.0};
  return mul(0.5, sub(p[i + 1], p[i - 1]));
}

}  // namespace

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysVgdiDrawSpln(const Vector* points, int count, uint8_t closed) {
  if (!points || count < 2 || !vgdi().open) return 0;
  try {
    bool cyclic = closed == 1;
    double step = stepLength();
    Collector out(curveBuffer());
    for (int i = 0; i + 1 < count; ++i) {
      segment(out, points[i], points[i + 1], tangent(points, count, i, cyclic), tangent(points, count, i + 1, cyclic),
              step);
    }
    if (cyclic) {
      segment(out, points[count - 1], points[0], tangent(points, count, count - 1, true), tangent(points, count, 0, true),
              step);
    }
    out.flush();
    return 1;
  } catch (...) {
    return 0;
  }
}
