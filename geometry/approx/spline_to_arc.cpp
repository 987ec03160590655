// A spline (a Catmull-Rom curve through its points) as circular arcs and
// short straight records within a distance tolerance: each cubic segment is
// covered from both ends alternately by arcs grown step by step along the
// curve parameter while the curve stays within the tolerance of the arc.
#include <cmath>
#include <cstdint>
#include <utility>

#include "RkEnti32/approx.h"
#include "RkEnti32/vector.h"
#include "RkSys32.h"
#include "figure/figure_ops.h"

namespace {

using rkgeo::add;
using rkgeo::cross;
using rkgeo::dist;
using rkgeo::mul;
using rkgeo::sub;

constexpr uint32_t kAllocFlags = 2;
constexpr uint32_t kFirstRecords = 500;   // records of the first result block
constexpr uint32_t kGrowRecords = 100;    // records added when it is full
constexpr uint32_t kMaxRecords = UINT16_MAX;  // the caller's count is 16-bit
constexpr double kAngleFactor = 0.17453292519943295;  // pi/18: the angle tolerance per unit of distance
constexpr double kNearFactor = 10.0;      // ends this many tolerances apart are joined straight
constexpr double kMinStep = 1e-5;         // the smallest parameter step a fit takes
constexpr double kSegmentDone = 1e-8;     // the two covering ends have met

// A block of the kernel's allocator, freed unless handed out.
class KernelBlock {
 public:
  explicit KernelBlock(size_t bytes) : p_(sysKrnlGlobalAllocPtr(kAllocFlags, bytes)) {}
  ~KernelBlock() {
    if (p_) sysKrnlGlobalFreePtr(p_);
  }
  KernelBlock(const KernelBlock&) = delete;
  KernelBlock& operator=(const KernelBlock&) = delete;
  void* get() const { return p_; }
  void* release() { return std::exchange(p_, nullptr); }
  bool grow(size_t bytes) {
    void* q = sysKrnlGlobalReAllocPtr(p_, bytes, kAllocFlags);
    if (q) p_ = q;
    return q != nullptr;
  }

 private:
  void* p_;
};

// The result block with its record count.
class Records {
 public:
  Records() : block_(kFirstRecords * sizeof(ArcParam)), capacity_(kFirstRecords) {}
  bool ok() const { return block_.get() != nullptr; }
  uint32_t size() const { return n_; }
  bool append(const ArcParam& r) {
    if (n_ == capacity_) {
      if (capacity_ >= kMaxRecords || !block_.grow((capacity_ + kGrowRecords) * sizeof(ArcParam))) return false;
      capacity_ += kGrowRecords;
    }
    static_cast<ArcParam*>(block_.get())[n_++] = r;
    return true;
  }
  ArcParam* release() { return static_cast<ArcParam*>(block_.release()); }

