// The output job the virtual graphics device draws plot and print calls
// into: the calls of the output services it needs, as one table. Until the
// output services exist no job is set, and plot and print calls do not
// open; tests set a job of their own over a printer DC.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkWin.h"

struct RkOutputJob {
  HDC (*startDraw)(void);                                        // the job's DC, null on failure
  int (*endDraw)(HDC dc);                                        // 1/0
  int (*checkTrueType)(void);                                    // 0 when the user cancels
  int (*checkFrameSize)(double width, double height, double scale);  // 1 when the sheet fits the paper
  int (*getParam)(Vector* origin, double* scale, double* angle);     // 1/0
  int (*setParam)(const Vector* origin, double scale, double angle); // 1/0
  int (*convCoord)(const Vector* logical, POINT* device);            // with the device offset
  int (*convCoordNoAdjust)(const Vector* logical, POINT* device);    // without it
  int (*getDevSize)(int32_t* width, int32_t* height);                // 1/0
  int (*getPaperSize)(double out[4]);  // width, height in mm, then in device units; 1/0
  int (*getRatio)(double* out);        // paper size over device size; 1/0
  int (*getNumColor)(int kind);        // colours of the plot (1) or print (2) device
};

// Sets the job (copied; null: none) and returns 1.
RK_API int rkVgdiSetOutputJob(const RkOutputJob* job);
// Sets the job's abort test (pumps its abort dialog; 0 once the user
// cancelled; null: nothing to cancel) and returns 1.
RK_API int rkVgdiSetOutputAbort(int (*userAbort)(void));
// Sets the job's answer whether the plot (1) or print (2) device draws
// TrueType text itself (null: every device does) and returns 1.
RK_API int rkVgdiSetOutputTrueTypeCaps(int (*trueTypeCaps)(int kind));
