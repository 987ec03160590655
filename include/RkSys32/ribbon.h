// Exports of the frame window's ribbon bar that the drawing database calls:
// the attribute values selected on it and the setters that select them.
// Without a ribbon every getter answers 0 and every setter does nothing.
#pragma once

#include <cstdint>

#include "RkExport.h"

// The selected value (1-based), 0 without a ribbon.
RK_API int sysKrnlGetRibbonLineColor(void);
RK_API int sysKrnlGetRibbonLayerNumber(void);  // also 0 without an active drawing
RK_API int sysKrnlGetRibbonLineType(void);
RK_API int sysKrnlGetRibbonPenNumber(void);
RK_API int sysKrnlGetRibbonConstMode(void);   // 0 real, 1 virtual

// Select a value on the ribbon; the previous value (0 without a ribbon).
RK_API int sysKrnlSetRibbonLineColor(uint8_t color);
RK_API int sysKrnlSetRibbonLineType(uint8_t lineType);
RK_API int sysKrnlSetRibbonLayerNumber(uint8_t layer);  // needs an active drawing
RK_API int sysKrnlSetRibbonPenNumber(uint8_t pen);
RK_API int sysKrnlSetRibbonConstMode(int mode);
RK_API int sysKrnlSetRibbonLengthUnit(int unit);
RK_API int sysKrnlSetRibbonAngleUnit(int unit);
RK_API int sysKrnlSetRibbonPScaleOption(const char* text);
RK_API int sysKrnlSetRibbonPScale(int index);

// Loads the drawing's settings into the ribbon (for the active drawing).
RK_API int sysKrnlSetRibbonAttrDB(uint16_t id);
// The point mode (1 free .. 8 crossing), -1 without a ribbon.
RK_API int sysKrnlGetRibbonPointMode(void);
