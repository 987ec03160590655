// The size and free space of the volume that holds a folder, by statvfs:
// the clusters of the Win32 call are the file system's fragments, one
// sector each.
#include <sys/statvfs.h>

#include <cerrno>
#include <string>

#include "RkWin.h"
#include "file_access.h"

RK_PLAT_API BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                                   DWORD* freeClusters, DWORD* totalClusters) {
  std::string native;
  if (!rk::resolvePath(root, native)) return FALSE;
  struct statvfs st;
  if (statvfs(native.c_str(), &st) != 0) {
    rk::setErrorFromErrno(errno, native);
    return FALSE;
  }
  auto clamp = [](unsigned long long v) { return static_cast<DWORD>(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v); };
  unsigned long long fragment = st.f_frsize ? st.f_frsize : st.f_bsize;
  if (sectorsPerCluster) *sectorsPerCluster = 1;
  if (bytesPerSector) *bytesPerSector = clamp(fragment);
  if (freeClusters) *freeClusters = clamp(st.f_bavail);
  if (totalClusters) *totalClusters = clamp(st.f_blocks);
  return TRUE;
}
