// Exports of the output services (printers and plotters) that the kernel
// calls when the system's settings change, and their end at shut-down.
#pragma once

#include "RkExport.h"
#include "RkWin.h"

// Reads the output settings again after a change of the named section.
RK_API void sysOutWinIniChange(const char* section);

// Ends the output services: the output flags go back to the "Out" settings
// when the devices were set up in this process; nothing otherwise.
RK_API void sysOutTerminate(void);

// Text printing: a job of lines on the printer. Start gives the job's
// device context or null; a line answers 1, or 0 when no job runs or the
// user stopped it; the end answers 1, or 0 when no job runs.
RK_API HDC tvsOutPrintStart(void);
RK_API int tvsOutPrintText(HDC job, const char* text);
RK_API int tvsOutPrintEnd(HDC job);
