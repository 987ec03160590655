// Exports of the dimension entities that the database calls on its passes.
#pragma once

#include "RkExport.h"
#include "RkHandles.h"
#include "RkTypes.h"

// Moves a dimension's text by the change of the annotation offset; 1/0.
RK_API int sysEnthResetDimnOffset(const EntityHndl* h, double oldOffset);
// Regenerates the geometry and value text of a dimension from its stored
// points and attribute bytes; 1/0.
RK_API int tvsEnthResetDimnData(const EntityHndl* h);
// Stores new defining points of an arc, elliptic arc or dimension and
// rebuilds what depends on them: an arc takes all its points from point 0,
// a dimension its kind's points from point 1 (13 linear; 5 angular and
// arc-length; 9 mould and one-sided, point 7 kept; 4 or 5 radius family).
// 0 for any other kind, a chain shorter than the kind's points or a failed
// read or write.
RK_API int sysEnthResetEntPnt(const EntityHndl* h, const Vector* points);
// Aligns the mould dimensions that share the chosen one's base points and
// direction, after the user confirms (message 15000; 15001 when there is
// nothing to align): one undo step. 1 done, declined or nothing to do; 0
// when memory or a step failed, the drawing then as before.
RK_API int sysDbDimoSort(DrawingId id, const EntityHndl* chosen);
