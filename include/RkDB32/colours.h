// Exports of the colours and pens of the rendering: the colour table that
// turns colour numbers into device colours, the logical palette, the cache
// of solid pens, the plot pen colours, and the pen and text colour of the
// open drawing call. The kernel's start-up share is in system_colours.h.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

// Colour numbers of special meaning.
constexpr uint8_t kColorNullPen = 253;     // nothing is drawn
constexpr uint8_t kColorInverse = 254;     // the inverse of the background
constexpr uint8_t kColorBackground = 255;  // the background (erasing)

RK_API COLORREF sysGdiBuiltinColor(int n);
RK_API int sysGdiGraphicInitialize(HWND frame);  // 1/0
RK_API int sysGdiGraphicTerminate(void);         // 1/0
RK_API int sysGdiRegistAllUserColor(HDC dc);
// Slots 1 to 27 (the 28th is always black); 0 for another slot.
RK_API int sysGdiRegistRGB(HDC dc, BYTE n, COLORREF colour);
RK_API int sysGdiUnregistRGB(HDC dc, BYTE n);
// Slots 1 to 28; 0 for another slot.
RK_API COLORREF sysGdiGetSrcRGB(int n);
RK_API COLORREF sysGdiGetRGB(BYTE n);
RK_API COLORREF sysGdiGetPlotPenColor(int n);
RK_API void sysGdiSetBGColor(void);
RK_API COLORREF sysGdiGetBGColor(int which);  // which != 0: the background, 0: its inverse
RK_API int sysGdiGetSysFirstColor(void);
RK_API int sysGdiSelectPalette(HDC dc);
RK_API int sysGdiRestorePalette(HDC dc);
RK_API int sysGdiSetTextColor(HDC dc);

// The pen of the open drawing call.
RK_API int sysVgdiSetPen(BYTE colour, BYTE lineType);
RK_API int sysVgdiSetPenNo(BYTE pen);
RK_API int sysVgdiGetPenColor(void);
RK_API int sysVgdiGetPenLineType(void);
RK_API int sysVgdiSetRasterOp(int rop2);
RK_API uint32_t sysVgdiSetPenColorFlag(uint32_t flag);
RK_API uint32_t sysVgdiGetPenColorFlag(void);
