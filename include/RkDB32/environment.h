// Exports of a drawing's environment settings beyond the setters the
// database itself uses: every getter. Each answers 1 after copying the
// stored value out, 0 (nothing written) when there is no such drawing.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkSettings.h"
#include "RkTypes.h"

RK_API int tvsDbGetEnvDimensionMode(DrawingId id, EnvDimensionMode* out);
RK_API int tvsDbGetEnvUnit(DrawingId id, EnvUnit* out);
RK_API int tvsDbGetEnvTextBoxMode(DrawingId id, uint8_t* out);
RK_API int tvsDbGetEnvTextRatio(DrawingId id, uint8_t ratios[3]);
RK_API int tvsDbGetEnvIndex(DrawingId id, double angles[2]);  // start, step
RK_API int tvsDbGetEnvCursorType(DrawingId id, EnvCursorType* out);
RK_API int tvsDbGetEnvClineType(DrawingId id, uint8_t* out);
RK_API int tvsDbGetEnvPScale(DrawingId id, EnvPScale* out);
RK_API int tvsDbGetEnvArcDivide(DrawingId id, EnvArcDivide* out);
RK_API int tvsDbGetEnvPenNum(DrawingId id, EnvPenNum* out);
RK_API int tvsDbGetEnvGrid(DrawingId id, EnvGrid* out);
RK_API int tvsDbGetEnvPaning(DrawingId id, double values[2]);  // move, zoom
RK_API int tvsDbGetEnvParamExecFlag(DrawingId id, uint8_t* out);
RK_API int tvsDbGetEnvPenWidth(DrawingId id, EnvPenWidth* out);
RK_API int tvsDbGetEnvPenDispWidth(DrawingId id, EnvPenDispWidth* out);
RK_API int tvsDbGetEnvSystemProp(DrawingId id, uint8_t* out);
RK_API int tvsDbGetEnvAntDosCv(DrawingId id, uint8_t* out);
