// Polylines of drawing units on the open call, shared by the primitives:
// the segment clipper with its visible runs, the masking of plot and print
// output, the fast path of shapes wholly in view, closed outlines and the
// point buffer of one curve.
#pragma once

#include <vector>

#include "RkRecords.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

// Clipped to the view, converted and drawn in the current line type.
int clippedPolyline(const Vector* points, int count);
// On plot and print devices cut at the masked-text frames first; else clipped.
int maskedPolyline(const Vector* points, int count);
// Converted straight and drawn without clipping (shapes wholly in view).
int unclippedPolyline(const Vector* points, int count);
// The sides of a closed outline of up to eight corners, each drawn as
// sysVgdiDrawLine draws it (every corner converted once when the outline
// lies wholly in view).
int closedOutline(const Vector* corners, int count);
// Whether a box lies strictly inside the view of a window, bitmap or
// metafile call (the fast path). Inline: every figure drawn asks it.
inline bool fastPathFor(const ExtBox& box) {
  const Context& c = vgdi();
  if (isOutputKind(c.kind)) return false;
  const ExtBox& v = c.view;
  return box.minX > v.minX && box.maxX < v.maxX && box.minY > v.minY && box.maxY < v.maxY;
}
// The buffer one curve is tessellated into (emptied for each use).
std::vector<Vector>& curveBuffer();

}  // namespace rkvgdi
