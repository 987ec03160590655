// The extrusion of planar DXF entities: the three groups, the plane they
// name (front, mirrored or tilted), the count of tilted ones, and the
// mirroring of text reference positions.
#include "extrusion.h"

#include <cmath>

#include "import_internal.h"

namespace rk::dxfimport {

namespace {
// Of the extrusion's length: the share x and y may have for the plane to
// count as the drawing's own (or its mirror).
constexpr double kAxisTolerance = 1e-6;
}  // namespace

bool Extrusion::take(const DxfGroup* g) {
  switch (g->code) {
    case 210: x = valueReal(g); return true;
    case 220: y = valueReal(g); return true;
    case 230: z = valueReal(g); return true;
    default: return false;
  }
}

Plane planeOf(const Extrusion& e) {
  // The extrusion of nearly every entity, (0, 0, 1) or its mirror (0, 0, -1),
  // has the length 1 and no share in x or y: its plane needs no root.
  if (e.x == 0 && e.y == 0 && (e.z == 1 || e.z == -1)) return e.z < 0 ? Plane::kMirrored : Plane::kFront;
  double length = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
  if (!(length > 0) || !std::isfinite(length)) return Plane::kTilted;
  if (std::fabs(e.x) > kAxisTolerance * length || std::fabs(e.y) > kAxisTolerance * length) return Plane::kTilted;
  return e.z < 0 ? Plane::kMirrored : Plane::kFront;
}

void countTilted() { dxfContext()->tiltedCount++; }

bool mirroredPlane(const Extrusion& e) {
  Plane p = planeOf(e);
  if (p == Plane::kTilted) countTilted();
  return p == Plane::kMirrored;
}

int mirroredColumn(int reference) {
  int k = reference >= 1 && reference <= 9 ? reference - 1 : 0;
  return (2 - k / 3) * 3 + k % 3 + 1;
}

int mirroredRow(int reference) {
  int k = reference >= 1 && reference <= 9 ? reference - 1 : 0;
  return k / 3 * 3 + (2 - k % 3) + 1;
}

}  // namespace rk::dxfimport
