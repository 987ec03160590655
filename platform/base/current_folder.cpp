// The process's current folder, set from an engine path (the help call
// switches to the help folder for the time of the call).
#include <unistd.h>

#include <cerrno>
#include <string>

#include "RkPlatform.h"

RK_PLAT_API BOOL SetCurrentDirectoryA(const char* path) {
  std::string native = path ? rk::nativePath(path) : std::string();
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (chdir(native.c_str()) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
