// The outline trace as the DXF import's MLINE fill calls it, until the
// trace is built: the filter is taken and a trace finds no element.
#include "RkEnti32/outline.h"

// Answers the mode it is given until the trace keeps a filter.
RK_API int sysOtlinSetConstMode(uint8_t mode) { return mode; }
// Finds nothing (the count is left as it is) until the trace is built.
RK_API int sysOtlinOutLineAuto(DrawWindowRecord*, Vector*, SubEnt*, uint16_t*, EntRecord**, uint8_t, uint8_t*,
                               int16_t*, uint16_t*, uint16_t) {
  return 1;
}
