// Our stand-in for the library of the two older drawing-file generations.
// Their formats are not ours to read or write, so every load, save,
// information and preview call answers the failure its callers handle (0,
// out records untouched, an image handle out cleared); only the file-name
// check of the older generations answers for real.
#include <cstring>

#include "RkOvFl32.h"
#include "RkPlatform.h"

namespace {

constexpr size_t kMaxBaseBytes = 8;       // bytes of a name before its point
constexpr size_t kMaxExtensionBytes = 3;  // bytes after its point
constexpr char kForbidden[] = " \\/:*?\"<>|";

// Index of the first byte of the file-name part (behind the last separator).
size_t fileNameStart(const char* path) {
  size_t start = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if ((path[i] == '\\' || path[i] == '/') && rkIsPathSeparatorAt(path, i)) start = i + 1;
  }
  return start;
}

bool isForbiddenByte(unsigned char b) { return b < 0x20 || b == 0x7F || std::strchr(kForbidden, b) != nullptr; }

// Checks the name character by character: a double-byte character counts two
// bytes and is never taken for the bytes it is made of.
int checkOldName(const char* name) {
  size_t base = 0, extension = 0;
  bool pointSeen = false;
  for (size_t i = 0; name[i] != '\0'; ++i) {
    auto b = static_cast<unsigned char>(name[i]);
    size_t width = 1;
    if (rkIsSjisLead(b)) {
      if (!rkIsSjisTrail(static_cast<unsigned char>(name[i + 1]))) return 0;  // a broken character
      width = 2;
      ++i;
    } else if (b == '.') {
      if (pointSeen) return 0;
      pointSeen = true;
      continue;
    } else if (isForbiddenByte(b)) {
      return 0;
    }
    (pointSeen ? extension : base) += width;
  }
  return base >= 1 && base <= kMaxBaseBytes && extension <= kMaxExtensionBytes ? 1 : 0;
}

}  // namespace

RK_PLAT_API int sysPi3FileLoad(uint16_t, const char*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysVu2FileLoad(uint16_t, const char*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysVu2SheetLoad(uint16_t, const char*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysPi3ParamLoad(uint16_t, const char*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysVu2ParamLoad(uint16_t, const char*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysPi3FileAppend(uint16_t, const char*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysPi3RsymLoad(uint16_t, const char*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysPi3SymbolLoad(uint16_t, const char*, HWND, void*) { return 0; }

RK_PLAT_API int sysPi3SavePicture(uint16_t, const char*, FilebFileInfo*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysVu2SavePicture(uint16_t, const char*, FilebFileInfo*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysVu2SaveSheet(uint16_t, const char*, FilebFileInfo*, DocIoInfo*) { return 0; }
RK_PLAT_API int sysPi3SaveSymbol(uint16_t, const char*, FilebFileInfo*, DocIoInfo*) { return 0; }

RK_PLAT_API int sysPi3FileInfoLoad(int32_t, void*) { return 0; }
RK_PLAT_API int sysPi3FilePropInfoLoad(int32_t, void*) { return 0; }
RK_PLAT_API int sysPi3FileDrawInfoLoad(int32_t, void*) { return 0; }
RK_PLAT_API int sysVu2FileInfoLoad(int32_t, int, void*) { return 0; }
RK_PLAT_API int sysPi3FileInfoDataFree(void*) { return 0; }
RK_PLAT_API int sysPi3FilePropInfoDataFree(void*) { return 0; }
RK_PLAT_API int sysPi3FileDrawInfoDataFree(void*) { return 0; }
RK_PLAT_API int sysVu2FileInfoDataFree(void*) { return 0; }

RK_PLAT_API int sysPi3FileImageLoad(int32_t, HANDLE* imageOut) {
  if (imageOut) *imageOut = nullptr;
  return 0;
}
RK_PLAT_API int sysPi3FileImageExpand(HANDLE, void*) { return 0; }
RK_PLAT_API int sysVu2FileImageLoad(const char*, HANDLE* imageOut) {
  if (imageOut) *imageOut = nullptr;
  return 0;
}
RK_PLAT_API int sysVu2FileImageExpand(HANDLE, void*) { return 0; }

RK_PLAT_API int sysPi3FileSetSaveStatus(const char*, void*, uint32_t) { return 0; }

RK_PLAT_API int sysOvfChkFileName(const char* path) {
  if (!path) return 0;
  return checkOldName(path + fileNameStart(path));
}
