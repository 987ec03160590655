// The picture load and save and the item readers the document manager
// calls, until the native drawing file's reader and writer are built:
// nothing is read or written and every call answers failure (0).
#include "RkFile32/picture_files.h"
#include "RkWin.h"

// Each fails until the drawing-file reader and writer exist.
RK_API int sysFileLoadPicture(DrawingId, const char*, int*, SavedViewRecord**, DocIoInfo*) { return 0; }
// The header read closes the caller's file whatever it read.
RK_API int sysFileLoadPictureHeader(DrawingId, int32_t file) {
  if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return 0;
}
RK_API int sysReadPicInfo(int32_t, DbCtrl*, int*, SavedViewRecord**) { return 0; }
RK_API int sysReadReference(int32_t, FileReference*) { return 0; }
RK_API int sysFileSavePicture(DrawingId, const char*, FilebFileInfo*, DocIoInfo*) { return 0; }
