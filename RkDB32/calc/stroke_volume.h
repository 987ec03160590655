// The stroke-font road of the text measurement, for a caller that knows
// the text is measured in a stroke font: the font type look-up that picks
// the road is spared. Arguments as sysCalcTextVolume takes them.
#pragma once

#include "RkRecords.h"
#include "RkTypes.h"

namespace rkcalc {
double strokeTextVolume(DrawingId id, double* height, double* width, double* headroom, const StrAttr& text,
                        uint8_t decimals, uint8_t useEnvironment, uint8_t slant);
}  // namespace rkcalc
