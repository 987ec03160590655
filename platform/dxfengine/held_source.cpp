// The held source's names: a hard link made beside the destination (or
// kept in the scratch folder from the read on) and renamed over it, each
// checked to name the very file that was read, and only ever in a run
// folder (which nothing writes into a file of, and which goes by unlinking):
// a destination anywhere else gets a copy. POSIX calls over native paths.
#include "held_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "RkRunFiles.h"

namespace rk::dxf {

namespace {

std::string nativeOf(const char* enginePath) { return enginePath ? rk::nativePath(enginePath) : std::string(); }

std::string folderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : native.substr(0, slash);
}

bool isRunFolder(const std::string& native) { return rkIsRunFolder(rk::enginePath(native).c_str()) == 1; }

}  // namespace

bool HeldSource::hold(SourceFile&& file, const char* enginePath, const struct stat& seen,
                      const std::string& scratchFolder, std::string& error) {
  release();
  std::string native = nativeOf(enginePath);
  if (native.empty() || !file.valid()) {
    error = "the source cannot be held";
    return false;
  }
  file_ = std::move(file);
  native_ = std::move(native);
  seen_ = seen;
  if (!scratchFolder.empty() && isRunFolder(scratchFolder) && !linkInto(scratchFolder, kept_)) kept_.clear();
  return true;
}

void HeldSource::release() {
  if (!kept_.empty()) ::unlink(kept_.c_str());
  kept_.clear();
  native_.clear();
  file_ = SourceFile();
}

// The file read is the file still: same size and time of its last change.
bool HeldSource::unchanged(std::string& error) const {
  struct stat now;
  if (::fstat(file_.descriptor(), &now) == 0 && now.st_size == seen_.st_size &&
      now.st_mtim.tv_sec == seen_.st_mtim.tv_sec && now.st_mtim.tv_nsec == seen_.st_mtim.tv_nsec)
    return true;
  error = "the source changed while it was converted";
  return false;
}

bool HeldSource::sameFile(const std::string& native) const {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0 && st.st_dev == seen_.st_dev && st.st_ino == seen_.st_ino;
}

// A new name of the source's file in `nativeFolder` (`made`); false, no
// name left, when none can be made there or the source's name now names
// another file.
bool HeldSource::linkInto(const std::string& nativeFolder, std::string& made) const {
  // A free name (taken, then given up for the link).
  std::string name = nativeFolder + "/source.XXXXXX";
  int reserved = ::mkostemp(name.data(), O_CLOEXEC);
  if (reserved < 0) return false;
  ::close(reserved);
  ::unlink(name.c_str());
  if (::link(native_.c_str(), name.c_str()) != 0) return false;
  if (!sameFile(name)) {
    ::unlink(name.c_str());
    return false;
  }
  made = std::move(name);
  return true;
}

// `name` renamed over `destination`. A destination that is already a name
// of the same file leaves the rename without effect: `name` goes then.
bool HeldSource::moveOver(const std::string& name, const std::string& destination) const {
  if (::rename(name.c_str(), destination.c_str()) != 0) return false;
  if (sameFile(name)) ::unlink(name.c_str());
  return true;
}

bool HeldSource::placeAs(const char* enginePath, std::string& error) {
  std::string destination = nativeOf(enginePath);
  if (destination.empty()) {
    error = "no file name";
    return false;
  }
  if (!unchanged(error)) return false;
  // The kept name moves over the destination, or one made beside it.
  std::string name;
  if (!kept_.empty()) name.swap(kept_);
  bool mayLink = isRunFolder(folderOf(destination));
  if (!mayLink || name.empty() || !moveOver(name, destination)) {
    if (!name.empty()) ::unlink(name.c_str());
    name.clear();
    if (mayLink && linkInto(folderOf(destination), name)) {
      rkCleanUpFileOnSignals(name.c_str());  // a run stopped now leaves no second name behind
      bool moved = moveOver(name, destination);
      if (!moved) ::unlink(name.c_str());
      rkCleanUpFileOnSignals(nullptr);
      if (moved) return true;
    }
    // No link: the bytes themselves, copied in the kernel where it can.
    return writeFileAtomically(enginePath, [&](int fd) { return file_.copyTo(fd) && unchanged(error); }, error);
  }
  return true;
}

}  // namespace rk::dxf
