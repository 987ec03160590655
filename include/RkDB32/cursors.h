// Exports of the drag images the kernel shows while a command moves,
// copies or places entities: one entity under the drag-cursor transform,
// a text being placed and a plain text file placed line by line. The
// kernel opens the drawing call and sets the raster operation.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

RK_API int sysDbDrawFigCursor(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int sysDbDrawTextCursor(HWND window, StrAttr* attr, const Vector* position, int numberFlag);
// text: the file's contents as one zero-terminated buffer; its last line
// stands on the position (the placement point).
RK_API int sysDbDrawTextFileCursor(HWND window, const char* text, const StrAttr* attr, const Vector* position);

