// What joining and dividing figures share: closed figures and arcs built
// from a centre and a counter-clockwise range (written back in the stored
// convention of each arc's direction byte), and the axis angle of an
// ellipse reduced to half a turn for comparing.
#pragma once

#include "figure/figure_ops.h"

namespace rkgeo {

FigRec circleFigure(const Vector& centre, double radius);
FigRec ellipseFigure(const Vector& centre, double a, double b, double angle);

// Sets an arc's or elliptic arc's ends from its counter-clockwise range.
void setCcwRange(FigRec* f, const Vector& from, const Vector& to);

// The axis angle in [0, pi), one step of each reduction.
double axisAngleInHalfTurn(double angle);

}  // namespace rkgeo
