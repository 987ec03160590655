// POSIX file access for the engine, over engine paths (rk::nativePath).
#include "file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../base/file_access.h"
#include "RkConsole.h"
#include "RkPlatform.h"

namespace rk::dxf {

namespace {

// Large texts go out a megabyte at a time: one huge write costs far more
// than the same bytes in smaller writes.
constexpr size_t kWriteChunk = 1 << 20;

// Reads errno as the failed call left it, so it has to run before any other system call that could
// overwrite errno.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The permissions a newly created file gets under the process's umask.
mode_t newFileMode() {
  // umask can only be read by setting it, so the process-wide mask is 0 until the next line
  // restores it.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this gives 0666 & ~022 = 0644.
  return 0666 & ~mask;
}

}  // namespace

MappedFile::~MappedFile() { close(); }

// Resetting both fields makes a second call harmless, so open() and the destructor can call it in
// any state.
void MappedFile::close() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

// Any earlier mapping is dropped first, so after a failed open bytes() is empty and does not show
// the previous file.
bool MappedFile::open(const char* enginePath, bool populate, std::string& error) {
  close();
  std::string native = enginePath ? rk::nativePath(enginePath) : std::string();
  if (native.empty()) {
    error = "no file name";
    return false;
  }
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the regular-file test below
  // then refuses it.
  rk::UniqueFd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
    error = systemError(native);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = native + ": not a file";
    return false;
  }
  // mmap rejects a length of 0, so an empty file succeeds without a mapping and bytes() is an
  // empty view.
  if (st.st_size == 0) return true;
  void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0),
                      fd.get(), 0);
  if (data == MAP_FAILED) {
    error = systemError(native);
    return false;
  }
  // The mapping stays valid after the descriptor is closed, so only address and size are kept, for
  // munmap.
  data_ = data;
  size_ = static_cast<size_t>(st.st_size);
  return true;
}

