// Exports of the drawing-file library that draw referenced files: a native
// drawing or a symbol file read into the window's open drawing call with the
// placement of the load information, and the extent of a symbol file.
#pragma once

#include "RkDocIo.h"
#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"

RK_API int tvsFileLoadReference(DrawingId id, const char* path, HWND window, DocIoInfo* info);
RK_API int sysFileLoadRefSymbol(DrawingId id, const char* path, HWND window, DocIoInfo* info);
RK_API int sysFileGetRefSymbExt(DrawingId id, const char* path, DocIoInfo* info, Vector* min, Vector* max);
