// Work and temporary files named after the process that made them, and the
// removal of those whose process is gone. Only names of exactly that form
// are ever touched, so a user's file of a similar name stays.
#include "RkRunFiles.h"

#include <dirent.h>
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

constexpr int kCreateAttempts = 1000;

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool startsFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (foldAscii(text[i]) != foldAscii(prefix[i])) return false;
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The pid of a name of the run-file form, or 0.
int pidOfRunName(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (!startsFolded(name, prefix)) return 0;
  name.remove_prefix(prefix.size());
  size_t digits = 0;
  while (digits < name.size() && isDigit(name[digits])) ++digits;
  if (digits == 0 || digits > 9 || name[0] == '0') return 0;
  int pid = std::stoi(std::string(name.substr(0, digits)));
  std::string_view rest = name.substr(digits);
  if (!rest.empty() && rest[0] == '-') {
    size_t n = 1;
    while (n < rest.size() && isAlnum(rest[n])) ++n;
    if (n == 1) return 0;
    rest.remove_prefix(n);
  }
  if (rest.size() != suffix.size() || !startsFolded(rest, suffix)) return 0;
  return pid;
}

std::string withSlash(std::string folder) {
  if (folder.empty()) folder = ".";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// A folder's regular files go, then the folder itself; what is in it
// otherwise (a folder of its own) keeps it.
bool removeRunFolder(const std::string& folder) {
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string path = folder + "/" + e->d_name;
      struct stat st;
      if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
    closedir(dir);
  }
  return ::rmdir(folder.c_str()) == 0;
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

RK_PLAT_API int rkCreateRunFile(const char* folder, const char* prefix, const char* suffix, char* out, size_t size) {
  if (!folder || !prefix || !suffix || !out || size == 0) return 0;
  std::string native = *folder ? rk::nativePath(folder) : std::string(".");
  if (native.empty()) return 0;
  std::string base = withSlash(native) + rk::sjisToUtf8(prefix) + std::to_string(::getpid()) + "-";
  std::string tail = rk::sjisToUtf8(suffix);
  for (int n = 0; n < kCreateAttempts; ++n) {
    std::string path = base + std::to_string(n) + tail;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return 0;
    }
    ::close(fd);
    // The name as the caller gave its folder, so that it compares with other paths of that folder.
    std::string made = *folder ? std::string(folder) + "/" + prefix + std::to_string(::getpid()) + "-" +
                                     std::to_string(n) + suffix
                               : rk::enginePath(path);
    if (rk::copyOut(made, out, size)) return 1;
    ::unlink(path.c_str());
    return 0;
  }
  return 0;
}

RK_PLAT_API int rkRemoveStaleRunFiles(const char* folder, const char* prefix, const char* suffix) {
  if (!folder || !prefix || !*prefix || !suffix) return 0;
  std::string native = *folder ? rk::nativePath(folder) : std::string(".");
  if (native.empty()) return 0;
  native = withSlash(native);
  std::string pre = rk::sjisToUtf8(prefix), post = rk::sjisToUtf8(suffix);
  DIR* dir = opendir(native.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* e = readdir(dir)) {
    int pid = pidOfRunName(e->d_name, pre, post);
    if (pid == 0 || pid == ::getpid() || rkProcessIsRunning(pid)) continue;
    std::string path = native + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) ? removeRunFolder(path) : ::unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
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
