// The browser's file checks: sizes and existence of files found by name,
// folders and roots (with the program folder as a fallback), the root of a
// path and the space of its volume, and the info mask of a path's kind.
// Critical-error boxes are kept off while a folder is looked at.
#include <cmath>
#include <cstring>
#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_internal.h"

namespace fileb {

namespace {

// A root such as "A:" names no folder entry of its own but is accepted.
constexpr size_t kRootNameMax = 3;
constexpr size_t kRootPathSize = 260;

bool namesFolderOrRoot(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || std::strlen(path) <= kRootNameMax;
}

// Offset of the next separator at or after `from` (double-byte aware), or
// npos.
size_t nextSeparator(const char* path, size_t from) {
  for (size_t i = from; path[i]; ++i) {
    if (separatorAt(path, i)) return i;
  }
  return std::string::npos;
}

uint32_t kilobytes(double sectorsPerCluster, double bytesPerSector, double clusters) {
  return static_cast<uint32_t>(std::floor(sectorsPerCluster * bytesPerSector * clusters * (1.0 / 1024.0) + 0.5));
}

}  // namespace

}  // namespace fileb

using namespace fileb;

RK_API int sysFilebGetFileSize(const char* path, uint32_t* size) {
  if (!path || !size) return 0;
  find_t found{};
  if (_dos_findfirst(path, _A_NORMAL, &found) != 0) return 0;
  *size = found.size;
  _dos_findclose(&found);
  return 1;
}

RK_API int sysFilebCheckDirectory(char* path, int size, uint8_t fallback) {
  if (!path) return 0;
  QuietErrors quiet;
  if (namesFolderOrRoot(path)) return 1;
  if (!fallback) return 0;
  return sysKrnlGetModulePathName(path, size);
}

RK_API int sysFilebFileExists(const char* path, uint8_t messageFlag) {
  if (!path) return 0;
  find_t found{};
  bool any = _dos_findfirst(path, _A_NORMAL, &found) == 0;
  if (any) _dos_findclose(&found);
  bool wild = std::strpbrk(path, "*?") != nullptr;
  if (any && !wild) return 1;
  if (messageFlag) {
    if (any) {
      showMessage(kMsgNoFileSelected, false);
    } else {
      showTextMessage(kMsgNameDoesNotExist, path, kExclamation, false);
    }
  }
  return 0;
}

RK_API int sysFilebHasFolder(const char* path) {
  if (!path || !path[0]) return 0;
  for (size_t i = 1; path[i]; ++i) {
    if (separatorAt(path, i)) return 1;
  }
  return 0;
}

RK_API int sysFilebGetRootPath(const char* path, char* out, int size) {
  if (!path || !out || size < 1 || !*path) return 0;
  if (path[0] == '\\' && path[1] == '\\') {
    size_t share = nextSeparator(path, 2);
    size_t end = share == std::string::npos ? share : nextSeparator(path, share + 1);
    if (end == std::string::npos) return 0;
    rkSjisCopy(out, static_cast<size_t>(size), std::string(path, end + 1).c_str());
    return 1;
  }
  if (IsCharAlphaA(path[0]) && path[1] == ':') {
    if (size < 4) return 0;
    out[0] = path[0];
    out[1] = ':';
    out[2] = '\\';
    out[3] = 0;
    return 1;
  }
  // A path from the one root of this platform.
  if (separatorAt(path, 0) && size >= 2) {
    out[0] = '/';
    out[1] = 0;
    return 1;
  }
  return 0;
}

RK_API int sysFilebGetDiskSpace(const char* path, uint32_t* totalKB, uint32_t* freeKB) {
  char root[kRootPathSize] = "";
  if (!totalKB || !freeKB || !sysFilebGetRootPath(path, root, sizeof root)) return 0;
  DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
  if (GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &totalClusters)) {
    *totalKB = kilobytes(sectors, bytes, totalClusters);
    *freeKB = kilobytes(sectors, bytes, freeClusters);
    return 1;
  }
  if (root[0] == '\\' && root[1] == '\\') {
    *totalKB = *freeKB = 0;
    return 1;
  }
  return 0;
}

RK_API int sysFilebIsDbcsPair(uint8_t first, uint8_t second) {
  return rkIsSjisLead(first) && rkIsSjisTrail(second) ? 1 : 0;
}

RK_API uint16_t sysFilebGetInfoMask(const char* path, uint8_t messageFlag) {
  FileInfoMask mask = rk::fileKindInfoMask(sysFilebCheckFileExt(path));
  if (mask == 0 && messageFlag == 1) showMessage(kMsgNoInfoOrImage);
  return mask;
}
