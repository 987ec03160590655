// Options of the open call of the virtual graphics device that a caller
// sets for its own drawing only.
#pragma once

#include "RkExport.h"

// While set, the open call draws circles and arcs without the drawing's arc
// division (the drawing's setting is left as it is); cleared by every
// opening and closing. The previous value; nothing without an open call.
RK_API int sysVgdiSetArcDivideOff(int off);
