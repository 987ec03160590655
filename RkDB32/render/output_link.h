// The output services as the device sees them in plot and print calls:
// the job, the plot parameters and conversions, the devices' colours and
// TrueType output, and the user's abort.
#pragma once

#include <cstdint>

#include "RkRecords.h"
#include "RkWin.h"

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
int outGetPaperSize(double out[2]);  // width, height in mm
int outGetRatio(double* out);
int outGetNumColor(int kind);
int outGetTrueTypeCaps(int kind);  // the device draws TrueType text itself
int outUserAbort();

}  // namespace rkvgdi
