// Exports of the status bar beyond showing it: its coordinate mode and the
// fields it shows.
#pragma once

#include "RkExport.h"

// The coordinate mode (0 X/Y, 1 DX/DY, 2 length/angle) and the fields shown
// (index 0 length unit, 1 angle unit, 2 paper scale, 3 the two
// coordinates); each setter returns the previous value, also without a bar.
RK_API int sysKrnlGetMouseCoordMode(void);
RK_API int sysKrnlSetMouseCoordMode(int mode);
RK_API int sysKrnlGetStatusBarInfo(int index);
RK_API int sysKrnlSetStatusBarInfo(int index, int flag, int repaint);
