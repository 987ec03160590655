// Exports of the dimension entities that the database calls on its passes.
#pragma once

#include "RkExport.h"
#include "RkHandles.h"

// Moves a dimension's text by the change of the annotation offset; 1/0.
RK_API int sysEnthResetDimnOffset(const EntityHndl* h, double oldOffset);
// Regenerates the geometry and value text of a dimension from its stored
// points and attribute bytes; 1/0.
RK_API int tvsEnthResetDimnData(const EntityHndl* h);
