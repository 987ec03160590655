// Exports of the selection-list family of RkFind32 that the database calls.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkTypes.h"

// Takes the erased entities out of the drawing's selection list and clears
// their selection marks; 1 done, 0 when the drawing's selection is missing.
RK_API int tvsSlistArrangeEnt(DrawingId id);

// Nonzero when the drawing's selection list holds an entity in the mask's
// state (mask 1: selected).
RK_API int tvsSlistCheckStatus(DrawingId id, uint32_t mask);
