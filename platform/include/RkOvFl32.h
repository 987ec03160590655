// Our stand-in for the maker's reader and writer of the two older drawing-
// file generations. Those formats are not ours to read: every load, save,
// information and preview call answers the failure its callers handle (0,
// "no information"); only the name check answers for real.
#pragma once

#include <cstdint>

#include "RkPlatExport.h"
#include "RkWin.h"

struct DocIoInfo;
struct FilebFileInfo;

// The records the information calls fill (the layouts this stand-in agrees
// with its callers). Texts are borrowed from the record, each with its
// length; a null text is empty. Dates are in the form of FilebFileInfo.
constexpr int kOvflInfoTextCount = 4;  // project name, drawing name, comment, password
constexpr int kOvflInfoPassword = 3;
struct OvflFileInfo {
  uint32_t created = 0;
  uint32_t updated = 0;
  const char* texts[kOvflInfoTextCount] = {};
  uint16_t lengths[kOvflInfoTextCount] = {};
};
struct OvflProperty {
  char name[17];   // at most 16 bytes and a zero
  char value[65];  // at most 64 bytes and a zero
};
struct OvflPropList {
  uint16_t count = 0;
  const OvflProperty* records = nullptr;
};

// Loading into a drawing: 1 or 0.
RK_PLAT_API int sysPi3FileLoad(uint16_t drawingId, const char* path, DocIoInfo* info);
RK_PLAT_API int sysVu2FileLoad(uint16_t drawingId, const char* path, DocIoInfo* info);
RK_PLAT_API int sysVu2SheetLoad(uint16_t drawingId, const char* path, DocIoInfo* info);
RK_PLAT_API int sysPi3ParamLoad(uint16_t drawingId, const char* path, DocIoInfo* info);
RK_PLAT_API int sysVu2ParamLoad(uint16_t drawingId, const char* path, DocIoInfo* info);
RK_PLAT_API int sysPi3FileAppend(uint16_t drawingId, const char* path, DocIoInfo* info);
RK_PLAT_API int sysPi3RsymLoad(uint16_t drawingId, const char* path, DocIoInfo* info);
RK_PLAT_API int sysPi3SymbolLoad(uint16_t drawingId, const char* path, HWND window, void* placement);

// Saving: 1 or 0.
RK_PLAT_API int sysPi3SavePicture(uint16_t drawingId, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
RK_PLAT_API int sysVu2SavePicture(uint16_t drawingId, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
RK_PLAT_API int sysVu2SaveSheet(uint16_t drawingId, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
RK_PLAT_API int sysPi3SaveSymbol(uint16_t drawingId, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);

// Information of an open file: nonzero on success; each record is released
// by its own call.
RK_PLAT_API int sysPi3FileInfoLoad(int32_t file, void* recordOut);
RK_PLAT_API int sysPi3FilePropInfoLoad(int32_t file, void* recordOut);
RK_PLAT_API int sysPi3FileDrawInfoLoad(int32_t file, void* recordOut);
RK_PLAT_API int sysVu2FileInfoLoad(int32_t file, int symbol, void* recordOut);
RK_PLAT_API int sysPi3FileInfoDataFree(void* record);
RK_PLAT_API int sysPi3FilePropInfoDataFree(void* record);
RK_PLAT_API int sysPi3FileDrawInfoDataFree(void* record);
RK_PLAT_API int sysVu2FileInfoDataFree(void* record);

// Previews: 1 with the preview, 0 without.
RK_PLAT_API int sysPi3FileImageLoad(int32_t file, HANDLE* imageOut);
RK_PLAT_API int sysPi3FileImageExpand(HANDLE image, void* imageRecord);
RK_PLAT_API int sysVu2FileImageLoad(const char* path, HANDLE* imageOut);
RK_PLAT_API int sysVu2FileImageExpand(HANDLE image, void* imageRecord);

// The older generation's save-settings dialog: 0 (not available).
RK_PLAT_API int sysPi3FileSetSaveStatus(const char* helpKeyword, void* saveSettings, uint32_t flags);

// 1 when the name is valid for the older generations: a file name (the part
// behind the last separator) of a base of 1 to 8 and an extension of 0 to 3
// bytes, without blanks, control bytes or any of \ / : * ? " < > | and with
// at most one point.
RK_PLAT_API int sysOvfChkFileName(const char* path);
