// The steps the circle constructions share: the circle through three points
// and the centre of a radius through two, the pick rule with its distance,
// the error of a candidate centre against the picks, and the circle through
// two points touching a figure, which the fallback of the circle through a
// point touching two figures reuses.
#pragma once

#include "figure/figure_ops.h"

namespace rkgeo {

// The circle through three points; false when they are collinear.
bool circleThrough3(const Vector& p1, const Vector& p2, const Vector& p3, double* radius, Vector* centre);

// The centre of the radius through p1 and p2, to the left of p1 -> p2.
bool centreOn2Points(const Vector& p1, const Vector& p2, double radius, Vector* centre);

// The pick rule against q, with the chosen point's distance from q.
struct PickedPoint {
  Vector point;
  Extreme mode;
  double distance;
};
bool fgclcNearFarByPick(const FigRec& fig, const Vector& q, const Vector& pick, PickedPoint* out);

// The point of fig in the fixed mode seen from q, judged by the pick.
Vector modePoint(const FigRec& fig, Extreme mode, const Vector& q, const Vector& pick);

// How far the picks lie from the circle about z: the sum of ||pick - z| - r|.
double circleError(const Vector& z, double r, const Vector& pick1, const Vector& pick2);

// Up to two starting centres of a radius through two picks: both centres
// when both exist, else their midpoint. The count.
int radiusGuesses(const Vector& pick1, const Vector& pick2, double radius, Vector guesses[2]);

// The circle through p1 and p2 touching fig (the pick chooses the side).
bool circleThrough2Touching(const Vector& p1, const Vector& p2, const FigRec& fig, const Vector& pick,
                            double* radius, Vector* centre);

// The centre of the circle of radius r touching both figures.
bool circleOfRadiusTouching(const FigRec& f1, const FigRec& f2, const Vector& p1, const Vector& p2, double r,
                            Vector* centre);

// A figure's distance to a point: from the nearest point of its whole curve.
double distanceToFigure(const FigRec& fig, const Vector& p, Vector* nearest);

// The centre and radius of a circle or arc figure.
bool circleOf(const FigRec& fig, Vector* centre, double* radius);

}  // namespace rkgeo
