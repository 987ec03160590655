// The rendering's colour services until the colour tables are built: the
// palette and colour pens are reported made, and there are no colour slots
// to register or to adapt to the background yet.
#include "RkDB32/system_colours.h"

// Answers "made" until the logical palette exists.
RK_API int sysGdiInitLogPalette(void) { return 1; }
// Answers "made" until the colour pens exist.
RK_API int sysGdiInitColorPen(void) { return 1; }
// Registers nothing until the colour table exists.
RK_API void sysGdiRegistColor(void) {}
// Adapts nothing until the colour slots exist.
RK_API void sysGdiRebuildSysColors(COLORREF) {}
