// Exports of the output services (printers and plotters) that the kernel
// calls when the system's settings change, and their end at shut-down.
#pragma once

#include "RkExport.h"

// Reads the output settings again after a change of the named section.
RK_API void sysOutWinIniChange(const char* section);

// Ends the output services: the output flags go back to the "Out" settings
// when the devices were set up in this process; nothing otherwise.
RK_API void sysOutTerminate(void);
