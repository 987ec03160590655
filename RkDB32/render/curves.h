// Curves as point lists for the primitives and fills: the tessellation step
// of a circle, arc or ellipse on the open call (by its radius on the
// device, the drawing's arc division or the coarse flag), and the points
// of circles, arcs, ellipses and elliptic arcs in either direction.
#pragma once

#include <vector>

#include "RkRecords.h"

namespace rkvgdi {

// The angle per segment; degrees 0 when nothing can be drawn (a plot
// device without its plot ratio). `computed`: sine and cosine are computed
// instead of looked up in the half-degree tables.
struct CurveStep {
  double degrees = 0.0;
  bool computed = false;
};

// A circle or arc of that centre and radius on the clipping path (it may
// ask the drawing's arc division).
CurveStep clippedCircleStep(const Vector& centre, double radius);
// An ellipse or elliptic arc of those half axes, or a shape on the fast
// path: by the device size alone.
CurveStep plainStep(const Vector& centre, double radius);

// Points are appended to `out`.
void circlePoints(const Vector& centre, double radius, CurveStep step, std::vector<Vector>& out);
void arcPoints(const Vector& centre, const Vector& start, const Vector& end, double radius, bool counterClockwise,
               CurveStep step, std::vector<Vector>& out);
void ovalPoints(const Vector& centre, double a, double b, double angle, CurveStep step, std::vector<Vector>& out);
void earcPoints(const Vector& centre, const Vector& start, const Vector& end, double a, double b, double angle,
                bool counterClockwise, CurveStep step, std::vector<Vector>& out);

// The number of points circlePoints or arcPoints would give (the fill's
// estimate).
int circlePointCount(CurveStep step);
int arcPointCount(const Vector& centre, const Vector& start, const Vector& end, bool counterClockwise, CurveStep step);

}  // namespace rkvgdi
