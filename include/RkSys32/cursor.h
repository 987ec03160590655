// Exports of the running command's cursor: the constraint of a cursor type
// on a candidate point.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"

struct DrawWindowRecord;

// Applies the cursor type's constraint to the point (it may move): 1 when
// the point is acceptable, 0 when the input is to be ignored (also for a
// null window or point). Types 16384 and above ask the running command
// (message 27).
RK_API int tvsCurCalcCursorPoint(DrawWindowRecord* window, uint32_t type, Vector* point);

// A double click at a pixel of a drawing window: with object menus, the
// object under it gets its first verb (command DoVerbObject, message 4);
// the executor's answer, 0 when nothing was started.
// The coordinate input dialog: 1 with the typed point, 0 when cancelled.
RK_API int sysKrnlInputCoordPoint(Vector* out);

RK_API uint32_t sysCmdDoubleClick(DrawWindowRecord* window, int x, int y, uint32_t keys);
