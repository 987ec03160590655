// Exports of the native drawing file (.PIW) and symbol file (.SYW): the
// attribute rewrite and the symbol save, and the section and item readers
// the document manager, the file browser and the DXF export use one by one.
// Results are 1/0 unless said otherwise; handles are OpenFile32 handles.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkFileInfo.h"
#include "RkStore.h"
#include "RkTypes.h"

// Rewrites items 0 and 2 (file information, properties) of a .PIW or .SYW file.
RK_API int sysFileUpdateAttr(const char* path, FilebFileInfo* fileInfo);
// Writes a native symbol file from a symbol drawing.
RK_API int sysFileSaveSymbol(DrawingId symbolId, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);

// Moves to the section's start: its length, 0 when absent.
RK_API int32_t sysFileSeekSection(int32_t file, uint16_t section);
// Moves to the data of the item of section 2: its length, 0 when absent.
RK_API int32_t sysFileSeekInfoItem(int32_t file, uint16_t item);
// The revision text into a buffer of at least 31 bytes, terminated.
RK_API int sysReadRevision(int32_t file, char* buffer);
// The preview image as two kernel blocks the caller frees: the information
// header with room for 256 colours (1068 bytes) and the pixel bits.
RK_API int sysReadImage(int32_t file, void** header, void** bits);
// Item 0 into the record (texts empty when absent).
RK_API int sysReadFileInfo(int32_t file, FilebFileInfo* fileInfo);
// Item 2 into a new table of count + 1 records (the caller frees it).
RK_API int sysReadProperty(int32_t file, FilebFileInfo* fileInfo);
// Items 4, 8, 9 and 11 into the drawing's environment; 1 when absent.
RK_API int sysReadEnvironment(int32_t file, DbCtrl* db);
RK_API int sysReadEnvironmentV31(int32_t file, DbCtrl* db);
RK_API int sysReadEnvironmentV40(int32_t file, DbCtrl* db);
RK_API int sysReadEnvironmentV401(int32_t file, DbCtrl* db);
// Items 5 and 10 into the drawing's defaults; 1 when absent.
RK_API int sysReadDefault(int32_t file, DbCtrl* db);
RK_API int sysReadDefaultV40(int32_t file, DbCtrl* db);
// Item 6: the number of parametric dimensions, 0 when absent.
RK_API int32_t sysReadParam(int32_t file, DbCtrl* db);
// The paper scale of item 4 (1.0 when absent).
RK_API int sysReadScale(int32_t file, double* scale);
// Section 3 into the drawing under the load information.
RK_API int sysReadEntity(int32_t file, DbCtrl* db, DocIoInfo* info);
// Bit 27 of item 4's switch word (0 when absent); 0 when the file cannot be read.
RK_API int sysFileLoadEnvParamExecFlag(const char* path, uint8_t* flag);
