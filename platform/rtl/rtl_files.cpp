// OpenFile32 and the 32-bit read, write and seek calls of our run-time
// library stand-in. The share modes become whole-file open-file-description
// locks: a deny-write handle holds a shared lock, a writer or an exclusive
// handle an exclusive one, so a writer's open fails while a deny-write
// holder has the file (which it can still read) and the other way round.
// A reader holding such a lock sees a file no writer can reach, so it reads
// a window ahead and serves small reads from it: a 4096-byte read then costs
// a copy, not a system call.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "../base/file_access.h"
#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

// OpenFile32's result for a call that leaves no file open (existence test,
// delete): a success mark that is never a live handle.
constexpr int32_t kNoHandleSuccess = 1;
constexpr uint32_t kAccessMask = 0x0003;
constexpr uint32_t kShareMask = 0x0070;
// Largest count one read or write moves, so that a result is never -1.
constexpr uint32_t kMaxTransfer = 0x7FFFFFFF;

struct OpenRequest {
  bool read;
  bool write;
  rk::FileLock lock;
};

// What a mode asks for; false for an access value OpenFile does not have.
bool requestOf(uint32_t mode, OpenRequest& out) {
  uint32_t access = mode & kAccessMask;
  if (access == 3) return false;
  out.read = access != OF_WRITE;
  out.write = access != OF_READ;
  switch (mode & kShareMask) {
    case OF_SHARE_EXCLUSIVE:
    case OF_SHARE_DENY_READ: out.lock = rk::FileLock::kExclusive; break;
    case OF_SHARE_DENY_WRITE: out.lock = out.write ? rk::FileLock::kExclusive : rk::FileLock::kShared; break;
    case OF_SHARE_DENY_NONE: out.lock = rk::FileLock::kNone; break;
    default: out.lock = out.write ? rk::FileLock::kExclusive : rk::FileLock::kNone; break;  // compatibility
  }
  return true;
}

// Descriptor flags: an exclusive lock needs a descriptor open for writing,
// and so does emptying a file on create; the handle keeps its own access.
int openFlagsOf(const OpenRequest& request, bool create) {
  bool needsWrite = request.write || create || request.lock == rk::FileLock::kExclusive;
  if (!needsWrite) return O_RDONLY;
  int flags = request.read || !request.write ? O_RDWR : O_WRONLY;
  return create ? flags | O_CREAT : flags;
}

// Opens as the mode asks (so a read-only file fails a test for writing),
// tests the lock the mode would take, closes again.
int32_t existenceTest(const std::string& native, const OpenRequest& request) {
  rk::UniqueFd fd = rk::openLocked(native, request.write ? openFlagsOf(request, false) : O_RDONLY, rk::FileLock::kNone);
  if (!fd.valid()) return HFILE_ERROR;
  if (rk::fileLockConflicts(native, request.lock)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return HFILE_ERROR;
  }
  return kNoHandleSuccess;
}

// A read-only exclusive open of a file that cannot be opened for writing
// falls back to a deny-write lock: readers that share are kept out no
// longer, writers still are.
rk::UniqueFd openForRequest(const std::string& native, OpenRequest& request, bool create) {
  rk::UniqueFd fd = rk::openLocked(native, openFlagsOf(request, create), request.lock);
  if (!fd.valid() && !request.write && !create && GetLastError() == ERROR_ACCESS_DENIED &&
      request.lock == rk::FileLock::kExclusive) {
    request.lock = rk::FileLock::kShared;
    fd = rk::openLocked(native, O_RDONLY, request.lock);
  }
  return fd;
}

int32_t openHandle(const std::string& native, uint32_t mode, OpenRequest request) {
  bool create = (mode & OF_CREATE) != 0;
  rk::UniqueFd fd = openForRequest(native, request, create);
  if (!fd.valid()) return HFILE_ERROR;
  // The lock is held before the file is emptied, so a file another handle
  // holds is never cut.
  if (create && !rk::truncateOpen(fd.get(), native)) return HFILE_ERROR;
  // A reader under a lock that keeps writers out sees a file nobody changes.
  bool contentFixed = !request.write && request.lock != rk::FileLock::kNone;
  HANDLE handle =
      rk::handleInsert(std::make_shared<rk::FileObject>(std::move(fd), request.read, request.write, contentFixed, native));
  return handle ? rk::handleToInt32(handle) : HFILE_ERROR;
}

std::shared_ptr<rk::FileObject> fileOf(int32_t file) {
  return rk::handleLookupAs<rk::FileObject>(rk::handleFromInt32(file), rk::HandleKind::kFile);
}

constexpr uint32_t kReadFailed = static_cast<uint32_t>(-1);

