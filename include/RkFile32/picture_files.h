// Exports of the drawing-file library that the document manager calls: the
// picture load into an existing drawing (which may hand back the file's
// saved views), the header read of an open native file, the view and
// reference items of a file, and the picture save.
#pragma once

#include <cstdint>

#include "RkDocIo.h"
#include "RkExport.h"
#include "RkStore.h"
#include "RkTypes.h"

#include "RkFileInfo.h"

// Loads the file into the drawing under the load information; with view
// out arguments, the file's saved views come back (count and block). 1/0.
RK_API int sysFileLoadPicture(DrawingId id, const char* path, int* viewCount, SavedViewRecord** views,
                              DocIoInfo* info);
// Reads the header items of an open native file into the drawing and
// closes the file; 1/0.
RK_API int sysFileLoadPictureHeader(DrawingId id, int32_t file);
// The picture information item of an open file: its saved views. 1/0.
RK_API int sysReadPicInfo(int32_t file, DbCtrl* db, int* viewCount, SavedViewRecord** views);
// The reference item of an open file; 1, 0 when absent, -1 when short.
RK_API int sysReadReference(int32_t file, FileReference* out);
// Saves the drawing to the path (its kind decides the writer); 1/0.
RK_API int sysFileSavePicture(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
