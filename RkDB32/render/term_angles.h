// The stroke ends of a terminal mark (arrow or slash) at the tip of a
// dimension or leader line, shared by the renderer's end marks and the
// extent boxes that must contain them.
#pragma once

#include <cstdint>

#include "RkRecords.h"

// The two wing points of a mark of `kind` at segment[0] pointing along the
// segment towards segment[1], each `length` from the tip: kind 1 (arrow) at
// +-10 degrees about the direction, kind 2 (slash) at +45 and +225 degrees,
// other kinds along the direction.
void dbCalcTermAngles(Vector out[2], const Vector segment[2], double length, uint8_t kind);
