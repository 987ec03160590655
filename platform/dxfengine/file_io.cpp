// POSIX file access for the engine, over engine paths (rk::nativePath).
#include "file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../base/file_access.h"
#include "RkPlatform.h"

namespace rk::dxf {

namespace {

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The permissions a newly created file gets under the process's umask.
mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

MappedFile::~MappedFile() { close(); }

void MappedFile::close() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

bool MappedFile::open(const char* enginePath, bool populate, std::string& error) {
  close();
  std::string native = enginePath ? rk::nativePath(enginePath) : std::string();
  if (native.empty()) {
    error = "no file name";
    return false;
  }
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
  if (st.st_size == 0) return true;
  void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0),
                      fd.get(), 0);
  if (data == MAP_FAILED) {
    error = systemError(native);
    return false;
  }
  data_ = data;
  size_ = static_cast<size_t>(st.st_size);
  return true;
}

bool writeFileAtomically(const char* enginePath, const std::vector<std::string_view>& pieces, std::string& error) {
  std::string native = enginePath ? rk::nativePath(enginePath) : std::string();
  if (native.empty()) {
    error = "no file name";
    return false;
  }
  std::string temporary = native + ".XXXXXX";
  rk::UniqueFd fd(::mkstemp(temporary.data()));
  if (!fd.valid()) {
    error = systemError(native);
    return false;
  }
  bool ok = ::fchmod(fd.get(), newFileMode()) == 0;
  for (std::string_view p : pieces) ok = ok && writeAll(fd.get(), p);
  if (ok) ok = ::close(fd.release()) == 0;
  if (ok) ok = ::rename(temporary.c_str(), native.c_str()) == 0;
  if (!ok) {
    error = systemError(native);
    ::unlink(temporary.c_str());
  }
  return ok;
}

CallLog::CallLog(const char* logPath) {
  if (!logPath) return;
  native_ = rk::nativePath(logPath);
  if (native_.empty()) return;
  rk::UniqueFd fd(::open(native_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) native_.clear();
}

void CallLog::append(const std::string& line) {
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
