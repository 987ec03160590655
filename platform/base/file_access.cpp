// The file access shared by the Win32-shaped file calls and OpenFile32:
// opening regular files under a share lock, the lock tests, the read-only
// attribute, entry attributes and the mapping of errno onto Win32 codes.
#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "RkPlatform.h"

namespace {

bool isFolder(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part of a native path ("." for a bare name).
std::string nativeFolderOf(const std::string& native) {
  size_t slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

struct flock wholeFile(short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // to the end, however far the file grows
  return fl;
}

bool takeLock(int fd, rk::FileLock lock, const std::string& native) {
  if (lock == rk::FileLock::kNone) return true;
  struct flock fl = wholeFile(lock == rk::FileLock::kShared ? F_RDLCK : F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
  // A file system without locks still opens its files, unguarded, rather
  // than refusing every drawing on it.
  if (errno == ENOLCK || errno == EOPNOTSUPP) return true;
  if (errno == EAGAIN || errno == EACCES) {
    SetLastError(ERROR_SHARING_VIOLATION);
  } else {
    rk::setErrorFromErrno(errno, native);
  }
  return false;
}

// Opens without following into a FIFO's wait; O_CREAT with O_EXCL first so
// that a file made now is known as new.
rk::UniqueFd openRaw(const std::string& native, int flags, bool& created) {
  constexpr int kCommon = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  created = false;
  if (flags & O_CREAT) {
    int base = flags & ~O_CREAT;
    for (int attempt = 0; attempt < 2; ++attempt) {
      int fd = ::open(native.c_str(), base | O_CREAT | O_EXCL | kCommon, 0666);
      if (fd >= 0) {
        created = true;
        return rk::UniqueFd(fd);
      }
      if (errno != EEXIST) return rk::UniqueFd();
      fd = ::open(native.c_str(), base | kCommon);
      if (fd >= 0 || errno != ENOENT) return rk::UniqueFd(fd);
      // Deleted between the two opens: try once more.
    }
    return rk::UniqueFd();
  }
  return rk::UniqueFd(::open(native.c_str(), flags | kCommon));
}

}  // namespace

namespace rk {

FileObject::FileObject(UniqueFd fd, bool canRead, bool canWrite, bool contentFixed, std::string native)
    : HandleObject(HandleKind::kFile),
      fd_(std::move(fd)),
      canRead_(canRead),
      canWrite_(canWrite),
      readAhead_(contentFixed && canRead && !canWrite ? std::make_unique<ReadAhead>() : nullptr),
      native_(std::move(native)) {}

FileObject::~FileObject() = default;

bool FileObject::release() {
  int fd = fd_.release();
  if (fd < 0) return true;
  // Linux closes the descriptor even when close reports EINTR.
  if (::close(fd) == 0 || errno == EINTR) return true;
  setErrorFromErrno(errno, std::string());
  return false;
}

bool resolvePath(const char* enginePath, std::string& native) {
  if (!enginePath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  native = nativePath(enginePath);
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

DWORD setErrorFromErrno(int err, const std::string& native) {
  DWORD code;
  switch (err) {
    case ENOENT:
      code = native.empty() || isFolder(nativeFolderOf(native)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
      break;
    case ENOTDIR: code = ERROR_PATH_NOT_FOUND; break;
    case EEXIST: code = ERROR_FILE_EXISTS; break;
    case ENOTEMPTY: code = ERROR_DIR_NOT_EMPTY; break;
    case EXDEV: code = ERROR_NOT_SAME_DEVICE; break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: code = ERROR_DISK_FULL; break;
    case EMFILE:
    case ENFILE: code = ERROR_TOO_MANY_OPEN_FILES; break;
    case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case ENAMETOOLONG: code = ERROR_FILENAME_EXCED_RANGE; break;
    case EBADF: code = ERROR_INVALID_HANDLE; break;
    case EINVAL: code = ERROR_INVALID_PARAMETER; break;
    case EAGAIN: code = ERROR_SHARING_VIOLATION; break;
    default: code = ERROR_ACCESS_DENIED; break;  // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY ...
  }
  SetLastError(code);
  return code;
}

DWORD win32Attributes(const struct stat& st, std::string_view name) {
  DWORD attributes;
  if (S_ISDIR(st.st_mode)) {
    attributes = FILE_ATTRIBUTE_DIRECTORY;
  } else if (S_ISREG(st.st_mode)) {
    attributes = FILE_ATTRIBUTE_ARCHIVE;
  } else {
    attributes = FILE_ATTRIBUTE_SYSTEM;  // FIFOs, sockets, devices
  }
  if (isReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

UniqueFd openLocked(const std::string& native, int flags, FileLock lock, bool* created) {
  bool isNew = false;
  UniqueFd fd = openRaw(native, flags, isNew);
  if (created) *created = isNew;
  if (!fd.valid()) {
    setErrorFromErrno(errno, native);
    return fd;
  }
  struct stat st;
  bool refuse = fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode);
  bool writes = (flags & O_ACCMODE) != O_RDONLY;
  // Permission bits do not stop root, so the read-only attribute is checked here.
  if (refuse || (writes && !isNew && isReadOnly(st))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return UniqueFd();
  }
  int fileFlags = fcntl(fd.get(), F_GETFL);
  if (fileFlags < 0 || fcntl(fd.get(), F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
    setErrorFromErrno(errno, native);
    return UniqueFd();
  }
  if (!takeLock(fd.get(), lock, native)) return UniqueFd();
  return fd;
}

bool truncateOpen(int fd, const std::string& native) {
  // An empty file (one just made) is left as it is: cutting it would mark
  // it as replaced, and some file systems then write it out on its close.
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) return true;
  if (ftruncate(fd, 0) == 0) return true;
  setErrorFromErrno(errno, native);
  return false;
}

bool fileLockConflicts(const std::string& native, FileLock wanted) {
  if (wanted == FileLock::kNone) return false;
  UniqueFd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return false;  // cannot tell; the call that follows reports its own failure
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  struct flock fl = wholeFile(wanted == FileLock::kShared ? F_RDLCK : F_WRLCK);
  if (fcntl(fd.get(), F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

bool writeAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool mayReplaceNative(const std::string& to) {
  struct stat st;
  if (lstat(to.c_str(), &st) != 0) return true;
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && isReadOnly(st))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (S_ISREG(st.st_mode) && fileLockConflicts(to, FileLock::kExclusive)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  return true;
}

bool deleteNativeFile(const std::string& native) {
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) {
    setErrorFromErrno(errno, native);
    return false;
  }
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && isReadOnly(st))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (S_ISREG(st.st_mode) && fileLockConflicts(native, FileLock::kExclusive)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  if (unlink(native.c_str()) != 0) {
    setErrorFromErrno(errno, native);
    return false;
  }
  return true;
}

}  // namespace rk
