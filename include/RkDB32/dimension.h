// Exports of the dimension entities that the database calls on its passes.
#pragma once

#include "RkExport.h"
#include "RkHandles.h"

// Moves a dimension's text by the change of the annotation offset; 1/0.
RK_API int sysEnthResetDimnOffset(const EntityHndl* h, double oldOffset);
