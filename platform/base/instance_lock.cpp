// Single-instance marks between processes: a named advisory lock on a file
// in the configuration folder, held until the process ends. Processes with
// configuration folders of their own never see one another's marks; the
// file itself stays behind and means nothing without its lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "RkPlatform.h"
#include "platform_internal.h"

namespace {

struct HeldLocks {
  std::mutex mutex;
  std::map<std::string, int> files;  // lock name -> open descriptor
};

HeldLocks& held() {
  static HeldLocks h;
  return h;
}

bool plainName(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') return false;
  }
  return true;
}

}  // namespace

RK_PLAT_API int rkInstanceLockAcquire(const char* name) {
  if (!plainName(name)) return -1;
  HeldLocks& h = held();
  std::lock_guard<std::mutex> guard(h.mutex);
  if (h.files.count(name)) return 1;
  std::string native = rk::nativePath(rk::confFolder() + "/" + name + ".lock");
  if (native.empty()) return -1;
  int fd = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return 0;
  }
  h.files[name] = fd;
  return 1;
}

RK_PLAT_API void rkInstanceLockRelease(const char* name) {
  if (!name) return;
  HeldLocks& h = held();
  std::lock_guard<std::mutex> guard(h.mutex);
  auto it = h.files.find(name);
  if (it == h.files.end()) return;
  close(it->second);  // closing the last descriptor drops the lock
  h.files.erase(it);
}
