// Exports of the drawing-file library that check files around references:
// a file name among a drawing's referenced pictures, the password of a
// protected file, and a file's properties copied onto the entity placed
// for it.
#pragma once

#include "RkExport.h"
#include "RkTypes.h"

// 2 the name is referenced (directly or through the referenced drawings),
// 1 not referenced, 3 a referenced file cannot be opened, 0 failure.
RK_API int sysFileChkRpictName(DrawingId id, const char* name);
// 3 the file has no password or the right one was typed, 2 Cancel, 1
// Abort, 0 failure (also a question that cannot be asked).
RK_API int sysFileCheckPassWord(const char* path);
// The file's property list put on the drawing's last entity (target 0) or
// its last symbol (otherwise). 1/0.
RK_API int sysFileSetPropLastEnt(DrawingId id, const char* path, int target);
