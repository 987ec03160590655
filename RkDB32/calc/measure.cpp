// Length, area, centroid and second moments of a chain of outline segments,
// each segment measured through its row of the curve-segment table.
#include <cmath>

#include "RkDB32/calc.h"
#include "RkKinds.h"
#include "calc/curve_table.h"

namespace {

// Sums measurements over a chain of segments: each SubEnt becomes an EntParam through
// sysCalcSubToEnt and is measured by the row curveOps gives for it. The length skips segments that
// cannot be converted, while the area sums give up at the first one, since a gap would falsify the
// boundary integrals. tvsCalcArea and tvsCalcMoment both derive their results from
// sysCalcAreaValues, whose sums are taken about the origin.
constexpr int kAreaValues = 5;

bool measurable(uint8_t kind) {
  return kind == kEntLine || kind == kEntCirc || kind == kEntArc || kind == kEntOval || kind == kEntEarc;
}

// An arc or elliptic arc running clockwise counts against the outline.
double signOf(const EntParam& p) {
  uint8_t kind = static_cast<uint8_t>(p.kind);
  if (kind == kEntArc) return p.arc.direction ? 1.0 : -1.0;
  if (kind == kEntEarc) return p.earc.direction ? 1.0 : -1.0;
  return 1.0;
}

// Adds one segment's share of A, Sx, Sy, Ixx, Iyy.
void addSegment(const EntParam& p, double v[kAreaValues]) {
  const rkcalc::CurveSegmentOps& row = rkcalc::curveOps(p);
  double s = signOf(p);
  double t0 = row.start(p), t1 = row.end(p);
  v[0] += s * row.integralYdX(p);
  v[1] += s * row.firstMomentX(p, t0, t1);
  v[2] += s * row.firstMomentY(p, t0, t1);
  v[3] += s * row.secondMomentX(p, t0, t1);
  v[4] += s * row.secondMomentY(p, t0, t1);
}

}  // namespace

RK_API uint16_t tvsCalcLength(uint16_t n, const SubEnt* segments, double* out) {
  double total = 0.0;
  uint16_t summed = 0;
  for (uint16_t i = 0; segments && i < n; ++i) {
    EntParam p;
    if (!measurable(segments[i].kind) || !sysCalcSubToEnt(&segments[i], &p)) continue;
    const rkcalc::CurveSegmentOps& row = rkcalc::curveOps(p);
    // The absolute value keeps a segment with a negative length integral from cancelling the
    // others.
    total += std::fabs(row.length(p, row.start(p), row.end(p)));
    ++summed;
  }
  if (out) *out = total;
  return summed;
}

// Returns n on success; on failure the result is 0 and a non-null out holds zeros.
RK_API uint16_t sysCalcAreaValues(uint16_t n, const SubEnt* outline, double out[5]) {
  if (!out) return 0;
  double v[kAreaValues] = {0, 0, 0, 0, 0};
  for (int k = 0; k < kAreaValues; ++k) out[k] = 0.0;
  if (!outline) return 0;
  for (uint16_t i = 0; i < n; ++i) {
    EntParam p;
    if (!measurable(outline[i].kind) || !sysCalcSubToEnt(&outline[i], &p)) return 0;
    addSegment(p, v);
  }
  if (v[0] == 0.0) return 0;
  // The unit square (0,0), (1,0), (1,1), (0,1) gets y dx from its top edge alone, 1 times -1, so
  // v[0] is -1 and all five sums change sign together.
  double sign = v[0] < 0 ? -1.0 : 1.0;  // a counter-clockwise outline integrates negative
  for (int k = 0; k < kAreaValues; ++k) out[k] = sign * v[k];
  return n;
}

RK_API uint16_t tvsCalcArea(uint16_t n, const SubEnt* outline, double* area, Vector* centroid) {
  double v[kAreaValues];
  uint16_t r = sysCalcAreaValues(n, outline, v);
  if (r == 0) return 0;
  if (area) *area = v[0];
  // The indices cross: Sy over A gives x, Sx over A gives y.
  if (centroid) *centroid = {v[2] / v[0], v[1] / v[0]};
  return r;
}

RK_API uint16_t tvsCalcMoment(uint16_t n, const SubEnt* outline, double* ix, double* iy) {
  double v[kAreaValues];
  uint16_t r = sysCalcAreaValues(n, outline, v);
  if (r == 0) return 0;
  double cy = v[1] / v[0], cx = v[2] / v[0];
  // The parallel axis theorem moves the moment from the origin to the centroid: for the unit
  // square 1/3 - 1 * 0.5 * 0.5 = 1/12.
  if (ix) *ix = v[3] - v[0] * cy * cy;
  if (iy) *iy = v[4] - v[0] * cx * cx;
  return r;
}
