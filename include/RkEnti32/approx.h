// Exports of the geometry kernel's curve approximations: an ellipse or an
// elliptic arc as a chain of circular arcs, and a spline as circular arcs
// and short straight records within a distance tolerance.
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkRecords.h"

// The elliptic arc from start to end (counter-clockwise for direction 1.0,
// else from end to start) as at most 9 counter-clockwise arcs written to
// arcs; the number written, 0 when the ellipse is refused.
RK_API uint16_t sysVclcEllipseToArc(const Vector* centre, const Vector* start, const Vector* end, double angle,
                                    double r1, double r2, double direction, ArcParam* arcs);

// The elliptic arc as arc records in a block from the kernel's allocator
// (the caller frees it with sysKrnlGlobalFreePtr); null, count 0, when
// refused.
RK_API ArcParam* tvsFgclcEarcToArc(const EarcParam* earc, uint16_t* count);

// The spline as arc records (radius 0 for a straight one) within the
// distance tolerance, in a block from the kernel's allocator; null, count
// 0, when refused or out of memory.
RK_API ArcParam* tvsFgclcSplineToArc(const SplineDesc* spline, uint16_t* count, double tolerance);
