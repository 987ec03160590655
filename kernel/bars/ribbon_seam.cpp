// The ribbon bar's attribute getters and setters until the ribbon is built:
// there is no ribbon, so every getter answers 0 and every setter changes
// nothing and answers 0 (the previous value of a missing ribbon).
#include "RkSys32/ribbon.h"

// Each answers "no ribbon" until the ribbon bar exists.
RK_API int sysKrnlGetRibbonLineColor(void) { return 0; }
RK_API int sysKrnlGetRibbonLayerNumber(void) { return 0; }
RK_API int sysKrnlGetRibbonLineType(void) { return 0; }
RK_API int sysKrnlGetRibbonPenNumber(void) { return 0; }
RK_API int sysKrnlGetRibbonConstMode(void) { return 0; }
RK_API int sysKrnlSetRibbonLineColor(uint8_t) { return 0; }
RK_API int sysKrnlSetRibbonLineType(uint8_t) { return 0; }
RK_API int sysKrnlSetRibbonLayerNumber(uint8_t) { return 0; }
RK_API int sysKrnlSetRibbonPenNumber(uint8_t) { return 0; }
RK_API int sysKrnlSetRibbonConstMode(int) { return 0; }
RK_API int sysKrnlSetRibbonLengthUnit(int) { return 0; }
RK_API int sysKrnlSetRibbonAngleUnit(int) { return 0; }
// There is no ribbon to load a drawing's settings into until it is built.
RK_API int sysKrnlSetRibbonAttrDB(uint16_t) { return 0; }
// Without a ribbon there is no point mode.
RK_API int sysKrnlGetRibbonPointMode(void) { return -1; }
