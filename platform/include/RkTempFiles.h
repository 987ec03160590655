// The platform's unique temporary file names (the Win32 call of that name):
// a name in a given folder that no file holds yet, made and reserved.
#pragma once

#include "RkPlatExport.h"
#include "RkWin.h"

// A unique name <folder>/<first three of prefix><hex>.tmp (out: MAX_PATH
// bytes). With unique 0 the empty file is created and its number returned;
// otherwise that number is used and nothing is created. 0 on failure.
RK_PLAT_API UINT GetTempFileNameA(const char* folder, const char* prefix, UINT unique, char* out);
