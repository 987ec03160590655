// Steps the figure edits share: the end two figures share, whether a point
// lies beyond a figure's ends, moving the end nearer a pick or a reference
// to a point, and the direction comparison of the chamfer.
#pragma once

#include "figure/figure_ops.h"

namespace rkgeo {

// The first end of fig1 (start, then end) equal to an end of fig2, for
// lines and arcs only.
bool fgclcCommonEnd(const FigRec& fig1, const FigRec& fig2, Vector* point);

// A line's point beyond its ends, an arc's point outside its swept range.
bool fgclcBeyondEnds(const FigRec& fig, const Vector& p);

// The figure with the end nearer the pick moved to the point (the end on a
// tie); other kinds than lines and arcs unchanged.
FigRec fgclcMoveNearerEnd(const FigRec& fig, const Vector& pick, const Vector& point);

// The end of a line, arc or elliptic arc nearer ref (the end on a tie)
// moved to the point; false for other kinds and when the ends then coincide.
bool fgclcMoveEndToPoint(FigRec& fig, const Vector& point, const Vector& ref);

// Two direction angles agree within 1e-6, a full turn apart counting as one.
bool sameDirection(double a, double b);

}  // namespace rkgeo
