// Exports of the DXF export of RkDXF32: the active drawing saved as a DXF
// (or DWG) file through the DXF engine runner, the drawing-file library's
// save of a DXF destination, and the whole DXF text of a drawing written
// into memory (tests, fuzz targets and benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkDocIo.h"
#include "RkDxfCvPrm.h"
#include "RkExport.h"
#include "RkFileInfo.h"
#include "RkTypes.h"

// Saves the document of the active drawing window under `path` (a DXF-kind
// path) with the parameters `prm` (null: the built-in ones). 1 when the file
// was written, 0 otherwise (a cancel included).
RK_API int tvsSaveDxfFile(const char* path, DocIoInfo* info, FilebFileInfo* fileInfo, uint8_t mode, DxfCvPrm* prm,
                          void* reserved);
// The export of drawing `id` to `path`, with the parameters the last
// tvsSaveDxfFile set (or the built-in ones). 1 success, 0 failure.
RK_API int sysSaveDxfFile(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
// The DXF text the export writes for drawing `id` (HEADER to EOF), kept
// until the next call; null when writing failed. The drawing need not be in
// a window.
RK_API const char* dxfExportToMemory(DrawingId id, const DocIoInfo* info, const FilebFileInfo* fileInfo,
                                     const DxfCvPrm* prm, size_t* length);
