// The platform's full path names (the Win32 call of that name): one
// spelling for every name of a file, so that callers can tell two names of
// one file apart from names of two files.
#pragma once

#include "RkPlatExport.h"
#include "RkWin.h"

// The name made absolute against the current folder, with "." and ".."
// components resolved and each component spelled as the folder holds it
// (a name that differs only in case finds its entry); the file need not
// exist. Returns the length without the closing zero, or, when the buffer
// is too small (or null), the size it needs; 0 when the name cannot be
// mapped. filePart, when given, points at the last component in buffer.
RK_PLAT_API DWORD GetFullPathNameA(const char* name, DWORD size, char* buffer, char** filePart);
