// The extrusion of a planar DXF entity (groups 210, 220, 230) and what it
// does to the entity's own coordinates: (0,0,-1) mirrors them in x, as
// DXF's arbitrary axis algorithm gives it; any other tilt is read as
// (0,0,1) and counted for the file's warning.
#pragma once

#include "RkDXF32/import_steps.h"

namespace rk::dxfimport {

struct Extrusion {
  double x = 0, y = 0, z = 1;
  // Takes group 210, 220 or 230; false for any other group.
  bool take(const DxfGroup* g);
};

enum class Plane { kFront, kMirrored, kTilted };
Plane planeOf(const Extrusion& e);
// For an entity the space filter took: true when its plane is mirrored,
// and a tilted plane counted.
bool mirroredPlane(const Extrusion& e);
void countTilted();

inline Vector mirroredX(Vector p) { return {-p.x, p.y}; }
// An angle in degrees as seen in the mirrored plane.
inline double mirroredDegrees(double a) { return 180.0 - a; }
// A text reference position (1..9) with its column (left, centre, right)
// or its row (bottom, middle, top) taken from the other side.
int mirroredColumn(int reference);
int mirroredRow(int reference);

}  // namespace rk::dxfimport
