// The points dividing a line, circle or arc into n equal parts: evenly
// spaced along a line (a coordinate that stays constant is copied, so that
// axis-parallel lines give exact points), evenly turned about the centre of
// a circle or arc.
#include <cmath>

#include "RkEnti32/snap.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "vector/vector_ops.h"

namespace {

constexpr double kAxisParallelTol = 1e-10;
constexpr Vector kAngleReference{10.0, 0.0};  // the direction angles are measured from

bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Both points about the origin: the figure's own ends are meant.
bool ownEnds(const Vector& p1, const Vector& p2) {
  return rkvec::length(p1) < kRkGeomTol && rkvec::length(p2) < kRkGeomTol;
}

void writePoint(Vector* points, uint16_t* count, const Vector& p) { points[(*count)++] = p; }

int DivideLinePoints(const LineParam& line, Vector p1, Vector p2, uint16_t n, uint16_t* count, Vector* points) {
  if (ownEnds(p1, p2)) p1 = line.start, p2 = line.end;
  if (!finite(p1) || !finite(p2)) return 0;
  Vector d = rkvec::sub(p2, p1);
  bool constantX = std::fabs(d.x) < kAxisParallelTol, constantY = std::fabs(d.y) < kAxisParallelTol;
  *count = 0;
  for (uint16_t k = 1; k < n; ++k) {
    double t = static_cast<double>(k) / n;
    writePoint(points, count, {constantX ? p1.x : p1.x + t * d.x, constantY ? p1.y : p1.y + t * d.y});
  }
  return 1;
}

int DivideArcPoints(const Vector& centre, const Vector& p1, const Vector& p2, uint16_t n, uint16_t* count,
                    Vector* points) {
  if (!finite(centre) || !finite(p1) || !finite(p2)) return 0;
  double sweep = tvsVclcAngle3P(&centre, &p1, &p2);
  double r = rkvec::length(rkvec::sub(p1, centre));
  Vector reference = rkvec::add(centre, kAngleReference);
  double a0 = tvsVclcAngle3P(&centre, &reference, &p1);
  *count = 0;
  for (uint16_t k = 1; k < n; ++k) {
    double a = a0 + k * sweep / n;
    writePoint(points, count, {centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return 1;
}

}  // namespace

RK_API int tvsVclcMDPt(const FigRec* fig, const Vector* p1, const Vector* p2, uint16_t n, uint16_t* count,
                       Vector* points) {
  if (!fig || !p1 || !p2 || !count || !points || n < 2) return 0;
  bool own = ownEnds(*p1, *p2);
  switch (fig->kind) {
    case kEntLine: return DivideLinePoints(fig->line, *p1, *p2, n, count, points);
    case kEntCirc: {
      if (!own) return DivideArcPoints(fig->circ.centre, *p1, *p2, n, count, points);
      Vector start = points[0];  // the caller supplies the start point there
      if (!(rkvec::length(rkvec::sub(start, fig->circ.centre)) >= kRkZeroTol)) return 0;
      return DivideArcPoints(fig->circ.centre, start, start, n, count, points);
    }
    case kEntArc: {
      const ArcParam& a = fig->arc;
      if (!own) return DivideArcPoints(a.centre, *p1, *p2, n, count, points);
      return a.direction == 1 ? DivideArcPoints(a.centre, a.start, a.end, n, count, points)
                              : DivideArcPoints(a.centre, a.end, a.start, n, count, points);
    }
    default: return 0;
  }
}
