// The dimension rebuilds after a font or text-size write, until dimension
// geometry is built: none can rebuild, so such a write reports failure and
// keeps the value it stored.
#include "dimension/dimension_handlers.h"

// Each answers 0 (not rebuilt) until the dimension rebuilds exist.
uint16_t dimnRebuildDiml(DbCtrl*, EntRecord*, uint16_t, const void*) { return 0; }
uint16_t dimnRebuildDima(DbCtrl*, EntRecord*, uint16_t, const void*) { return 0; }
uint16_t dimnRebuildDimo(DbCtrl*, EntRecord*, uint16_t, const void*) { return 0; }
uint16_t dimnRebuildDimk(DbCtrl*, EntRecord*, uint16_t, const void*) { return 0; }
uint16_t dimnRebuildDims(DbCtrl*, EntRecord*, uint16_t, const void*) { return 0; }
