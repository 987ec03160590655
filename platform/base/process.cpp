// Child processes: started from an argument vector with posix_spawn (no
// shell, no window), only descriptors 0-2 inherited and standard input from
// /dev/null; waited for against a real-time deadline (the virtual clock of
// the tests does not move it); killed with the processes they started.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RkPlatform.h"
#include "file_access.h"

extern char** environ;

namespace {

// The engine hands texts in code page 932; the child takes UTF-8, as the
// file system and the terminal do. Bytes that are no code page 932 pass as
// they are.
std::string argumentToNative(const char* text) {
  bool ok = true;
  std::string utf8 = rk::sjisToUtf8(text, &ok);
  return ok ? utf8 : std::string(text);
}

class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  // Standard input from /dev/null, every descriptor above 2 closed.
  bool prepare() {
    return ok_ && posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = posix_spawnattr_init(&attr_) == 0; }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&attr_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  // A process group of its own (so a kill reaches what it started), no
  // blocked signals, default handlers.
  bool prepare() {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    return ok_ && posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                       POSIX_SPAWN_SETSIGDEF) == 0 &&
           posix_spawnattr_setpgroup(&attr_, 0) == 0 && posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attr_, &all) == 0;
  }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
  bool ok_ = false;
};

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// 1 reaped, 0 still running, -1 error.
int reapNow(pid_t pid, int* exitCode) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  if (r == 0) return 0;
  if (exitCode) *exitCode = exitCodeOf(status);
  return 1;
}

int reapBlocking(pid_t pid, int* exitCode) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  if (exitCode) *exitCode = exitCodeOf(status);
  return 1;
}

// Sleeps until the child may have ended or the deadline passed: on a pidfd
// when the kernel has them, else in short steps.
void waitForChange(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return;
  rk::UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (pidfd.valid()) {
    struct pollfd p = {pidfd.get(), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count() + 1, INT32_MAX)));
    return;
  }
  std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
}

}  // namespace

RK_PLAT_API int rkProcessStart(const char* const* argv, RkProcess* out) {
  if (!out) return 0;
  out->pid = 0;
  if (!argv || !argv[0] || !*argv[0]) return 0;
  std::string program = rk::nativePath(argv[0]);
  if (program.empty()) return 0;
  std::vector<std::string> args;
  for (size_t i = 0; argv[i]; ++i) args.push_back(i == 0 ? program : argumentToNative(argv[i]));
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  SpawnActions actions;
  SpawnAttributes attributes;
  if (!actions.prepare() || !attributes.prepare()) return 0;
  pid_t pid = 0;
  // A bare name is looked for along PATH, as a shell would.
  bool search = program.find('/') == std::string::npos;
  int r = search ? posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), pointers.data(), environ)
                 : posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), pointers.data(), environ);
  if (r != 0) return 0;
  out->pid = pid;
  return 1;
}

RK_PLAT_API int rkProcessWait(RkProcess* process, int64_t timeoutMs, int* exitCode) {
  if (!process || process->pid <= 0) return -1;
  pid_t pid = process->pid;
  if (timeoutMs < 0) {
    int r = reapBlocking(pid, exitCode);
    if (r == 1) process->pid = 0;
    return r;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int r = reapNow(pid, exitCode);
    if (r != 0) {
      if (r == 1) process->pid = 0;
      return r;
    }
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    waitForChange(pid, deadline);
  }
}

RK_PLAT_API int rkProcessKill(RkProcess* process) {
  if (!process || process->pid <= 0) return 0;
  pid_t pid = process->pid;
  if (kill(-pid, SIGKILL) != 0 && kill(pid, SIGKILL) != 0 && errno != ESRCH) return 0;
  int ignored = 0;
  if (reapBlocking(pid, &ignored) < 0) return 0;
  process->pid = 0;
  return 1;
}
