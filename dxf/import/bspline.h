// A SPLINE given by its control points (degree, knots and, for a rational
// one, weights) turned into points on its curve, as many as a native spline
// through them needs to stay within a share of the curve's size of it.
#pragma once

#include <vector>

#include "RkRecords.h"

namespace rk::dxfimport {

struct BSpline {
  int degree = 3;
  std::vector<Vector> controls;
  std::vector<double> knots;    // as the file gives them; unfit ones are made up
  std::vector<double> weights;  // one per control point when rational, else empty
  bool closed = false;          // the file's closed flag
};

struct CurvePoints {
  std::vector<Vector> points;  // empty when the controls give no curve
  bool closed = false;         // the curve ends where it starts (that point is given once)
};

// Points on the curve such that the curve drawn through them (a Catmull-Rom
// curve, as native splines are drawn) keeps within `share` of the curve's
// size (the diagonal of its extent) of the B-spline.
CurvePoints bsplineCurvePoints(const BSpline& s, double share);

}  // namespace rk::dxfimport
