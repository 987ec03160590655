// Exports of the rendering's colour services that the kernel calls at
// start-up and when the system's colours change: the palette, the colour
// pens, the colour registry and the colour slots that follow the background.
#pragma once

#include "RkExport.h"
#include "RkWin.h"

RK_API int sysGdiInitLogPalette(void);  // 1/0
RK_API int sysGdiInitColorPen(void);    // 1/0
RK_API void sysGdiRegistColor(void);
RK_API int sysGdiRebuildSysColors(COLORREF background);  // 1, 0 when a slot cannot be registered
