// The kernel's path helpers: each forwards its arguments unchanged to the
// run-time library's path call of the same meaning and returns its result.
#include "RkRtl32.h"
#include "RkSys32.h"

RK_API int sysKrnlMakeFileName(const char* baseName, const char* extension, char* buffer, int size) {
  return MakeFileName(baseName, extension, buffer, size);
}

RK_API int sysKrnlMakeFullPathName(const char* folder, const char* fileName, char* buffer, int size) {
  return MakeFullPathName(folder, fileName, buffer, size);
}

RK_API int sysKrnlRemovePathName(const char* path, char* buffer, int size) {
  return ExtractPathName(path, buffer, size);
}

RK_API int sysKrnlRemoveFileName(const char* path, char* buffer, int size) {
  return ExtractFileName(path, buffer, size);
}

RK_API int sysKrnlGetFileBaseName(const char* path, char* buffer, int size) {
  return ExtractFileBaseName(path, buffer, size);
}

RK_API int sysKrnlGetFileExtName(const char* path, char* buffer, int size) {
  return ExtractFileExtName(path, buffer, size);
}

RK_API int sysKrnlGetModulePathName(char* buffer, int size) { return GetExecPathName(buffer, size); }

RK_API int sysKrnlGetDefFilePathName(char* buffer, int size) { return GetConfPathName(buffer, size); }