// write may take fewer bytes than offered, so the view shrinks by what was accepted until nothing
// is left. An interrupted call is repeated, and a result of 0 counts as failure, which keeps the
// loop from spinning.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), std::min(data.size(), kWriteChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool copyFileRange(int from, uint64_t offset, uint64_t length, int to) {
  loff_t at = static_cast<loff_t>(offset);
  const loff_t end = static_cast<loff_t>(offset + length);
  // In the kernel where the file systems allow it, else through a buffer.
  while (at < end) {
    // The kernel advances `at` itself, so the buffered loop below resumes exactly where this one
    // stops. If 1 MiB of 3 MiB was copied before a failure, the buffer carries the remaining 2
    // MiB.
    ssize_t n = ::copy_file_range(from, &at, to, nullptr, static_cast<size_t>(end - at), 0);
    if (n < 0 && errno == EINTR) continue;
    // Neither an error nor a 0 is final here: the buffered loop tries the rest and decides the
    // result.
    if (n <= 0) break;
  }
  std::vector<char> buffer;
  while (at < end) {
    if (buffer.empty()) buffer.resize(kWriteChunk);
    size_t want = static_cast<size_t>(std::min<loff_t>(end - at, static_cast<loff_t>(buffer.size())));
    ssize_t n = ::pread(from, buffer.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    // A source that ends before `length` bytes makes pread return 0 and the copy fail; what was
    // already written to `to` stays there.
    if (n <= 0 || !writeAll(to, std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
    at += n;
  }
  return true;
}

// Bytes are appended after the existing content of `out`; on an error or an early end of file
// `out` is cut back to its former length.
bool readFileRange(int from, uint64_t offset, uint64_t length, std::string& out) {
  size_t start = out.size();
  out.resize(start + length);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(from, out.data() + start + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out.resize(start);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The rename replaces the destination in one step, so the new name must first exist in the same
// folder. Linking fails when `fd` lies on another file system, and the caller then has to copy
// instead.
bool placeFileAtomically(int fd, const char* enginePath) {
  std::string native = enginePath ? rk::nativePath(enginePath) : std::string();
  if (native.empty() || ::fchmod(fd, newFileMode()) != 0) return false;
  // A free name beside the destination (taken, then given up for the link).
  std::string temporary = native + ".XXXXXX";
  rk::UniqueFd reserved(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!reserved.valid()) return false;
  ::unlink(temporary.c_str());
  // An unnamed file gets its name through its /proc link.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  // linkat does not replace an existing name, hence the unlink before it. AT_SYMLINK_FOLLOW makes
  // the link point to the open file and not to the /proc symlink.
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  if (::rename(temporary.c_str(), native.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

int createScratchFile(const std::string& nativeFolder) {
  if (nativeFolder.empty()) return -1;
  // Without O_EXCL, an O_TMPFILE file may still be given a name later through linkat.
  int fd = ::open(nativeFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = nativeFolder + "/scratch.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

bool SourceFile::open(const char* enginePath, std::string& error) {
  std::string native = enginePath ? rk::nativePath(enginePath) : std::string();
  if (native.empty()) {
    error = "no file name";
    return false;
  }
  fd_ = rk::UniqueFd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0) {
    error = systemError(native);
    // Resetting the descriptor makes valid() report the failed open.
    fd_.reset();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = native + ": not a file";
    fd_.reset();
    return false;
  }
  return true;
}

// Returns the bytes read, possibly fewer than `n`, 0 at the end of the file and a negative value
// on error.
long SourceFile::read(char* into, size_t n) {
  for (;;) {
    ssize_t got = ::read(fd_.get(), into, n);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

bool SourceFile::rewind() { return ::lseek(fd_.get(), 0, SEEK_SET) == 0; }

// For a 100-byte file and n = 4096, the first pread gives 100, the second 0, and the result is cut
// to 100 bytes. A read error likewise ends it with what was read so far.
std::string SourceFile::head(size_t n) const {
  std::string bytes(n, '\0');
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_.get(), bytes.data() + done, n - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// The size is asked for at each call, and reading by offset leaves the position used by read()
// alone.
bool SourceFile::copyTo(int fd) const {
  struct stat st;
  return ::fstat(fd_.get(), &st) == 0 && copyFileRange(fd_.get(), 0, static_cast<uint64_t>(st.st_size), fd);
}

bool writeFileAtomically(const char* enginePath, const std::vector<std::string_view>& pieces, std::string& error) {
  return writeFileAtomically(
      enginePath,
      [&](int fd) {
        for (std::string_view p : pieces)
          if (!writeAll(fd, p)) return false;
        return true;
      },
      error);
}

bool writeFileAtomically(const char* enginePath, const std::function<bool(int fd)>& fill, std::string& error) {
  std::string native = enginePath ? rk::nativePath(enginePath) : std::string();
  if (native.empty()) {
    error = "no file name";
    return false;
  }
  // The temporary file shares the destination's folder because rename cannot cross file systems.
  std::string temporary = native + ".XXXXXX";
  rk::UniqueFd fd(::mkstemp(temporary.data()));
  if (!fd.valid()) {
    error = systemError(native);
    return false;
  }
  rkCleanUpFileOnSignals(temporary.c_str());  // a run stopped now leaves no half-written file
  // mkstemp creates the file with mode 0600, so the usual permissions are set before it takes the
  // final name.
  bool ok = ::fchmod(fd.get(), newFileMode()) == 0 && fill(fd.get());
  // close can report a delayed write error, so it is checked before the rename; release() keeps
  // `fd` from closing the descriptor a second time.
  if (ok) ok = ::close(fd.release()) == 0;
  if (ok) ok = ::rename(temporary.c_str(), native.c_str()) == 0;
  if (!ok) {
    // The message is built before the unlink, which could change errno.
    error = systemError(native);
    ::unlink(temporary.c_str());
  }
  rkCleanUpFileOnSignals(nullptr);
  return ok;
}

CallLog::CallLog(const char* logPath) {
  if (!logPath) return;
  native_ = rk::nativePath(logPath);
  if (native_.empty()) return;
  rk::UniqueFd fd(::open(native_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  // Clearing the name sends later failures to standard error, as if no log had been asked for.
  if (!fd.valid()) native_.clear();
}

void CallLog::append(const std::string& line) {
  // The log is opened anew for each line, so no descriptor stays open between calls. Without
  // O_CREAT, a log deleted meanwhile is not created again.
  rk::UniqueFd fd(::open(native_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (fd.valid()) writeAll(fd.get(), line + "\r\n");
}

void CallLog::note(const std::string& line) {
  if (!native_.empty()) append(line);
}

void CallLog::failure(const std::string& line) {
  if (!native_.empty())
    append(line);
  else
    std::fprintf(stderr, "chng_v41e: %s\n", line.c_str());
}

}  // namespace rk::dxf
