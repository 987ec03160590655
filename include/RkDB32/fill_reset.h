// Export that changes the pattern kind of a stored fill: its pattern reals
// are made again for the new kind from the drawing's fill defaults.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkStore.h"

// 1 done (also when the kind is unchanged), 0 refused or failed.
RK_API int sysDbResetFillData(DbCtrl* db, EntRecord* fill, uint8_t kind);