// Reads until `count` bytes or the end of the file; kReadFailed when the
// first read fails, else the count so far.
uint32_t readDirect(int fd, char* out, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      rk::setErrorFromErrno(errno, std::string());
      return done ? done : kReadFailed;
    }
    if (n == 0) break;  // end of file
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// A read served from the window, refilled a whole window at a time; a read
// as large as the window goes straight into the caller's buffer.
uint32_t readThroughWindow(int fd, rk::ReadAhead& window, char* out, uint32_t count) {
  std::lock_guard<std::mutex> guard(window.lock);
  uint32_t done = 0;
  while (done < count) {
    if (window.at == window.filled) {
      uint32_t rest = count - done;
      bool direct = rest >= rk::ReadAhead::kSize;
      if (!direct && !window.bytes) window.bytes = std::make_unique_for_overwrite<char[]>(rk::ReadAhead::kSize);
      window.start += window.filled;
      window.filled = window.at = 0;
      uint32_t got = direct ? readDirect(fd, out + done, rest) : readDirect(fd, window.bytes.get(), rk::ReadAhead::kSize);
      if (got == kReadFailed) return done ? done : kReadFailed;
      if (direct) {
        window.start += got;
        return done + got;
      }
      if (got == 0) break;  // end of file
      window.filled = got;
    }
    uint32_t n = std::min(count - done, window.filled - window.at);
    std::memcpy(out + done, window.bytes.get() + window.at, n);
    window.at += n;
    done += n;
  }
  return done;
}

}  // namespace

RK_PLAT_API int32_t OpenFile32(const char* path, uint32_t mode) {
  std::string native;
  if (!rk::resolvePath(path, native)) return HFILE_ERROR;
  OpenRequest request;
  if (!requestOf(mode, request)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  if (mode & OF_DELETE) return rk::deleteNativeFile(native) ? kNoHandleSuccess : HFILE_ERROR;
  if (mode & OF_EXIST) return existenceTest(native, request);
  return openHandle(native, mode, request);
}

RK_PLAT_API uint32_t _lread32(int32_t file, void* buffer, uint32_t count) {
  auto object = fileOf(file);
  if (!object) return kReadFailed;
  if (!object->canRead()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return kReadFailed;
  }
  if (count == 0) return 0;
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kReadFailed;
  }
  if (count > kMaxTransfer) count = kMaxTransfer;
  char* out = static_cast<char*>(buffer);
  if (rk::ReadAhead* window = object->readAhead()) return readThroughWindow(object->fd(), *window, out, count);
  return readDirect(object->fd(), out, count);
}

RK_PLAT_API uint32_t _lwrite32(int32_t file, const void* buffer, uint32_t count) {
  auto object = fileOf(file);
  if (!object) return static_cast<uint32_t>(-1);
  if (!object->canWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return static_cast<uint32_t>(-1);
  }
  if (count == 0) return 0;
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<uint32_t>(-1);
  }
  if (count > kMaxTransfer) count = kMaxTransfer;
  const char* in = static_cast<const char*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(object->fd(), in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n < 0 ? errno : ENOSPC;
      rk::setErrorFromErrno(error, std::string());
      rk::noteWriteFailure(error, object->native());
      break;  // a short count is the failure the caller sees
    }
    done += static_cast<uint32_t>(n);
  }
  return done;
}

namespace {

// Moves a handle's position; `limit` is the largest position the caller can
// be told of (a 32-bit position for _llseek32).
int64_t seekFile(int32_t file, int64_t offset, int origin, int64_t limit) {
  auto object = fileOf(file);
  if (!object) return -1;
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return -1;
  }
  rk::ReadAhead* window = object->readAhead();
  std::unique_lock<std::mutex> guard;
  if (window) guard = std::unique_lock<std::mutex>(window->lock);
  int fd = object->fd();
  off_t fdHere = lseek(fd, 0, SEEK_CUR);
  // The caller's position lags the descriptor by the unread window.
  off_t here = window && fdHere >= 0 ? static_cast<off_t>(window->start + window->at) : fdHere;
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? here : lseek(fd, 0, SEEK_END);
  if (fdHere < 0 || base < 0) {
    if (fdHere >= 0) lseek(fd, fdHere, SEEK_SET);
    rk::setErrorFromErrno(errno, std::string());
    return -1;
  }
  int64_t target = static_cast<int64_t>(base) + offset;
  if (target < 0 || target > limit) {
    lseek(fd, fdHere, SEEK_SET);  // the position stays where it was
    SetLastError(target < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (window && target >= window->start && target <= window->start + window->filled) {
    window->at = static_cast<uint32_t>(target - window->start);  // within the window: no read again
    if (whence == SEEK_END) lseek(fd, fdHere, SEEK_SET);
    return target;
  }
  if (lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    rk::setErrorFromErrno(errno, std::string());
    return -1;
  }
  if (window) {
    window->start = target;
    window->filled = window->at = 0;
  }
  return target;
}

}  // namespace

RK_PLAT_API int32_t _llseek32(int32_t file, int32_t offset, int origin) {
  return static_cast<int32_t>(seekFile(file, offset, origin, INT32_MAX));
}

RK_PLAT_API int64_t rkSeekFile64(int32_t file, int64_t offset, int origin) {
  return seekFile(file, offset, origin, INT64_MAX);
}
