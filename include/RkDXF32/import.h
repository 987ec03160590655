// Exports of the DXF import of RkDXF32: a DXF or DWG source opened as a new
// document, a source read into an existing empty drawing through the DXF
// engine runner and its work file, and a plain DXF file appended to a drawing.
#pragma once

#include <cstdint>

#include "RkDocIo.h"
#include "RkDxfCvPrm.h"
#include "RkExport.h"
#include "RkTypes.h"

// Opens `path` as a new document (mode 100 the empty drawing only, 101 the
// source read through the document manager). 1 success, 0 failure.
RK_API int tvsLoadDxfFile(const char* path, DocIoInfo* info, uint8_t mode, DxfCvPrm* prm);
// Fills the empty drawing `id` from a DXF or DWG source; 1, 0 on failure.
RK_API int sysLoadDxfFile(DrawingId id, const char* path, DocIoInfo* info);
// Reads the plain DXF file `path` into the drawing `id` (x and y unused).
RK_API int sysAppendDxfFile(DrawingId id, const char* path, double x, double y, DxfCvPrm* prm);
