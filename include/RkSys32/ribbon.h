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
// Selects the mode's list entry and checks its one button; the grid mode
// shows the active drawing's grid. The previous mode, -1 for a mode outside
// 1..8 or without a ribbon.
RK_API int sysKrnlSetRibbonPointMode(int mode);
RK_API int sysKrnlGetRibbonLengthUnit(void);  // 0 mm, 1 m, 2 km, 3 inch
RK_API int sysKrnlGetRibbonAngleUnit(void);   // 0 degrees, 1 DMS
// Shows a spacing in the spacing box ("D" and one decimal); 0 without a ribbon.
RK_API int sysKrnlSetRibbonDimdSpan(double span);
// The check of the grid-display button; the setter answers the previous one.
RK_API int sysKrnlGetRibbonGridViewMode(void);
RK_API int sysKrnlSetRibbonGridViewMode(int mode);
// The layout string (one byte per place, gap or slot): the current one or,
// with the flag, the default; 1, 0 for a missing buffer or size below 1.
RK_API int sysKrnlGetRibbonBarCtrl(char* buffer, int size, int useDefault);
// Stores a layout string (at most 165 bytes) and lays the bar out; 0 for null.
RK_API int sysKrnlSetRibbonBarCtrl(const char* layout);
// Checks (state 1) or clears the first of the point-extraction, undo and
// view buttons that starts the command; 1 when one does.
struct CommandRecord;
RK_API int sysKrnlCheckRibbonCommand(CommandRecord* command, int state);
// The ribbon's enable switch (its boxes follow the drawing only while on);
// the enable states are refreshed at the next idle time.
RK_API void sysKrnlEnableRibbonBarCtrl(int enable);