 private:
  KernelBlock block_;
  uint32_t capacity_;
  uint32_t n_ = 0;
};

// One cubic Hermite segment P(t) = A t^3 + B t^2 + M0 t + P0 with its
// tolerances.
struct Segment {
  Vector a, b, m0, p0;
  double tol;       // distance tolerance
  double angleTol;  // angle tolerance
  double near;      // near distance
  Vector at(double t) const { return add(add(mul(t * t * t, a), mul(t * t, b)), add(mul(t, m0), p0)); }
  Vector slope(double t) const { return add(add(mul(3 * t * t, a), mul(2 * t, b)), m0); }
};

ArcParam straight(const Vector& from, const Vector& to) {
  ArcParam r{};
  r.start = from;
  r.end = to;
  return r;
}

// The signed angle from the chord direction w to the tangent.
double chordAngle(const Vector& w, const Vector& tangent) {
  Vector t = rkgeo::unit(tangent);
  double s = cross(w, t) >= kRkGeomTol ? 1.0 : -1.0;
  double c = cross(mul(s, rkgeo::rot90(w)), t);
  return std::asin(std::fmax(-1.0, std::fmin(1.0, c))) + s * kRkHalfPi;
}

// The arc from p1 to p2 with tangents t1 and t2, or a straight record; false
// when the tangents fit no circle.
bool ArcFromTangents(const Segment& s, const Vector& p1, const Vector& t1, const Vector& p2, const Vector& t2,
                     ArcParam* out) {
  if (dist(p1, p2) < s.near) {
    *out = straight(p1, p2);
    return true;
  }
  if (rkvec::length(t1) < kRkGeomTol || rkvec::length(t2) < kRkGeomTol) return false;
  Vector w = rkgeo::unit(sub(p2, p1));
  double a1 = chordAngle(w, t1), a2 = chordAngle(w, t2);
  if (!(std::fabs(a1 + a2) <= s.angleTol)) return false;
  if (std::fabs(a1 - a2) / 2 < s.angleTol / 4) {
    *out = straight(p1, p2);
    return true;
  }
  // The normal at p1 meets the perpendicular bisector of the chord.
  Vector d = sub(p2, p1);
  double det = t1.x * d.y - t1.y * d.x;
  if (!(std::fabs(det) >= kRkGeomTol)) return false;
  double half = rkgeo::dot(d, d) / 2;
  Vector z = add(p1, Vector{-t1.y * half / det, t1.x * half / det});
  double r = dist(p1, z);
  if (!(r >= kRkGeomTol)) return false;
  ArcParam arc{};
  arc.centre = z;
  arc.start = p1;
  arc.end = p2;
  arc.radius = r;
  arc.direction = cross(t1, sub(z, p1)) >= 0 ? 1 : 0;
  *out = arc;
  return true;
}

// The curve at the samples between u and the candidate's far end stays
// within the tolerance of the candidate.
bool CheckArcDeviation(const Segment& s, double u, double step, int k, const ArcParam& arc) {
  int samples = k == 0 ? 1 : k;
  for (int j = 1; j <= samples; ++j) {
    Vector p = s.at(k == 0 ? u + step / 2 : u + j * step);
    Vector foot;
    double d = arc.radius < kRkGeomTol ? tvsVclcPerLin(&arc.start, &arc.end, &p, &foot)
                                       : std::fabs(dist(p, arc.centre) - arc.radius);
    if (!(d <= s.tol)) return false;
  }
  return true;
}

// The tangent at t, or one step inside where it vanishes.
Vector tangentAt(const Segment& s, double t, double inward) {
  Vector d = s.slope(t);
  return rkvec::length(d) < kRkGeomTol ? s.slope(t + inward) : d;
}

// One arc from u towards v; u moves to the parameter it reached.
bool FitSplineArc(const Segment& s, double* u, double v, ArcParam* out) {
  double dir = *u <= v ? 1.0 : -1.0;
  Vector pu = s.at(*u), tu = tangentAt(s, *u, dir * s.tol), pv = s.at(v);
  for (double h = s.tol; h >= kMinStep; h /= 2) {
    double rem = std::fabs(*u - v) - h, t = *u + dir * h;
    if (rem < kRkGeomTol) {
      t = v;
      rem = 0.0;
    }
    int k = 0;
    bool last = false;
    double reached = *u;
    ArcParam kept{};
    while (rem >= -kRkGeomTol && !last) {
      Vector pt = s.at(t), tt = tangentAt(s, t, -dir * h);
      last = dist(pt, pv) < s.near;
      ArcParam candidate;
      bool made = dir > 0 ? ArcFromTangents(s, pu, tu, pt, tt, &candidate)
                          : ArcFromTangents(s, pt, tt, pu, tu, &candidate);
      if (!made || !CheckArcDeviation(s, *u, dir * h, k, candidate)) break;
      kept = candidate;
      reached = t;
      t += dir * h;
      rem -= h;
      ++k;
    }
    if (k > 0) {
      *out = kept;
      *u = reached;
      return true;
    }
  }
  return false;
}

// Covers one segment from both ends alternately.
bool coverSegment(const Segment& s, Records* records) {
  double u = 0.0, v = 1.0;
  for (;;) {
    ArcParam arc;
    if (!FitSplineArc(s, &u, v, &arc) || !records->append(arc)) return false;
    if (std::fabs(u - v) < kSegmentDone) return true;
    Vector pu = s.at(u), pv = s.at(v);
    if (dist(pu, pv) < s.near) {
      return dist(pu, pv) < kRkGeomTol || records->append(straight(pu, pv));
    }
    std::swap(u, v);
  }
}

Segment segmentOf(const Vector* e, uint32_t i, const Vector& firstTangent, double tol) {
  Vector m0 = i == 0 ? firstTangent : mul(0.5, sub(e[i + 1], e[i - 1]));
  Vector m1 = mul(0.5, sub(e[i + 2], e[i]));
  Vector d = sub(e[i], e[i + 1]);
  Segment s{};
  s.a = add(mul(2.0, d), add(m0, m1));
  s.b = mul(-1.0, add(mul(3.0, d), add(mul(2.0, m0), m1)));
  s.m0 = m0;
  s.p0 = e[i];
  s.tol = tol;
  s.angleTol = tol * kAngleFactor;
  s.near = kNearFactor * tol;
  return s;
}

bool finitePoints(const Vector* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
  return true;
}

}  // namespace

RK_API ArcParam* tvsFgclcSplineToArc(const SplineDesc* spline, uint16_t* count, double tolerance) {
  if (!spline || !count) return nullptr;
  *count = 0;
  uint32_t n = spline->count;
  if (n < 2 || !spline->points || !finitePoints(spline->points, n)) return nullptr;
  if (!(tolerance >= kMinStep) || !std::isfinite(tolerance)) return nullptr;
  KernelBlock extended((n + 2) * sizeof(Vector));
  Records records;
  if (!extended.get() || !records.ok()) return nullptr;
  auto* e = static_cast<Vector*>(extended.get());
  const Vector* p = spline->points;
  for (uint32_t i = 0; i < n; ++i) e[i] = p[i];
  bool closed = spline->closed != 0;
  uint32_t m = closed ? n + 2 : n + 1;
  if (closed) {
    e[n] = p[0];
    e[n + 1] = p[1];
  } else {
    e[n] = p[n - 2];
  }
  Vector firstTangent = closed ? mul(0.5, sub(e[1], e[n - 1])) : Vector{0.0, 0.0};
  for (uint32_t i = 0; i + 3 <= m; ++i) {
    if (!coverSegment(segmentOf(e, i, firstTangent, tolerance), &records)) return nullptr;
  }
  *count = static_cast<uint16_t>(records.size());
  return records.release();
}
