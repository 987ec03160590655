// Exports of a drawing's blank (non-display) filter beyond the setters the
// database itself uses: the per-part getters and the whole-filter setter.
// None of them tests whether the drawing is protected.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkSettings.h"
#include "RkTypes.h"

RK_API int tvsDbGetBlankColor(DrawingId id, uint8_t* switches);     // 16
RK_API int tvsDbGetBlankPenNum(DrawingId id, uint8_t* switches);    // 8
RK_API int tvsDbGetBlankLineType(DrawingId id, uint8_t* switches);  // 16
// The 16 kind-group switches, the point switch, the spare byte and the
// window-object switch (19 bytes).
RK_API int tvsDbGetBlankEntity(DrawingId id, uint8_t* switches);
RK_API int tvsDbGetBlankConst(DrawingId id, uint8_t* shown);
// Stores every part of the filter its setter accepts; 1 when all parts were
// stored, 0 when a part was refused (that part keeps its old values) or
// there is no such drawing.
RK_API int tvsDbSetBlank(DrawingId id, const BlankFilter* in);
