// The Win32-shaped file and folder calls over engine paths: closing handles,
// deleting, moving, copying, attributes, folders, sizes and the temporary
// and current folders. Deleting or replacing a file that some handle holds
// locked is refused, as it is where the engine was written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkPathNames.h"
#include "RkPlatform.h"
#include "RkTempFiles.h"
#include "file_access.h"
#include "platform_internal.h"

namespace {

// Turns Win32-shaped calls into Linux system calls. Calls that take a path first map it to a
// native one with rk::resolvePath, then work on native paths alone, and failed system calls become
// the thread's last error. Moving and copying share helpers that run their refusal checks before
// they change anything, and a move across file systems falls back on the copy. The order matters
// in both: lock tests and same-entry tests come before truncation or renaming, because those
// cannot be undone. Calls that return text share one length convention.
constexpr size_t kCopyChunk = 64 * 1024;


// An inode number is unique only within its file system, so the device must match too. Hard links
// to one file compare equal.
bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool failWith(DWORD code) {
  SetLastError(code);
  return false;
}

// Reads errno, so nothing that could change it may run between the failed call and this one.
bool failWithErrno(const std::string& native) {
  rk::setErrorFromErrno(errno, native);
  return false;
}

// Copies from the current offsets until read returns 0. Short reads are fine, since only the n
// bytes received are passed on and writeAll completes short writes.
bool copyContents(int from, int to, const std::string& native) {
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return true;
    if (n < 0 || !rk::writeAll(to, buffer.data(), static_cast<size_t>(n))) {
      // Read and write failures both arrive here and are reported against the destination path.
      // EIO stands in if errno is 0, so that an error code is set in either case.
      rk::setErrorFromErrno(errno ? errno : EIO, native);
      return false;
    }
  }
}

// The source's permissions (so read-only travels with the copy) and time of
// last change.
bool copyMetadata(int to, const struct stat& source, const std::string& native) {
  struct timespec times[2] = {source.st_atim, source.st_mtim};
  // Runs after the contents are written, since later writes would move the modification time
  // again. Both calls use the open descriptor, which stays writable even when the mode just set is
  // read-only.
  if (fchmod(to, source.st_mode & 07777) != 0 || futimens(to, times) != 0) {
    rk::setErrorFromErrno(errno, native);
    return false;
  }
  return true;
}

bool copyNativeFile(const std::string& from, const std::string& to, bool failIfExists) {
  // Opened without a share lock, so a file that another handle holds locked can still be copied.
  rk::UniqueFd source = rk::openLocked(from, O_RDONLY, rk::FileLock::kNone);
  if (!source.valid()) return false;
  struct stat sourceStat;
  if (fstat(source.get(), &sourceStat) != 0) return failWithErrno(from);
  struct stat existing;
  // lstat also finds a dangling link. Testing before the open means an existing destination is
  // reported as such, not as locked or read-only.
  if (failIfExists && lstat(to.c_str(), &existing) == 0) return failWith(ERROR_FILE_EXISTS);
  bool created = false;
  // O_TRUNC is left out on purpose: the old contents must survive until the lock is held and the
  // checks below have passed.
  rk::UniqueFd dest = rk::openLocked(to, O_WRONLY | O_CREAT, rk::FileLock::kExclusive, &created);
  if (!dest.valid()) return false;
  struct stat destStat;
  if (fstat(dest.get(), &destStat) != 0) return failWithErrno(to);
  if (sameEntry(sourceStat, destStat)) return failWith(ERROR_SHARING_VIOLATION);  // never empty the source
  // Catches a file that appeared between the lstat above and the open; it has not been truncated
  // yet.
  if (failIfExists && !created) return failWith(ERROR_FILE_EXISTS);
  bool ok = rk::truncateOpen(dest.get(), to) && copyContents(source.get(), dest.get(), to) &&
            copyMetadata(dest.get(), sourceStat, to);
  // Some file systems report a failed write only at close, so the result counts. The close runs
  // whether or not the copy worked, but testing ok last keeps the first error from being
  // overwritten.
  if (::close(dest.release()) != 0 && errno != EINTR && ok) ok = failWithErrno(to);
  // Only a file made by this call is removed; a destination that already existed keeps its
  // directory entry.
  if (!ok && created) unlink(to.c_str());  // a partial copy is no copy
  return ok;
}

// With follow false a symbolic link is examined itself, not its target.
bool statOrError(const std::string& native, struct stat& st, bool follow = true) {
  if ((follow ? stat(native.c_str(), &st) : lstat(native.c_str(), &st)) == 0) return true;
  return failWithErrno(native);
}

// An exclusive lock conflicts with shared and exclusive ones alike, so this is true for a lock of
// either kind. It tests without taking a lock, and is false when the file cannot be opened to ask.
bool lockedRegularFile(const std::string& native, const struct stat& st) {
  return S_ISREG(st.st_mode) && rk::fileLockConflicts(native, rk::FileLock::kExclusive);
}

