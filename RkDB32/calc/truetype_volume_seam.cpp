// The Windows-font road of text measurement until Windows-font text is
// built: there is no device font to measure with, so nothing is measured.
#include "RkDB32/calc.h"

// Answers "no window to measure on" (all outputs 0, result 0) until Windows-font text exists.
RK_API double calcTrueTypeTextVolume(DrawingId, double* height, double* width, double* headroom, const StrAttr*,
                                     const char*, uint8_t) {
  if (height) *height = 0.0;
  if (width) *width = 0.0;
  if (headroom) *headroom = 0.0;
  return 0.0;
}
