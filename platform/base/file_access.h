// What the file calls of platform/ share: the descriptor holder, the file
// object behind a file handle, the share locks (Linux open-file-description
// locks, seen between handles of one process and between processes), the
// read-only attribute and the mapping of system errors onto Win32 codes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "handles.h"

namespace rk {

// Owns one file descriptor; closes it unless released.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// The lock a handle holds on its whole file while it is open.
enum class FileLock {
  kNone,       // plain readers
  kShared,     // others denied writing: readers may share it
  kExclusive,  // a writer, or others denied everything
};

// Bytes read from a file beyond what the caller asked for, kept for the
// reads that follow: `filled` bytes that begin at file offset `start`, of
// which the first `at` were handed out. The descriptor then stands at
// start + filled.
struct ReadAhead {
  static constexpr uint32_t kSize = 64 * 1024;
  std::unique_ptr<char[]> bytes;
  int64_t start = 0;
  uint32_t filled = 0;
  uint32_t at = 0;
  std::mutex lock;  // one reader of the window at a time
};

// A file opened through OpenFile32. The descriptor may allow more than the
// handle was opened for (a lock or a truncation needs it); the calls check
// the handle's own access. A read-only handle whose share lock keeps every
// writer out (deny-write or exclusive) sees a file that cannot change while
// it is open, so its reads may go through a read-ahead window.
class RK_PLAT_API_CPP FileObject final : public HandleObject {
 public:
  // `native`: the file's path as opened (for what a failed write names).
  FileObject(UniqueFd fd, bool canRead, bool canWrite, bool contentFixed, std::string native = {});
  ~FileObject() override;
  int fd() const { return fd_.get(); }
  const std::string& native() const { return native_; }
  bool canRead() const { return canRead_; }
  bool canWrite() const { return canWrite_; }
  // The read-ahead window, or null for a file others may change.
  ReadAhead* readAhead() { return readAhead_.get(); }
  bool release() override;  // closes; false (last error set) when the close failed

 private:
  UniqueFd fd_;
  bool canRead_;
  bool canWrite_;
  std::unique_ptr<ReadAhead> readAhead_;
  std::string native_;
};

// The native path of an engine path; false (ERROR_INVALID_PARAMETER for
// null, ERROR_PATH_NOT_FOUND when it cannot be mapped) otherwise.
RK_PLAT_API_CPP bool resolvePath(const char* enginePath, std::string& native);
// Sets the Win32 code of a failed system call on `native` and returns it:
// a missing entry is ERROR_FILE_NOT_FOUND when its folder exists, else
// ERROR_PATH_NOT_FOUND.
RK_PLAT_API_CPP DWORD setErrorFromErrno(int err, const std::string& native);

// The read-only attribute: no write permission for the owner.
inline bool isReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }
// Win32 attribute bits of an entry: folders, regular files (archive) and
// other kinds (system); read-only; names beginning with "." are hidden.
RK_PLAT_API_CPP DWORD win32Attributes(const struct stat& st, std::string_view name);

// Opens a regular file (O_RDONLY, O_WRONLY or O_RDWR, optionally O_CREAT)
// and takes `lock` on it. Never blocks on a FIFO or device (refused as
// ERROR_ACCESS_DENIED), refuses writing a read-only file it did not create
// now, and gives ERROR_SHARING_VIOLATION when another handle holds a
// conflicting lock. `created` (when given) tells whether the file is new.
RK_PLAT_API_CPP UniqueFd openLocked(const std::string& native, int flags, FileLock lock, bool* created = nullptr);
// Empties an open file (after its lock was taken); false with the error set.
RK_PLAT_API_CPP bool truncateOpen(int fd, const std::string& native);
// True when some handle (of this or another process) holds a lock on the
// file that `wanted` would conflict with.
RK_PLAT_API_CPP bool fileLockConflicts(const std::string& native, FileLock wanted);
// Deletes a file (not a folder): refused when it is read-only
// (ERROR_ACCESS_DENIED) or some handle holds a lock on it
// (ERROR_SHARING_VIOLATION), as deleting a file open elsewhere is refused.
RK_PLAT_API_CPP bool deleteNativeFile(const std::string& native);
// False (the last error set) when `to` exists and may not be replaced: a
// folder, a read-only file or a file some handle holds.
RK_PLAT_API_CPP bool mayReplaceNative(const std::string& to);
// Writes all `size` bytes, again after an interrupted or short write;
// false with errno set when a write fails (ENOSPC when one writes nothing).
RK_PLAT_API_CPP bool writeAll(int fd, const void* data, size_t size);
inline bool writeAll(int fd, const std::string& bytes) { return writeAll(fd, bytes.data(), bytes.size()); }
// Keeps the system error of a write that failed and the file it was for
// (write_failures.cpp), for the message that names the cause.
RK_PLAT_API_CPP void noteWriteFailure(int err, const std::string& native);

}  // namespace rk
