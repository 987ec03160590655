// Exports of pen-ordered plotting: the walk of a drawing once per pen into
// the open plot call, and the pen test every drawer applies while it runs.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

// area: null or the two corners of the plotted area. 1 all passes done,
// 0 aborted by the user or no drawing.
RK_API int sysDbPenSortOnlyPlot(DbCtrl* db, HWND window, uint16_t outputFlag, const Vector* area);
// 1 when the part (1, 2, or 3 to 5 for parts lists) of the entity is drawn with the pen.
RK_API int sysDbPlotEntityPenMask(const EntRecord* ent, uint16_t pen, uint16_t part);
