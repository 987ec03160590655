// Exports of the entity store: the garbage corrections a caller may run on
// a drawing (entities and node marks, and the string heap).
#pragma once

#include "RkExport.h"
#include "RkTypes.h"

// 0 when the drawing does not exist; showMessage nonzero shows 13902 first.
RK_API int sysDbGarbageCorrect(DrawingId id, int showMessage);
RK_API int sysDbStrGarbageCorrect(DrawingId id);
