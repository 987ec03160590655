// Changing a fill's pattern kind until the hatch pattern engine is built:
// no pattern data can be made, so a pattern-kind write fails and the fill
// keeps its pattern.
#include "RkDB32/fill_reset.h"

// Answers 0 (not changed) until the hatch pattern engine exists.
RK_API int sysDbResetFillData(DbCtrl*, EntRecord*, uint8_t) { return 0; }
