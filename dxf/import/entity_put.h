// The creators the DXF entity readers share: lines, circles, arcs and
// splines through the transform chain and the array cells, and the chain's
// scale, rotation and mirroring questions.
#pragma once

#include <initializer_list>
#include <vector>

#include "RkDXF32/import_steps.h"

namespace rk::dxfimport {
constexpr int kMaxCellPoints = 5;  // a leader line's vertices
// What creates the entity of one cell, referred to while the cells are made
// (a call through it allocates nothing, whatever the creator holds).
class CellCreator {
 public:
  template <class F>
  CellCreator(const F& f)  // NOLINT: made from any creator in place
      : creator_(&f), call_([](const void* c, const Vector* q) { return (*static_cast<const F*>(c))(q); }) {}
  int operator()(const Vector* q) const { return call_(creator_, q); }

 private:
  const void* creator_;
  int (*call_)(const void*, const Vector*);
};
// Creates once per array cell of `t` with the points moved by the cell's
// offset, the undo mark of each creation taken back; 0 at the first failure.
// A cell whose points or whose `lengths` (radii, text sizes: the same for
// every cell) are not all within the coordinate bound creates nothing and
// is counted as refused.
int forEachCell(DrawingId id, const DxfXform* t, const Vector* points, int n, const CellCreator& create,
                std::initializer_list<double> lengths = {});
// Whether every coordinate of the points is finite and within the bound.
bool pointsWithinBound(const Vector* points, size_t n);
// Counts one entity refused for a number beyond the bound.
void countRefused();
// Counts one entity that makes nothing for want of usable points.
void countDegenerate();
// The transform of one cell that leaves points unchanged.
const DxfXform& identityXform();
bool unequalScales(const DxfXform* t);
// True when the chain turns the plane over (an odd number of mirrorings).
bool mirroredChain(const DxfXform* t, int dimSwitch);
double unequalAxisAngle(const DxfXform* t);  // radians
double chainRotation(const DxfXform* t);     // the rotations of the chain added
// The offset of an array cell of the innermost transform, turned by its rotation.
Vector cellOffset(const DxfXform* t, int column, int row);
int dxfPutLine(DrawingId id, const Attr& a, const DxfXform* t, Vector p0, Vector p1);
int dxfPutCircle(DrawingId id, const Attr& a, const DxfXform* t, Vector centre, double radius);
int dxfPutArc(DrawingId id, const Attr& a, const DxfXform* t, Vector centre, Vector start, Vector end, double radius,
           uint8_t direction);
// One spline through the points (at most 65535) per array cell.
int dxfPutSpline(DrawingId id, const Attr& a, const DxfXform* t, std::vector<Vector> points, uint8_t closed);
}  // namespace rk::dxfimport
