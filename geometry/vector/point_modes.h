// What the point modes share across their files: one query (the window,
// its drawing, the picked point and the aperture box), the grid snap, the
// middle point of an element and the modes that search the find library's
// entities. Nothing here keeps state between calls.
#pragma once

#include <cstdint>

#include "RkEnti32/snap.h"
#include "RkEnti32/vector.h"
#include "RkLimits.h"
#include "RkTypes.h"

namespace rksnap {

// The aperture box about the picked point; `applies` is false when the
// drawing's cursor size is 0, and the corners then stay at the whole plane.
struct ApertureBox {
  bool applies = false;
  Vector min{-kRkBoxInfinity, -kRkBoxInfinity};
  Vector max{kRkBoxInfinity, kRkBoxInfinity};
};

struct PointQuery {
  DrawWindowRecord* window;
  DrawingId drawing;
  Vector picked;
  ApertureBox box;
};

// Builds the box from the drawing's cursor setting; false when the setting
// cannot be read or a pixel conversion fails.
bool buildApertureBox(PointQuery& q);

// The box check: true without a box, else when p lies in it.
bool insideBox(const PointQuery& q, const Vector& p);

// The nearest grid point of the drawing; picked itself when the grid
// setting cannot be read or is not usable.
Vector GridSnapPoint(DrawingId drawing, const Vector& picked);

// The modes that search entities (3 to 8, 13 to 21); 1 with result written.
int elementMode(uint16_t mode, const PointQuery& q, Vector* result);

}  // namespace rksnap
