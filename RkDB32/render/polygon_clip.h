// The polygon clipper of the filled shapes and their fill: every polygon is
// clipped against the view as opened by running its outline along the
// border wherever it leaves, so that it stays closed; the clipped polygons
// of one call are filled together in the current colour.
#pragma once

#include <vector>

#include "RkRecords.h"
#include "RkWin.h"

namespace rkvgdi {

// Clipped polygons as device points, with the points of each.
struct DevicePolygons {
  std::vector<POINT> points;
  std::vector<int> counts;
};

// Clips each polygon (counts[i] points, taken one after another); polygons
// of fewer than two points are passed over.
void clipPolygons(const Vector* points, const int* counts, int polygons, DevicePolygons& out);
// Fills the polygons with a solid brush of the current colour under
// ALTERNATE; nothing when none is left. 1, 0 when the brush fails.
int fillPolygons(const DevicePolygons& polygons);

}  // namespace rkvgdi
