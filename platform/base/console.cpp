// Standard error of an unattended run: message lines and the one status
// line a terminal shows while a conversion runs. The status line is drawn
// with a carriage return and erased to the end of the line, so a message
// line first erases it and draws it again behind itself; each new step is
// drawn at once, the percentage at most ten times a second. What a child
// program writes while the line is on show comes through a pipe (see
// rk::statusRelayWanted) and is written here line by line in the same way.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "file_access.h"
#include "handles.h"

namespace {

constexpr int64_t kRedrawGapMs = 100;  // at most ten lines a second
constexpr size_t kNarrowest = 20;
constexpr size_t kDefaultWidth = 80;
constexpr unsigned kPollsPerClock = 64;

struct StatusState {
  int terminal = -1;  // -1 not asked yet
  bool active = false;
  bool drawn = false;  // a line stands on the terminal
  std::string name;
  int index = 0;
  int count = 0;
  std::string step;
  int32_t tracked = -1;
  int64_t lastDraw = -kRedrawGapMs;
  unsigned polls = 0;
};

StatusState& status() {
  static StatusState s;
  return s;
}

bool terminal() {
  StatusState& s = status();
  if (s.terminal < 0) s.terminal = isatty(STDERR_FILENO) ? 1 : 0;
  return s.terminal == 1;
}

void writeAll(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

size_t terminalWidth() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= kNarrowest) return size.ws_col;
  return kDefaultWidth;
}

// Percentage of the tracked file read, -1 when none is tracked.
int percentRead() {
  StatusState& s = status();
  if (s.tracked == -1) return -1;
  auto file = rk::handleLookupAs<rk::FileObject>(rk::handleFromInt32(s.tracked), rk::HandleKind::kFile);
  if (!file) return -1;
  struct stat st {};
  off_t at = lseek(file->fd(), 0, SEEK_CUR);
  if (at < 0 || fstat(file->fd(), &st) != 0 || st.st_size <= 0) return -1;
  int64_t percent = static_cast<int64_t>(at) * 100 / st.st_size;
  return static_cast<int>(percent > 100 ? 100 : percent);
}

// Cuts a UTF-8 text to `columns` characters (one column each is near
// enough for a status line), never inside a character.
std::string cutToColumns(const std::string& text, size_t columns) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == columns) return text.substr(0, i);
    ++chars;
  }
  return text;
}

void draw(bool force) {
  StatusState& s = status();
  int64_t now = rkClockNowMs();
  if (!force && now - s.lastDraw < kRedrawGapMs) return;
  s.lastDraw = now;
  std::string line;
  if (s.count > 0) line = std::to_string(s.index) + " of " + std::to_string(s.count) + "  ";
  line += s.name;
  if (!s.step.empty()) line += "  " + s.step;
  int percent = percentRead();
  if (percent >= 0) line += " " + std::to_string(percent) + "%";
  writeAll("\r" + cutToColumns(line, terminalWidth() - 1) + "\x1b[K");
  s.drawn = true;
}

void erase() {
  StatusState& s = status();
  if (!s.drawn) return;
  writeAll("\r\x1b[K");
  s.drawn = false;
}

void updatePending() {
  rkPollPending = (status().active || rkCancelRequested()) ? 1 : 0;
}

}  // namespace

namespace rk {
// The poll's status part (the cancel part lies with the signals).
void statusPoll() {
  StatusState& s = status();
  // The clock is asked once every few polls: the import polls per group.
  if (s.active && ++s.polls % kPollsPerClock == 0) draw(false);
}
}  // namespace rk

namespace rk {
bool statusRelayWanted() { return status().active; }
}  // namespace rk

RK_PLAT_API void rkConsoleSay(const char* utf8Line) {
  erase();
  writeAll(std::string(utf8Line ? utf8Line : "") + "\n");
  if (status().active) draw(true);
}

RK_PLAT_API void rkConsoleWarn(const char* utf8Text) {
  rkConsoleSay((std::string(program_invocation_short_name) + ": warning: " + (utf8Text ? utf8Text : "")).c_str());
}

RK_PLAT_API void rkErrnoText(int error, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  char local[256] = "";
  const char* text = strerror_r(error, local, sizeof local);
  std::snprintf(buffer, size, "%s", text ? text : "unknown error");
}

namespace {

std::string kindProblem(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO";
  if (S_ISSOCK(st.st_mode)) return "is a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a regular file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return {};
}

std::string errnoText(int error) {
  char text[256];
  rkErrnoText(error, text, sizeof text);
  return text;
}

void put(const std::string& text, char* buffer, size_t size) {
  if (buffer && size > 0) std::snprintf(buffer, size, "%s", text.c_str());
}

std::string folderOf(const std::string& native) {
  size_t slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

}  // namespace

RK_PLAT_API void rkFileReadProblem(const char* enginePath, char* buffer, size_t size) {
  put({}, buffer, size);
  if (!enginePath || !*enginePath) return put("no file named", buffer, size);
  std::string native = rk::nativePath(enginePath);
  if (native.empty()) return put("the name cannot be mapped to a file", buffer, size);
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) return put(errnoText(errno), buffer, size);
  std::string kind = kindProblem(st);
  if (!kind.empty()) return put(kind, buffer, size);
  int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return put(errnoText(errno), buffer, size);
  close(fd);
}

RK_PLAT_API void rkFileWriteProblem(const char* enginePath, char* buffer, size_t size) {
  put({}, buffer, size);
  if (!enginePath || !*enginePath) return put("no file named", buffer, size);
  std::string native = rk::nativePath(enginePath);
  if (native.empty()) return put("the name cannot be mapped to a file", buffer, size);
  struct stat st {};
  if (stat(native.c_str(), &st) == 0) {
    std::string kind = kindProblem(st);
    if (!kind.empty()) return put(kind, buffer, size);
    // The platform writes no file without the owner's write bit, root's run included.
    if (rk::isReadOnly(st)) return put("the file is read-only", buffer, size);
    if (access(native.c_str(), W_OK) != 0) return put(errnoText(errno), buffer, size);
  } else if (errno != ENOENT) {
    return put(errnoText(errno), buffer, size);
  }
  std::string folder = folderOf(native);
  struct stat fst {};
  if (stat(folder.c_str(), &fst) != 0) return put(folder + ": " + errnoText(errno), buffer, size);
  if (!S_ISDIR(fst.st_mode)) return put(folder + ": " + errnoText(ENOTDIR), buffer, size);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return put(folder + ": " + errnoText(errno), buffer, size);
  struct statvfs space {};
  if (statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0) put(folder + ": " + errnoText(ENOSPC), buffer, size);
}

RK_PLAT_API void rkStatusBegin(const char* utf8Name, int index, int count) {
  StatusState& s = status();
  if (!terminal()) return;
  s.active = true;
  s.name = utf8Name ? utf8Name : "";
  s.index = index;
  s.count = count;
  s.step.clear();
  s.tracked = -1;
  updatePending();
  draw(true);
}

RK_PLAT_API void rkStatusStep(const char* step) {
  rkTestPause(step);
  StatusState& s = status();
  if (!s.active) return;
  s.step = step ? step : "";
  s.tracked = -1;
  draw(true);
}

RK_PLAT_API void rkStatusTrackFile(int32_t file) {
  StatusState& s = status();
  if (s.active) s.tracked = file;
}

RK_PLAT_API void rkStatusEnd(void) {
  StatusState& s = status();
  s.active = false;
  s.tracked = -1;
  erase();
  updatePending();
}

RK_PLAT_API int rkStatusShown(void) { return terminal() ? 1 : 0; }
