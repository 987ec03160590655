// The curve-segment operations table inside the measurement code: six rows
// (line, circle, arc, ellipse, elliptic arc, other) of eighteen operations
// on a segment in flat form, each segment a curve p(t) over its parameter.
#pragma once

#include "RkRecords.h"

namespace rkcalc {

using ParamOp = double (*)(const EntParam& p);
using PointOp = double (*)(const EntParam& p, double t);
using RangeOp = double (*)(const EntParam& p, double a, double b);

// One row; the slot numbers are those of the table's definition.
struct CurveSegmentOps {
  ParamOp start;          // 0: t0
  ParamOp end;            // 1: t1
  PointOp x;              // 2
  PointOp y;              // 3
  PointOp dx;             // 4: x'(t)
  PointOp dy;             // 5: y'(t)
  RangeOp leastX;         // 6: the parameter in a..b where x is least
  RangeOp greatestX;      // 7
  RangeOp leastY;         // 8
  RangeOp greatestY;      // 9
  RangeOp centroidX;      // 10
  RangeOp centroidY;      // 11
  RangeOp length;         // 12: length from a to b
  ParamOp integralYdX;    // 13: the integral of y dx from t0 to t1
  RangeOp secondMomentX;  // 14: y^3/3 dx
  RangeOp secondMomentY;  // 15: -x^3/3 dy
  RangeOp firstMomentX;   // 16: y^2/2 dx
  RangeOp firstMomentY;   // 17: -x^2/2 dy
};

// The row of a segment's kind.
const CurveSegmentOps& curveOps(const EntParam& p);

}  // namespace rkcalc
