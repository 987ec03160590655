// Figures on one pixel of a memory bitmap: every point of their polylines
// lands on the same device point, and a device polyline leaves out its last
// pixel, so they set nothing. The preview of a large drawing passes them by
// instead of tessellating and stroking them.
#pragma once

#include "RkRecords.h"
#include "RkStore.h"

namespace rkvgdi {

// The open call draws into a memory bitmap, the box lies in its view and all
// of it converts to one device point (the conversion is monotonic in each
// axis, so the corners decide).
bool boxOnOnePixel(const ExtBox& box);

}  // namespace rkvgdi

// A line, or a circle, arc, ellipse or elliptic arc (reach: the radius, or
// the sum of the half axes, as no less than 0; the ends of an arc, else
// null), whose every drawn point lies on one pixel of the open memory-bitmap
// call (outside a drag): its drawer, having read it, draws nothing.
bool dbLineOnOnePixel(const Vector& a, const Vector& b);
bool dbCurveOnOnePixel(const Vector& centre, double reach, const Vector* start, const Vector* end);
