// The line-type slots and the drawing of a device polyline in the current
// line type: the 17 registered patterns (normalised to one pattern of
// length 1), the pattern scale in pixels per millimetre, and the pattern's
// phase, carried from one segment of a polyline to the next.
#pragma once

#include "RkDB32/line_types.h"
#include "RkWin.h"

namespace rkvgdi {

struct LineSlot {
  bool registered = false;
  uint16_t count = 0;
  double pitch = 0.0;
  double normalised[kLineFontMaxElements] = {};  // elements / pitch
  double elements[kLineFontMaxElements] = {};
};

const LineSlot& lineSlot(int type);  // types 1 to 17

// The pattern scale of the open call, set at every opening from its DC.
void setPatternScale(HDC dc);

// Draws n device points with the current line type: dots in the current
// colour, or in *dotColour when given; `fit` lets a two-point line be
// drawn solid when shorter than one pattern, or with a whole number of
// patterns.
int drawTypedPolyline(HDC dc, const POINT* points, int count, const COLORREF* dotColour, bool fit);
// Whether the current line type draws device polylines solid, as they are.
bool solidLineType();

}  // namespace rkvgdi
