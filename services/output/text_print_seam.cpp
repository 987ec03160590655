// Text printing until the output devices are built: no print job can be
// started, so callers take their failure path.
#include "RkSrvc32/output.h"

RK_API HDC tvsOutPrintStart(void) { return nullptr; }
RK_API int tvsOutPrintText(HDC, const char*) { return 0; }
RK_API int tvsOutPrintEnd(HDC) { return 0; }
