// Exports of the selection-list family of RkFind32 that the database calls.
#pragma once

#include "RkExport.h"
#include "RkTypes.h"

// Takes the erased entities out of the drawing's selection list and clears
// their selection marks; 1 done, 0 when the drawing's selection is missing.
RK_API int tvsSlistArrangeEnt(DrawingId id);
