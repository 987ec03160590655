// Exports of the marks a drawing window shows besides its entities: cross
// marks, the XOR last-point mark, snap points, the tags of the technical
// illustration views and the parameter point marks. Each opens its own
// drawing call on the window, or draws inside the one already open.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkSettings.h"
#include "RkStore.h"

struct DrawWindowRecord;

// Cross mark in colour 2, or in the background colour when erase is set.
RK_API int sysDbDispMark(DrawWindowRecord* window, const Vector* point, int erase);
// Cross mark in colour 1 by XOR (NOTXOR on a dark first colour): a second
// call removes it. The call is opened with the device type.
RK_API int sysDbDrawMark(DrawWindowRecord* window, uint16_t deviceType, const Vector* point);
// The last-point mark in every view of the drawing; status bit 8 set.
RK_API int sysDbDrawMarkLastPnt(DrawingId id);
// The grid without the switch test, in the background colour.
RK_API int sysDbUndrawGrid(DrawWindowRecord* window, const EnvGrid* grid, const Vector* reference);
// Snap points of every entity of the window's drawing (the second switch on).
RK_API int sysDbDrawExPoints(DrawWindowRecord* window, const EnvDisplay* switches);
RK_API int sysDbUndrawExPoints(DrawWindowRecord* window, const EnvDisplay* switches);
RK_API int sysDbDrawTillustPoints(DrawWindowRecord* window);
RK_API int sysDbUndrawTillustPoints(DrawWindowRecord* window);
RK_API int sysDbDrawParamPntMark(DrawingId id, EntRecord* ent, const Vector* point, int mode);
RK_API int sysDbDrawParamPntAllMark(DrawingId id, void* unused, int mode);
