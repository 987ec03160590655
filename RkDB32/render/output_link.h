// The output job of plot and print calls as the device sees it: the job
// set through rkVgdiSetOutputJob, each call answering failure (no job, no
// output set up) while none is set.
#pragma once

#include "RkDB32/output_job.h"

namespace rkvgdi {

HDC outStartDraw();
int outEndDraw(HDC dc);
int outCheckTrueType();
int outCheckFrameSize(double width, double height, double scale);
int outGetParam(Vector* origin, double* scale, double* angle);
int outSetParam(const Vector* origin, double scale, double angle);
int outConvCoord(const Vector* logical, POINT* device);
int outConvCoordNoAdjust(const Vector* logical, POINT* device);
int outGetDevSize(int32_t* width, int32_t* height);
int outGetPaperSize(double out[4]);
int outGetRatio(double* out);
int outGetNumColor(int kind);
int outGetTrueTypeCaps(int kind);  // the device draws TrueType text itself
int outUserAbort();

}  // namespace rkvgdi
