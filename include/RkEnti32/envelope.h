// Export of the line envelope command: the straight lines of chosen line
// types in a region of a drawing become their envelope (loops cut the lines
// inside them, or collinear lines merge; loose ends are drawn out to the
// lines they meet; each line loses the stretch between its first crossings
// from either end). It runs on a hidden work drawing under the abort
// dialog; a cancel, or a failure once lines were taken, leaves the drawing
// as it was.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"

constexpr uint16_t kRkEnvelopeMaxPoints = 100;  // region points (after a closing repeat is dropped)
constexpr int kRkEnvelopeLineTypes = 16;        // select[t - 1] chooses line type t

// The region is a rectangle of two opposite corners (n = 2) or the polygon
// of the n points. 1 when the rebuilt lines were copied back; 0 when there
// was nothing to do, the region was refused, a step failed or the user
// cancelled.
RK_API int sysPopInLinePopProc(DrawingId id, const Vector* points, uint16_t n, const uint8_t* select);
