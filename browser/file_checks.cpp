// The browser's file size and folder checks over the run-time library's
// directory search and the platform's attribute call. Critical-error boxes
// are kept off while a folder is looked at (a drive without a medium).
#include <cstring>

#include "RkFlBr32.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "RkWinUser.h"

namespace {

// A root such as "A:" names no folder entry of its own but is accepted.
constexpr size_t kRootNameMax = 3;

// Critical-error boxes off for the life of the guard, then the mode 0.
class QuietErrors {
 public:
  QuietErrors() { SetErrorMode(SEM_FAILCRITICALERRORS); }
  ~QuietErrors() { SetErrorMode(0); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
};

bool namesFolderOrRoot(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || std::strlen(path) <= kRootNameMax;
}

}  // namespace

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
