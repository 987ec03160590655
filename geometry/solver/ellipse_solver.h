// The ellipse crossing solver behind the exported crossings of two elliptic
// arcs and of an arc and an elliptic arc.
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"

namespace rkgeo {

// The crossings of two figures of kinds (6, 6) or (4, 6): at most 4
// distinct points on both curves and within both ranges, written to points
// with their count; 1 when there is at least one. Other kinds give 0.
int CrossEllipseQuartic(const FigRec& first, const FigRec& second, uint16_t* count, Vector* points);

}  // namespace rkgeo
