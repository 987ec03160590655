// What the run's files need of the file system besides their folder: whether
// a process still runs, whether two engine paths name one file, and lines
// appended whole to a file that several processes share.
#include "RkRunFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "RkPlatform.h"
#include "file_access.h"
#include "platform_internal.h"

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool startsFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (foldAscii(text[i]) != foldAscii(prefix[i])) return false;
  return true;
}

// The canonical folder and the name of a native path (the folder must exist).
bool splitCanonical(const std::string& native, std::string& folder, std::string& name) {
  size_t slash = native.rfind('/');
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  name = slash == std::string::npos ? native : native.substr(slash + 1);
  char* real = ::realpath(parent.c_str(), nullptr);
  if (!real) return false;
  folder = real;
  std::free(real);
  return !name.empty();
}

}  // namespace

RK_PLAT_API int rkProcessIsRunning(int pid) {
  if (pid <= 0) return 0;
  return ::kill(pid, 0) == 0 || errno == EPERM ? 1 : 0;
}

RK_PLAT_API int rkSamePath(const char* a, const char* b) {
  if (!a || !b || !*a || !*b) return 0;
  std::string na = rk::nativePath(a), nb = rk::nativePath(b);
  if (na.empty() || nb.empty()) return 0;
  struct stat sa, sb;
  bool ea = ::stat(na.c_str(), &sa) == 0, eb = ::stat(nb.c_str(), &sb) == 0;
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 1 : 0;
  std::string fa, fb, name1, name2;
  if (!splitCanonical(na, fa, name1) || !splitCanonical(nb, fb, name2)) return 0;
  if (fa != fb || name1.size() != name2.size()) return 0;
  return startsFolded(name1, name2) ? 1 : 0;
}

RK_PLAT_API int rkAppendToFile(const char* path, const void* bytes, size_t size) {
  if (!path || !*path || (!bytes && size)) return 0;
  std::string native = rk::nativePath(path);
  if (native.empty()) {
    errno = ENOENT;
    return 0;
  }
  // Never blocks on a FIFO or a device: only a regular file is written.
  rk::UniqueFd fd(::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
  if (!fd.valid()) return 0;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return 0;
  if (!S_ISREG(st.st_mode)) {
    errno = EISDIR;
    return 0;
  }
  ssize_t n = ::write(fd.get(), bytes, size);
  if (n < 0) return 0;
  if (static_cast<size_t>(n) != size) {
    errno = ENOSPC;
    return 0;
  }
  return 1;
}
