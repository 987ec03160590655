// The browser's small file helpers that its dialogs and the parameter
// reader share: the size of a file found by name, and whether a path names
// a folder (with the program folder as a fallback).
#pragma once

#include <cstdint>

#include "RkExport.h"

// Size in bytes of the first normal file matching path (wildcards allowed);
// 1, or 0 when none matches (size then untouched).
RK_API int sysFilebGetFileSize(const char* path, uint32_t* size);
// 1 when path names a folder, or an existing entry of fewer than 4 bytes (a
// root such as "A:"). Otherwise, with fallback set, path (a buffer of size
// bytes) is overwritten with the program folder and that call's result
// returned; else 0. No critical-error box is shown meanwhile.
RK_API int sysFilebCheckDirectory(char* path, int size, uint8_t fallback);
