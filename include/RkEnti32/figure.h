// The figure record of the geometry kernel: one line, circle, arc, ellipse
// or elliptic arc, laid out like the flat entity record of the same kind so
// that either record can hold the other. Plain value owned by its caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkRecords.h"

// One figure of the plane. The geometry that follows the kind is the
// EntParam body of that kind: kinds 1 line, 3 circle, 4 arc, 5 ellipse and
// 6 elliptic arc are figures; every other kind is refused by the functions
// that take a figure.
struct FigRec {
  int32_t kind;  // the entity kind, sign-extended from a kind byte
  union {
    alignas(8) unsigned char raw[kRkEntParamBodySize];  // the body as bytes
    LineParam line;  // 1: start, end
    CircParam circ;  // 3: centre, radius
    ArcParam arc;    // 4: centre, start, end, radius, direction (1 counter-clockwise)
    OvalParam oval;  // 5: centre, radius along the axis, radius across, axis angle
    EarcParam earc;  // 6: centre, start, end, both radii, axis angle, direction
  };
};

static_assert(sizeof(FigRec) == sizeof(EntParam));
static_assert(offsetof(FigRec, raw) == offsetof(EntParam, raw));

// A spline handed to the arc approximation: closed flag, point count and
// the points, the layout of the spline's flat-record body.
using SplineDesc = SplnParam;