// renameat2 with RENAME_NOREPLACE keeps "fails when `to` exists" true even
// against a racing creator; file systems without it get a check, then rename.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two errors mean the flag or the call is unsupported. Others, EEXIST and EXDEV among
  // them, go back in errno for moveNative to sort out.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    // Gives the fallback the same result as renameat2, so the caller needs a single test for an
    // existing target.
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
}

// Checks a replaced destination: a folder, a read-only file or a file some
// handle holds cannot be replaced.
bool mayReplace(const std::string& to, const struct stat& destStat, const struct stat& sourceStat) {
  // A source folder is refused too, so replacing works only between entries that are not folders.
  if (S_ISDIR(destStat.st_mode) || S_ISDIR(sourceStat.st_mode) || rk::isReadOnly(destStat)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (lockedRegularFile(to, destStat)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  return true;
}

bool moveNative(const std::string& from, const std::string& to, bool replace, bool copyAcrossDevices) {
  struct stat sourceStat;
  // Not followed, because rename moves a link itself.
  if (!statOrError(from, sourceStat, false)) return false;
  if (lockedRegularFile(from, sourceStat)) return failWith(ERROR_SHARING_VIOLATION);
  struct stat destStat;
  bool destExists = lstat(to.c_str(), &destStat) == 0;
  if (destExists && sameEntry(sourceStat, destStat)) return true;  // the same entry under another spelling
  if (destExists && !replace) return failWith(ERROR_ALREADY_EXISTS);
  if (destExists && !mayReplace(to, destStat, sourceStat)) return false;
  int result = replace ? rename(from.c_str(), to.c_str()) : renameNoReplace(from, to);
  if (result == 0) return true;
  // The target was absent at the check above and appeared before the rename; the code matches the
  // one given there.
  if (errno == EEXIST) return failWith(ERROR_ALREADY_EXISTS);
  // Folders are not copied, so moving one to another file system ends in ERROR_NOT_SAME_DEVICE.
  if (errno == EXDEV && copyAcrossDevices && S_ISREG(sourceStat.st_mode)) {
    // Another file system: a move is a copy, then the source goes.
    return copyNativeFile(from, to, !replace) && (unlink(from.c_str()) == 0 || failWithErrno(from));
  }
  // The source was found above, so the target path is used: a missing target folder then gives
  // ERROR_PATH_NOT_FOUND.
  return failWithErrno(to);
}

// Win32 length convention: the length without the zero on success, the
// size needed (with the zero) when the buffer is too small.
DWORD copyOutWin32(const std::string& text, char* buffer, DWORD size) {
  // For "/tmp/" (5 bytes) a size of 5 returns 6 and copies nothing, while a size of 6 copies and
  // returns 5. A result below size therefore means the text was copied.
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace

RK_PLAT_API BOOL CloseHandle(HANDLE handle) { return rk::handleRemove(handle) == 1 ? TRUE : FALSE; }

RK_PLAT_API BOOL DeleteFileA(const char* path) {
  std::string native;
  if (!rk::resolvePath(path, native)) return FALSE;
  return rk::deleteNativeFile(native) ? TRUE : FALSE;
}

RK_PLAT_API BOOL MoveFileA(const char* from, const char* to) {
  std::string nativeFrom, nativeTo;
  if (!rk::resolvePath(from, nativeFrom) || !rk::resolvePath(to, nativeTo)) return FALSE;
  return moveNative(nativeFrom, nativeTo, false, true) ? TRUE : FALSE;
}

RK_PLAT_API BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
  std::string nativeFrom, nativeTo;
  if (!rk::resolvePath(from, nativeFrom) || !rk::resolvePath(to, nativeTo)) return FALSE;
  // The final false rules out the copy fallback, so this call fails across file systems where
  // MoveFileA copies.
  return moveNative(nativeFrom, nativeTo, (flags & MOVEFILE_REPLACE_EXISTING) != 0, false) ? TRUE : FALSE;
}

RK_PLAT_API BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists) {
  std::string nativeFrom, nativeTo;
  if (!rk::resolvePath(from, nativeFrom) || !rk::resolvePath(to, nativeTo)) return FALSE;
  return copyNativeFile(nativeFrom, nativeTo, failIfExists != FALSE) ? TRUE : FALSE;
}

RK_PLAT_API DWORD GetFileAttributesA(const char* path) {
  std::string native;
  if (!rk::resolvePath(path, native)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // Follows links, so the type and read-only bits are the target's, while the hidden bit comes
  // from the name in the path given.
  if (!statOrError(native, st)) return INVALID_FILE_ATTRIBUTES;
  size_t slash = native.find_last_of('/');
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  return rk::win32Attributes(st, name);
}

RK_PLAT_API BOOL SetFileAttributesA(const char* path, DWORD attributes) {
  std::string native;
  if (!rk::resolvePath(path, native)) return FALSE;
  struct stat st;
  if (!statOrError(native, st)) return FALSE;
  // Only read-only has a counterpart here; hidden, system and archive are
  // accepted and have no effect.
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    // Clears write permission for everyone, 0664 becoming 0444. Clearing the attribute gives it
    // back to the owner alone, so that file then ends as 0644.
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else {
    mode |= S_IWUSR;
  }
  // An unchanged mode skips chmod, which would fail for a user who does not own the file.
  if (mode != (st.st_mode & 07777) && chmod(native.c_str(), mode) != 0) return failWithErrno(native);
  return TRUE;
}

RK_PLAT_API BOOL CreateDirectoryA(const char* path, void*) {
  std::string native;
  if (!rk::resolvePath(path, native)) return FALSE;
  if (mkdir(native.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
  } else if (errno == ENOENT) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else {
    rk::setErrorFromErrno(errno, native);
  }
  return FALSE;
}

RK_PLAT_API BOOL RemoveDirectoryA(const char* path) {
  std::string native;
  if (!rk::resolvePath(path, native)) return FALSE;
  if (rmdir(native.c_str()) == 0) return TRUE;
  if (errno == ENOTDIR) {
    SetLastError(ERROR_DIRECTORY);
  } else if (errno == EEXIST) {
    SetLastError(ERROR_DIR_NOT_EMPTY);
  } else {
    rk::setErrorFromErrno(errno, native);
  }
  return FALSE;
}

RK_PLAT_API DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  auto object = rk::handleLookupAs<rk::FileObject>(file, rk::HandleKind::kFile);
  struct stat st;
  if (!object) return 0xFFFFFFFF;
  if (fstat(object->fd(), &st) != 0) {
    rk::setErrorFromErrno(errno, std::string());
    return 0xFFFFFFFF;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  // A file of 5 GiB (0x140000000 bytes) gives 1 here and returns 0x40000000.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);  // a low part of 0xFFFFFFFF is then no failure
  return static_cast<DWORD>(size & 0xFFFFFFFF);
}

RK_PLAT_API DWORD GetTempPathA(DWORD size, char* buffer) {
  std::string folder = rk::tempFolder();
  if (folder.empty() || !rkIsPathSeparatorAt(folder.c_str(), folder.size() - 1)) folder.push_back('/');
  return copyOutWin32(folder, buffer, size);
}

RK_PLAT_API UINT GetTempFileNameA(const char* folder, const char* prefix, UINT unique, char* out) {
  if (!folder || !out) return 0;
  std::string base(folder);
  if (base.empty() || !rkIsPathSeparatorAt(base.c_str(), base.size() - 1)) base.push_back('/');
  std::string head = prefix ? std::string(prefix).substr(0, 3) : std::string();
  // Starting from the process id makes it likely that processes running together try different
  // numbers first.
  static UINT next = static_cast<UINT>(getpid());
  for (UINT tries = 0; tries < 0x10000; tries++) {
    // Generated numbers stay within 16 bits, and the loop is long enough to try each once. Zero is
    // skipped because it is the failure result.
    UINT number = unique ? unique : (next++ & 0xFFFF);
    if (number == 0) continue;
    char name[16];
    // Folder "/tmp", prefix "abcd" and number 0x1A2B give "/tmp/abc1A2B.tmp". Even eight hex
    // digits need just 13 bytes with the zero.
    std::snprintf(name, sizeof name, "%X.tmp", number);
    std::string path = base + head + name;
    if (path.size() >= MAX_PATH) return 0;
    std::string native;
    if (!rk::resolvePath(path.c_str(), native)) return 0;
    if (unique) {  // the name only, as asked: no file is made
      std::memcpy(out, path.c_str(), path.size() + 1);
      return unique;
    }
    // O_EXCL makes testing and claiming the name one step, so two processes cannot get the same
    // file. It stays behind, empty, for the caller.
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      std::memcpy(out, path.c_str(), path.size() + 1);
      return number;
    }
    if (errno != EEXIST) {
      rk::setErrorFromErrno(errno, native);
      return 0;
    }
  }
  return 0;
}

RK_PLAT_API DWORD GetFullPathNameA(const char* name, DWORD size, char* buffer, char** filePart) {
  std::string native;
  if (!name || !*name || !rk::resolvePath(name, native)) return 0;
  std::error_code failed;
  // Works on the text and the current folder, so the file need not exist. lexically_normal below
  // then removes "." and ".." without looking at links.
  std::filesystem::path full = std::filesystem::absolute(native, failed);
  if (failed) {
    rk::setErrorFromErrno(failed.value(), native);
    return 0;
  }
  std::string engine = rk::enginePath(full.lexically_normal().string());
  DWORD r = copyOutWin32(engine, buffer, size);
  // r < size holds only when the text was copied, so filePart is left untouched otherwise.
  if (filePart && buffer && r < size) {
    size_t last = 0;
    for (size_t i = 0; i < engine.size(); i++) {
      // The test gets the whole string and an index, since in code page 932 the second byte of a
      // character can equal a backslash. "/a/b.dwg" ends with last at 3; a path ending in a
      // separator has no file part and gives null.
      if (rkIsPathSeparatorAt(engine.c_str(), i)) last = i + 1;
    }
    *filePart = last < engine.size() ? buffer + last : nullptr;
  }
  return r;
}

RK_PLAT_API DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    rk::setErrorFromErrno(errno, std::string());
    return 0;
  }
  return copyOutWin32(rk::enginePath(cwd), buffer, size);
}
