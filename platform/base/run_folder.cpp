// The run folder of this process: one private folder (mkdtemp under the
// temporary folder) for everything a run writes besides its results, with a
// marker naming the process that made it. It goes when the process ends
// (also by a cancel signal), and a later run removes it once that process is
// gone. A file the run must name outside it (the temporary name of a
// replaced destination) is recorded in the marker first, so that the later
// run removes exactly that file too; nothing is ever removed by its name.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "file_access.h"
#include "platform_internal.h"

namespace rk {
// Read by the signal handlers (cancel.cpp): the run folders this process
// made and the named files outside them that are still in the making, and
// the process that owns them (a forked child owns nothing).
char g_runFolders[kRunFolderSlots][kRunPathMax] = {};
char g_outsideFiles[kOutsideSlots][kRunPathMax] = {};
volatile pid_t g_runFolderOwner = 0;
}  // namespace rk

namespace {

constexpr const char* kMarkerName = ".rakfel-run";
constexpr const char* kMarkerFirstLine = "rakfel run folder 1";
constexpr int kTreeDepth = 8;
constexpr size_t kProgramNameMax = 32;

struct RunFolderState {
  std::mutex mutex;
  bool tried = false;
  std::string native;  // empty until made
  int error = 0;       // why it could not be made
};

RunFolderState& state() {
  static RunFolderState s;
  return s;
}

std::string readSmallFile(const std::string& path) {
  rk::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return {};
  char buffer[512];
  ssize_t n = ::read(fd.get(), buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string bootId() {
  std::string id = readSmallFile("/proc/sys/kernel/random/boot_id");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// The start time of a process (clock ticks since boot), empty when unknown:
// with the pid it tells a process from a later one that got the same id.
std::string startTimeOf(pid_t pid) {
  std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && (rest >> field); ++i)
    if (i == 22) return field;
  return {};
}

std::string programName() {
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string name = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
  name = name.substr(name.find_last_of('/') + 1);
  std::string safe;
  for (char c : name)
    if (safe.size() < kProgramNameMax && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                          c == '_' || c == '-' || c == '.'))
      safe.push_back(c);
  return safe.empty() ? std::string("rakfel") : safe;
}

std::string hexOf(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

std::string unhex(const std::string& hex) {
  auto value = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1])));
  return out;
}

// What a marker says of the run that made its folder.
struct Marker {
  pid_t pid = 0;
  std::string start, boot;
  struct Outside {
    dev_t dev;
    ino_t ino;
    std::string path;
  };
  std::vector<Outside> outside;
};

bool parseMarker(const std::string& text, Marker& m) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMarkerFirstLine) return false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "pid") {
      words >> m.pid;
    } else if (what == "start") {
      words >> m.start;
    } else if (what == "boot") {
      words >> m.boot;
    } else if (what == "file") {
      unsigned long long dev = 0, ino = 0;
      std::string hex;
      if (words >> dev >> ino >> hex) m.outside.push_back({static_cast<dev_t>(dev), static_cast<ino_t>(ino), unhex(hex)});
    }
  }
  return m.pid > 0;
}

// True while the process that wrote the marker may still run.
bool markerProcessLives(const Marker& m) {
  std::string boot = bootId();
  if (!m.boot.empty() && !boot.empty() && m.boot != boot) return false;
  if (!rkProcessIsRunning(m.pid)) return false;
  std::string start = startTimeOf(m.pid);
  return m.start.empty() || start.empty() || start == m.start;
}

