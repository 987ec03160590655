// Single-instance marks between processes: an advisory lock on the
// configuration folder itself, held until the process ends or its last
// name is released. Processes with configuration folders of their own
// never see one another's marks, and no file is made for it: a folder the
// user may only read holds it as well, and nothing stays behind. Between
// processes every name of one folder is the same mark.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>

#include "RkPlatform.h"
#include "platform_internal.h"

namespace {

struct HeldLocks {
  std::mutex mutex;
  std::set<std::string> names;  // the names this process holds
  int folder = -1;              // the locked folder while any is held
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
  if (h.names.count(name)) return 1;
  if (h.folder < 0) {
    std::string native = rk::nativePath(rk::confFolder());
    if (native.empty()) return -1;
    int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return 0;
    }
    h.folder = fd;
  }
  h.names.insert(name);
  return 1;
}

RK_PLAT_API void rkInstanceLockRelease(const char* name) {
  if (!name) return;
  HeldLocks& h = held();
  std::lock_guard<std::mutex> guard(h.mutex);
  if (!h.names.erase(name) || !h.names.empty()) return;
  close(h.folder);  // closing the last descriptor drops the lock
  h.folder = -1;
}
