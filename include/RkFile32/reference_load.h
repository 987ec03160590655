// Exports of the drawing-file library that draw referenced files: a native
// drawing or a symbol file read into the window's open drawing call with the
// placement of the load information, and the extent of a symbol file.
#pragma once

#include "RkDocIo.h"
#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"

struct DbCtrl;

RK_API int tvsFileLoadReference(DrawingId id, const char* path, HWND window, DocIoInfo* info);
RK_API int sysFileLoadReference(DrawingId id, const char* path, HWND window, DocIoInfo* info);
RK_API int sysFileLoadRefSymbol(DrawingId id, const char* path, HWND window, DocIoInfo* info);
// 1 with an extent of the members that are not virtual, 0 without.
RK_API int sysFileGetRefSymbExt(DrawingId id, const char* path, DocIoInfo* info, Vector* min, Vector* max);
// The records of an open native file, for a referenced picture and a
// referenced symbol; 1 read (also when there is nothing to read), 0 failed.
RK_API int sysReadRefEntity(int32_t file, DbCtrl* db, HWND window, DocIoInfo* info);
RK_API int sysReadRefSymbolEnt(int32_t file, DbCtrl* db, HWND window, DocIoInfo* info);

// Places a symbol from a native symbol file (.SYW) by the placement (scale
// 1.0 and all else 0 when none is given); the symbol's name is the path's
// base name. 1 placed (also when the file has nothing to place), 0 failed.
RK_API int sysFileLoadSymbol(DrawingId id, const char* path, DocIoInfo* placement);
// The records of an open symbol file placed into the drawing.
RK_API int sysReadSymbolEntity(int32_t file, DbCtrl* db, DocIoInfo* placement, const char* name);
