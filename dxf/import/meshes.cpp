// The meshes of a POLYLINE drawn as lines: a polyface mesh by the visible
// edges of its faces (an edge two faces share drawn once), a polygon mesh
// by the lines of its grid. A face that names no point of the mesh, a grid
// its vertices do not fill, and a mesh with nothing to draw are counted as
// making nothing.
#include "meshes.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "entity_put.h"

namespace rk::dxfimport {

namespace {

constexpr double kMinLength = 0.0001;
constexpr long kFaceRecord = 128;     // a VERTEX that is a polyface mesh's face
constexpr long kMeshPoint = 64;       // a VERTEX that is a point of a mesh
constexpr long kFrameControl = 16;    // a point of the frame a smoothed mesh was made from
constexpr long kClosedM = 1, kClosedN = 32;

// Lines through the transform chain, with a count of those made.
struct Lines {
  DrawingId id;
  const Attr& a;
  const DxfXform* t;
  int made = 0;
  bool put(Vector p, Vector q) {
    if (std::hypot(p.x - q.x, p.y - q.y) <= kMinLength) return true;
    made++;
    return dxfPutLine(id, a, t, p, q) != 0;
  }
};

// The lines of an m by n grid of points (row by row), closed in either
// direction as the flags say; a closing line of two points would repeat one.
bool gridLines(Lines& lines, const std::vector<Vector>& p, long m, long n, long flags) {
  bool closeM = (flags & kClosedM) && m > 2, closeN = (flags & kClosedN) && n > 2;
  for (long i = 0; i < m; i++) {
    for (long j = 0; j < n; j++) {
      const Vector& at = p[static_cast<size_t>(i * n + j)];
      if ((j + 1 < n || closeN) && !lines.put(at, p[static_cast<size_t>(i * n + (j + 1) % n)])) return false;
      if ((i + 1 < m || closeM) && !lines.put(at, p[static_cast<size_t>((i + 1) % m * n + j)])) return false;
    }
  }
  return true;
}

bool fills(long m, long n, size_t count) {
  auto c = static_cast<long long>(count);
  return m >= 1 && n >= 1 && m <= c && n <= c && static_cast<long long>(m) * n == c;
}

}  // namespace

int putPolyfaceMesh(DrawingId id, const Attr& a, const DxfXform* t, const std::vector<MeshVertex>& vertices) {
  std::vector<Vector> points;
  std::vector<const MeshVertex*> faces;
  for (const MeshVertex& v : vertices) {
    if ((v.flags & kFaceRecord) && !(v.flags & kMeshPoint)) faces.push_back(&v);
    else points.push_back(v.p);
  }
  auto count = static_cast<long>(points.size());
  Lines lines{id, a, t};
  std::set<std::pair<long, long>> drawn;
  int unusable = 0;
  for (const MeshVertex* f : faces) {
    // The points a face names, from 1; 0 names none, a negative number
    // hides the edge that starts at that point.
    long at[4];
    int k = 0;
    for (long i : f->index)
      if (i != 0) at[k++] = i;
    bool usable = k >= 2;
    for (int j = 0; j < k; j++) usable &= at[j] >= -count && at[j] <= count;
    if (!usable) {
      unusable++;
      countDegenerate();
      continue;
    }
    for (int j = 0; j < (k == 2 ? 1 : k); j++) {
      if (at[j] < 0) continue;
      long from = at[j] - 1, to = std::labs(at[(j + 1) % k]) - 1;
      if (!drawn.insert({std::min(from, to), std::max(from, to)}).second) continue;
      if (!lines.put(points[static_cast<size_t>(from)], points[static_cast<size_t>(to)])) return 0;
    }
  }
  if (!lines.made && !unusable) countDegenerate();
  return 1;
}

int putPolygonMesh(DrawingId id, const Attr& a, const DxfXform* t, const MeshGrid& grid,
                   const std::vector<MeshVertex>& vertices, bool framePoints) {
  std::vector<Vector> surface, frame;
  for (const MeshVertex& v : vertices) ((v.flags & kFrameControl) ? frame : surface).push_back(v.p);
  Lines lines{id, a, t};
  // The surface as given, or smoothed (its own counts), or only the frame.
  bool frameDrawn = false, ok = true;
  if (fills(grid.m, grid.n, surface.size())) {
    ok = gridLines(lines, surface, grid.m, grid.n, grid.flags);
  } else if (fills(grid.mSmooth, grid.nSmooth, surface.size())) {
    ok = gridLines(lines, surface, grid.mSmooth, grid.nSmooth, grid.flags);
  } else if (fills(grid.m, grid.n, frame.size())) {
    ok = gridLines(lines, frame, grid.m, grid.n, grid.flags);
    frameDrawn = true;
  }
  if (ok && framePoints && !frameDrawn && fills(grid.m, grid.n, frame.size()))
    ok = gridLines(lines, frame, grid.m, grid.n, grid.flags);
  if (!ok) return 0;
  if (!lines.made) countDegenerate();
  return 1;
}

}  // namespace rk::dxfimport
