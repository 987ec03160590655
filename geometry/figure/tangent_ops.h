// Tangent constructions the figure commands share: the tangent from a point
// to a figure, the common tangent of two figures and the tangent at the
// point where two figures touch. Each iterates at most 20 passes.
#pragma once

#include "figure/figure_ops.h"

namespace rkgeo {

// The line from point to where it touches fig; start is point (written
// first, whatever the result). With onFigureAllowed a point on the figure
// gives its tangent there.
bool fgclcTangentFromPoint(const Vector& point, const FigRec& fig, const Vector& pick, bool onFigureAllowed,
                           Vector* start, Vector* end);

// The line touching both figures, the sides chosen by picks[2]. When the
// figures touch, the tangent there replaces the picks.
bool fgclcTangentOf2Fig(const FigRec& fig1, const FigRec& fig2, Vector* picks, bool onFigureAllowed, Vector* start,
                        Vector* end);

// The tangent at the point where two figures touch, written to picks[2].
bool fgclcTouchTangent(const FigRec& fig1, const FigRec& fig2, Vector* picks, bool onFigureAllowed);

}  // namespace rkgeo
