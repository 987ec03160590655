// Exports of the status bar beyond showing it: its coordinate mode, the
// fields it shows and the texts of its two coordinate fields.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"

// The coordinate mode (0 X/Y, 1 DX/DY, 2 length/angle) and the fields shown
// (index 0 length unit, 1 angle unit, 2 paper scale, 3 the two
// coordinates); each setter returns the previous value, also without a bar.
RK_API int sysKrnlGetMouseCoordMode(void);
RK_API int sysKrnlSetMouseCoordMode(int mode);
RK_API int sysKrnlGetStatusBarInfo(int index);
RK_API int sysKrnlSetStatusBarInfo(int index, int flag, int repaint);
// Labels and values of the two coordinate fields in a mode (0 X/Y, 1 DX/DY
// from the last point, 2 length and angle); labels only without a point.
// 16 characters each; 0 for another mode, a missing buffer, or modes 1 and
// 2 without a last point.
RK_API int sysKrnlGetCoordText(int mode, const Vector* point, char* first, char* second);
