// Exports of the running command's cursor: the constraint of a cursor type
// on a candidate point, the XOR cursor in a drawing window, the coordinate
// input dialog.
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

// Draws (1) or erases (0) the running command's cursor at its point; a
// command's own cursor (types 16384 and above) is drawn by the command
// (message 26), without the drawing's arc division.
RK_API void sysCurDrawCursor(int flag);
// Erases the cursor, moves it to the window and point, draws it again.
RK_API void sysCurMoveCursor(DrawWindowRecord* window, const Vector* point);

// The coordinate input dialog: 1 with the typed point, 0 when cancelled or
// when a relative or polar point has no active drawing's last point.
RK_API int sysKrnlInputCoordPoint(Vector* out);

// A double click at a pixel of a drawing window: with object menus, the
// object under it gets its first verb (command DoVerbObject, message 4);
// the executor's answer, 0 when nothing was started.

RK_API uint32_t sysCmdDoubleClick(DrawWindowRecord* window, int x, int y, uint32_t keys);
