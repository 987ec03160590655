// The two POLYLINE kinds whose vertices are no path: a polyface mesh (its
// points, then face records naming up to four of them) and a polygon mesh
// (a grid of M by N points), each drawn as the lines of its visible edges.
#pragma once

#include <vector>

#include "RkDXF32/import_steps.h"

namespace rk::dxfimport {

struct MeshVertex {
  Vector p;
  long flags = 0;           // group 70 of the VERTEX
  long index[4] = {};       // groups 71 to 74 of a face record
};

// The POLYLINE's groups that shape a polygon mesh.
struct MeshGrid {
  long flags = 0;           // group 70: 1 closed in M, 32 closed in N
  long m = 0, n = 0;        // groups 71 and 72, the vertex counts
  long mSmooth = 0, nSmooth = 0;  // groups 73 and 74, the smoothed surface's counts
};

// 1 when every line was made (also when the mesh made none and was counted
// as making nothing), 0 when a creation failed.
int putPolyfaceMesh(DrawingId id, const Attr& a, const DxfXform* t, const std::vector<MeshVertex>& vertices);
int putPolygonMesh(DrawingId id, const Attr& a, const DxfXform* t, const MeshGrid& grid,
                   const std::vector<MeshVertex>& vertices, bool framePoints);

}  // namespace rk::dxfimport
