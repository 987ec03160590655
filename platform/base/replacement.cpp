// A file written in place of a destination: an unnamed file (O_TMPFILE) of
// the destination's folder, given a name only at the end to be renamed over
// the destination, so that a run stopped anywhere leaves no file of its own
// beside the user's. Where the file system has no unnamed files, a named one
// stands in, recorded in the run folder's marker for a later run to remove.
// A finished file of the run folder on the destination's file system is
// renamed over the destination itself, without a copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "RkWin.h"
#include "file_access.h"
#include "platform_internal.h"

namespace {

constexpr int32_t kNoFile = -1;  // what OpenFile32 gives for no file
constexpr int kNameAttempts = 100;
constexpr size_t kBaseNameMax = 100;
constexpr size_t kCopyChunk = 256 * 1024;

struct Replacement {
  std::string destination;  // native
  std::string named;        // the stand-in's path, empty for an unnamed file
  int slot = -1;            // its record while it is in the making
};

struct Replacements {
  std::mutex mutex;
  std::map<int32_t, Replacement> open;
};

Replacements& replacements() {
  static Replacements r;
  return r;
}

std::string folderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : native.substr(0, slash);
}

// A fresh name beside the destination: "." and its name (cut), then a
// random tail.
std::string freshName(const std::string& destination) {
  static std::mutex m;
  static std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(getpid()));
  std::lock_guard<std::mutex> lock(m);
  size_t slash = destination.rfind('/');
  std::string base = slash == std::string::npos ? destination : destination.substr(slash + 1);
  if (base.size() > kBaseNameMax) base.resize(kBaseNameMax);
  char tail[32];
  std::snprintf(tail, sizeof tail, ".rk-%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return folderOf(destination) + "/." + base + tail;
}

bool unnamedUnsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// The failure of a step, kept for the message that names the destination.
void noteFailure(int err, const std::string& native) {
  rk::setErrorFromErrno(err, native);
  rk::noteWriteFailure(err, native);
}

// A named stand-in, recorded before anything else can happen to it.
int openNamed(const std::string& destination, Replacement& r) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = freshName(destination);
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      noteFailure(errno, destination);
      return -1;
    }
    struct stat st;
    if (fstat(fd, &st) == 0) r.slot = rk::recordOutsideFile(name, st.st_dev, st.st_ino);
    r.named = name;
    return fd;
  }
  noteFailure(EEXIST, destination);
  return -1;
}

// Gives the unnamed file a fresh name beside the destination; that name.
std::string nameUnnamed(int fd, const std::string& destination, int* slot) {
  struct stat st;
  if (fstat(fd, &st) != 0) return {};
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = freshName(destination);
    // Recorded first: a run killed right after the link still leaves
    // nothing a later run does not remove.
    *slot = rk::recordOutsideFile(name, st.st_dev, st.st_ino);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    int err = errno;
    rk::forgetOutsideFile(*slot);
    *slot = -1;
    if (err != EEXIST) {
      errno = err;
      return {};
    }
  }
  errno = EEXIST;
  return {};
}

bool take(int32_t file, Replacement& out) {
  Replacements& all = replacements();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.open.find(file);
  if (it == all.open.end()) return false;
  out = std::move(it->second);
  all.open.erase(it);
  return true;
}

void dropNamed(Replacement& r) {
  if (!r.named.empty()) ::unlink(r.named.c_str());
  rk::forgetOutsideFile(r.slot);
  r.slot = -1;
}

bool copyInto(int from, int32_t file, const std::string& destination) {
  auto object = rk::handleLookupAs<rk::FileObject>(rk::handleFromInt32(file), rk::HandleKind::kFile);
  if (!object) return false;
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      rk::setErrorFromErrno(errno, destination);
      return false;
    }
    if (n == 0) return true;
    if (!rk::writeAll(object->fd(), buffer.data(), static_cast<size_t>(n))) {
      noteFailure(errno, destination);
      return false;
    }
  }
}

}  // namespace

RK_PLAT_API int32_t rkReplacementOpen(const char* destination) {
  try {
    std::string native;
    if (!rk::resolvePath(destination, native)) return kNoFile;
    if (native[0] != '/') {  // the records name it from anywhere
      char here[PATH_MAX];
      if (!getcwd(here, sizeof here)) return kNoFile;
      native = std::string(here) + "/" + native;
    }
    Replacement r;
    r.destination = native;
    int fd = ::open(folderOf(native).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 && unnamedUnsupported(errno)) {
      fd = openNamed(native, r);
    } else if (fd < 0) {
      noteFailure(errno, native);
    }
    if (fd < 0) return kNoFile;
    HANDLE handle = rk::handleInsert(std::make_shared<rk::FileObject>(rk::UniqueFd(fd), true, true, false, native));
    if (!handle) {
      dropNamed(r);
      return kNoFile;
    }
    int32_t file = rk::handleToInt32(handle);
    Replacements& all = replacements();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.open[file] = std::move(r);
    return file;
  } catch (...) {
    return kNoFile;
  }
}

RK_PLAT_API int rkReplacementCommit(int32_t file) {
  Replacement r;
  if (!take(file, r)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto object = rk::handleLookupAs<rk::FileObject>(rk::handleFromInt32(file), rk::HandleKind::kFile);
  bool ok = object && rk::mayReplaceNative(r.destination);
  int slot = r.slot;
  std::string name = r.named;
  if (ok && name.empty()) {
    name = nameUnnamed(object->fd(), r.destination, &slot);
    if (name.empty()) {
      noteFailure(errno, r.destination);
      ok = false;
    }
  }
  if (ok && ::rename(name.c_str(), r.destination.c_str()) != 0) {
    noteFailure(errno, r.destination);
    ::unlink(name.c_str());
    ok = false;
  }
  if (!ok && !r.named.empty()) ::unlink(r.named.c_str());
  rk::forgetOutsideFile(slot);
  object.reset();
  if (!CloseHandle(rk::handleFromInt32(file))) ok = false;
  return ok ? 1 : 0;
}

RK_PLAT_API void rkReplacementDiscard(int32_t file) {
  Replacement r;
  if (!take(file, r)) return;
  CloseHandle(rk::handleFromInt32(file));
  dropNamed(r);
}

RK_PLAT_API int rkReplaceWithCopyOf(const char* source, const char* destination) {
  try {
    std::string from;
    if (!rk::resolvePath(source, from)) return 0;
    rk::UniqueFd in = rk::openLocked(from, O_RDONLY, rk::FileLock::kNone);
    if (!in.valid()) return 0;
    int32_t file = rkReplacementOpen(destination);
    if (file == kNoFile) return 0;
    std::string native;
    rk::resolvePath(destination, native);
    if (!copyInto(in.get(), file, native)) {
      rkReplacementDiscard(file);
      return 0;
    }
    return rkReplacementCommit(file);
  } catch (...) {
    return 0;
  }
}

RK_PLAT_API int rkReplaceWithFile(const char* source, const char* destination) {
  try {
    std::string from, to;
    if (!rk::resolvePath(source, from) || !rk::resolvePath(destination, to)) return 0;
    struct stat st;
    if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (!rk::mayReplaceNative(to)) return 0;
    // The permissions a file made in the destination's place gets.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(from.c_str(), 0666 & ~mask) == 0 && ::rename(from.c_str(), to.c_str()) == 0) return 1;
    if (errno != EXDEV) {
      noteFailure(errno, to);
      return 0;
    }
    // Another file system: a copy takes the destination's place.
    return rkReplaceWithCopyOf(source, destination);
  } catch (...) {
    return 0;
  }
}
