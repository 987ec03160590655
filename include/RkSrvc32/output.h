// Exports of the output services (printers and plotters) that the kernel
// calls when the system's settings change.
#pragma once

#include "RkExport.h"

// Reads the output settings again after a change of the named section.
RK_API void sysOutWinIniChange(const char* section);
