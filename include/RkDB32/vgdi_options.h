// Options of the open call of the virtual graphics device that a caller
// sets for its own drawing only.
#pragma once

#include <cstdint>

#include "RkExport.h"

// While set, the open call draws circles and arcs without the drawing's arc
// division (the drawing's setting is left as it is); cleared by every
// opening and closing. The previous value; nothing without an open call.
RK_API int sysVgdiSetArcDivideOff(int off);

// Settings of a drawing that the open call draws as if they were set
// otherwise, for its caller's drawing only: the drawing keeps its own, so
// that a protected drawing draws alike and nothing is left changed when
// the drawing fails. Cleared by every opening and closing.
struct VgdiDrawOverrides {
  uint8_t noSnapPoints;     // display switch of the existing points off
  uint8_t noIllustration;   // display switch of the illustration points off
  uint8_t noDimensionEnds;  // display switch of the dimension end points off
  uint8_t noSystemProp;     // the system-property display switch off
  uint8_t forOutput;        // drawn as for output: no selection colour
  uint8_t noParamDisplay;   // no parameter marks, as with display number 0
};

// Takes the overrides (null: none) while a call is open: 1; 0 without an
// open call, which keeps none.
RK_API int sysVgdiSetDrawOverrides(const VgdiDrawOverrides* overrides);