// The marker of a folder entry of `parent`, when it is a folder of ours.
bool markerOf(int parent, const char* name, Marker& m) {
  struct stat st;
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  rk::UniqueFd folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return false;
  rk::UniqueFd marker(openat(folder.get(), kMarkerName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!marker.valid() || fstat(marker.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return false;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(marker.get(), buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return parseMarker(text, m);
}

// A recorded file goes only while it is still the very file the run made.
void removeRecorded(const Marker::Outside& f) {
  struct stat st;
  if (lstat(f.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == f.dev && st.st_ino == f.ino)
    ::unlink(f.path.c_str());
}

std::string markerText() {
  pid_t pid = getpid();
  return std::string(kMarkerFirstLine) + "\npid " + std::to_string(pid) + "\nstart " + startTimeOf(pid) + "\nboot " +
         bootId() + "\n";
}

// Signal-safe: a slot the handlers read, set or emptied with the signals
// held back.
void setSlot(char* slot, const std::string& native) {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  slot[0] = 0;
  if (native.size() < rk::kRunPathMax) std::memcpy(slot, native.c_str(), native.size() + 1);
  rk::g_runFolderOwner = getpid();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

std::mutex& slotMutex() {
  static std::mutex m;
  return m;
}

void removeAllAtExit() {
  if (rk::g_runFolderOwner != getpid()) return;
  std::lock_guard<std::mutex> lock(slotMutex());
  for (char* file : rk::g_outsideFiles)
    if (file[0]) ::unlink(file);
  for (char* folder : rk::g_runFolders)
    if (folder[0]) rk::removeTree(folder);
}

bool registerFolder(const std::string& native) {
  std::lock_guard<std::mutex> lock(slotMutex());
  static bool atExit = false;
  if (!atExit) atExit = std::atexit(removeAllAtExit) == 0;
  if (rk::g_runFolderOwner != getpid()) {  // a forked child: what it inherited is its parent's
    for (char* slot : rk::g_runFolders) setSlot(slot, "");
    for (char* file : rk::g_outsideFiles) setSlot(file, "");
  }
  for (char* slot : rk::g_runFolders) {
    if (!slot[0]) {
      setSlot(slot, native);
      return true;
    }
  }
  return false;
}

void unregisterFolder(const std::string& native) {
  std::lock_guard<std::mutex> lock(slotMutex());
  for (char* slot : rk::g_runFolders)
    if (native == slot) setSlot(slot, "");
}

// A run folder of this process in `parent` (native), after the stale ones
// there went; empty with `error` set when it cannot be made.
std::string makeRunFolderIn(const std::string& parent, int* error) {
  *error = 0;
  if (parent.empty()) {
    *error = ENOENT;
    return {};
  }
  // A relative folder is taken from where the run started, once.
  char resolved[PATH_MAX];
  std::string base = realpath(parent.c_str(), resolved) ? std::string(resolved) : parent;
  rkRemoveStaleRunFolders(rk::enginePath(base).c_str());
  std::string pattern = base + (base.back() == '/' ? "" : "/") + programName() + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    *error = errno;
    return {};
  }
  errno = 0;
  rk::UniqueFd marker(
      ::open((pattern + "/" + kMarkerName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!marker.valid() || !rk::writeAll(marker.get(), markerText()) || !registerFolder(pattern)) {
    *error = errno ? errno : ENOSPC;
    marker.reset();
    rk::removeTree(pattern.c_str());
    return {};
  }
  return pattern;
}

}  // namespace

namespace rk {

std::string runFolder() {
  RunFolderState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.tried) {
    s.tried = true;
    s.native = makeRunFolderIn(nativePath(tempFolder()), &s.error);
  }
  return s.native;
}

std::string runFolderIfMade() {
  RunFolderState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.native;
}

int runFolderError() {
  RunFolderState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.error;
}

int recordOutsideFile(const std::string& native, dev_t dev, ino_t ino) {
  std::string folder = runFolder();
  if (folder.empty() || native.size() >= kRunPathMax) return -1;
  std::lock_guard<std::mutex> lock(slotMutex());
  int slot = -1;
  for (int i = 0; i < kOutsideSlots && slot < 0; ++i)
    if (!g_outsideFiles[i][0]) slot = i;
  if (slot < 0) return -1;
  UniqueFd marker(::open((folder + "/" + kMarkerName).c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  std::string line = "file " + std::to_string(static_cast<unsigned long long>(dev)) + " " +
                     std::to_string(static_cast<unsigned long long>(ino)) + " " + hexOf(native) + "\n";
  if (!marker.valid() || !writeAll(marker.get(), line)) return -1;
  setSlot(g_outsideFiles[slot], native);
  return slot;
}

void forgetOutsideFile(int slot) {
  if (slot < 0 || slot >= kOutsideSlots) return;
  std::lock_guard<std::mutex> lock(slotMutex());
  setSlot(g_outsideFiles[slot], "");
}

// Async-signal-safe: the folder `name` of `parent` with everything in it,
// symbolic links removed, never followed; true when it is gone.
bool removeTreeAt(int parent, const char* name, int depth) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return unlinkat(parent, name, 0) == 0;
  alignas(8) char entries[4096];
  // Entries removed while the folder is read may hide others: read again
  // until a pass removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    lseek(fd, 0, SEEK_SET);
    for (long n; (n = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
      for (long at = 0; at < n;) {
        struct Entry {
          uint64_t ino;
          int64_t off;
          unsigned short reclen;
          unsigned char type;
          char name[1];
        };
        const Entry* e = reinterpret_cast<const Entry*>(entries + at);
        at += e->reclen;
        if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
        if (unlinkat(fd, e->name, 0) == 0) {
          removed = true;
        } else if ((errno == EISDIR || errno == EPERM) && depth > 0 && removeTreeAt(fd, e->name, depth - 1)) {
          removed = true;
        }
      }
    }
  }
  close(fd);
  return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

void removeTree(const char* native) {
  if (!native || !*native) return;
  char parent[kRunPathMax];
  size_t length = std::strlen(native);
  if (length >= sizeof parent) return;
  std::memcpy(parent, native, length + 1);
  char* slash = std::strrchr(parent, '/');
  const char* name = native;
  int fd = AT_FDCWD;
  if (slash) {
    name = native + (slash - parent) + 1;
    *slash = 0;
    fd = open(slash == parent ? "/" : parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
  }
  removeTreeAt(fd, name, kTreeDepth);
  if (fd != AT_FDCWD) close(fd);
}

}  // namespace rk

RK_PLAT_API int rkGetRunFolder(char* buffer, size_t size) {
  try {
    std::string native = rk::runFolder();
    if (native.empty()) return 0;
    return rk::copyOut(rk::enginePath(native), buffer, size);
  } catch (...) {
    return 0;
  }
}

RK_PLAT_API int rkCreateRunFolder(const char* parent, char* buffer, size_t size) {
  if (!parent || !buffer || size == 0) return 0;
  try {
    int error = 0;
    std::string native = makeRunFolderIn(*parent ? rk::nativePath(parent) : std::string("."), &error);
    if (native.empty()) {
      errno = error;
      return 0;
    }
    if (rk::copyOut(rk::enginePath(native), buffer, size)) return 1;
    rk::removeTree(native.c_str());
    unregisterFolder(native);
    return 0;
  } catch (...) {
    return 0;
  }
}

RK_PLAT_API void rkRemoveRunFolder(const char* folder) {
  if (!folder || !*folder) return;
  try {
    std::string native = rk::nativePath(folder);
    if (native.empty()) return;
    {
      std::lock_guard<std::mutex> lock(slotMutex());
      bool ours = false;
      for (const char* slot : rk::g_runFolders) ours = ours || native == slot;
      if (!ours) return;  // only a folder this process made
    }
    rk::removeTree(native.c_str());
    unregisterFolder(native);
  } catch (...) {
  }
}

RK_PLAT_API int rkRemoveRunFile(const char* path) {
  if (!path || !*path) return 0;
  try {
    std::string native = rk::nativePath(path);
    size_t slash = native.rfind('/');
    if (native.empty() || slash == std::string::npos) return 0;
    std::string folder = native.substr(0, slash);
    {
      std::lock_guard<std::mutex> lock(slotMutex());
      bool ours = false;
      for (const char* slot : rk::g_runFolders) ours = ours || folder == slot;
      if (!ours) return 0;  // only a file of a folder this process made
    }
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0) return errno == ENOENT ? 1 : 0;
    if (S_ISDIR(st.st_mode)) return 0;
    return ::unlink(native.c_str()) == 0 || errno == ENOENT ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

RK_PLAT_API int rkIsRunFolder(const char* folder) {
  if (!folder || !*folder) return 0;
  try {
    std::string native = rk::nativePath(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    size_t slash = native.rfind('/');
    if (slash == std::string::npos || slash + 1 == native.size()) return 0;
    std::string parent = slash == 0 ? std::string("/") : native.substr(0, slash);
    rk::UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    std::string name = native.substr(slash + 1);
    if (!dir.valid() || fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || (st.st_mode & 077) != 0)
      return 0;  // a run folder is the owner's alone
    Marker m;
    return markerOf(dir.get(), name.c_str(), m) && markerProcessLives(m) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

RK_PLAT_API int rkRunFolderProblem(char* buffer, size_t size) {
  int error = rk::runFolderError();
  if (!buffer || size == 0) return error;
  buffer[0] = 0;
  if (error) rkErrnoText(error, buffer, size);
  return error;
}

RK_PLAT_API int rkRemoveStaleRunFolders(const char* engineFolder) {
  if (!engineFolder) return 0;
  try {
    std::string native = *engineFolder ? rk::nativePath(engineFolder) : std::string(".");
    DIR* dir = native.empty() ? nullptr : opendir(native.c_str());
    if (!dir) return 0;
    int removed = 0;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    for (const std::string& name : names) {
      Marker m;
      if (!markerOf(dirfd(dir), name.c_str(), m) || markerProcessLives(m)) continue;
      for (const Marker::Outside& f : m.outside) removeRecorded(f);
      rk::removeTreeAt(dirfd(dir), name.c_str(), kTreeDepth);
      ++removed;
    }
    closedir(dir);
    return removed;
  } catch (...) {
    return 0;
  }
}
