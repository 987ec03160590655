// Child processes: started from an argument vector by vfork and exec (no
// shell, no window; the child dies with its parent), only descriptors 0-2
// inherited, standard input from /dev/null and the run folder as their
// temporary folder; waited for against a real-time deadline (the virtual
// clock of the tests does not move it); killed with the processes they
// started. While a status line is on show, a child's standard error is a
// pipe whose lines this process writes out as its own messages.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "file_access.h"
#include "platform_internal.h"

extern char** environ;

namespace rk {
extern volatile pid_t g_runningChild;
bool statusRelayWanted();
}

namespace {

// The engine hands texts in code page 932; the child takes the file
// system's bytes, as the terminal does: an alias becomes the path it stands
// for, any other text UTF-8. Bytes that are no code page 932 pass as they are.
std::string argumentToNative(const char* text) {
  std::string aliased;
  if (rk::aliasToNative(text, aliased)) return aliased;
  bool ok = true;
  std::string utf8 = rk::sjisToUtf8(text, &ok);
  return ok ? utf8 : std::string(text);
}

constexpr int kDescriptorsWithoutCloseRange = 4096;  // closed one by one on kernels without close_range

// The program a name stands for: a bare name is looked for along PATH, as a
// shell would; empty when none is found.
std::string programFile(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t at = 0; at <= folders.size();) {
    size_t end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(at, end - at);
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

// The child between vfork and exec: async-signal-safe system call wrappers
// only, on frames below the parent's own, with every signal blocked until
// its handlers are the defaults; the memory is the parent's until the exec
// and nothing in it changes but errno, which the parent puts back. Default
// handlers and no blocked signals, a process group of its own (so a kill
// reaches what it starts), killed when its parent dies (and gone at once
// when the parent died before that was set), standard input from
// /dev/null, standard error the relay pipe when there is one (errorPipe not
// -1), and only descriptors 0-2 (and the report pipe) kept.
[[noreturn]] void becomeChild(const char* file, char* const* argv, char* const* envp, pid_t parent, int report,
                              int errorPipe) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s = 1; s < NSIG; ++s) sigaction(s, &action, nullptr);
  setpgid(0, 0);
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0 || dup2(input, 0) < 0) _exit(127);
  if (errorPipe >= 0 && dup2(errorPipe, 2) < 0) _exit(127);
  if (report > 3 && syscall(SYS_close_range, 3u, static_cast<unsigned>(report - 1), 0u) != 0) {
    for (int fd = 3; fd < report; ++fd) close(fd);
  }
  if (syscall(SYS_close_range, static_cast<unsigned>(report + 1), ~0u, 0u) != 0) {
    for (int fd = report + 1; fd < kDescriptorsWithoutCloseRange; ++fd) close(fd);
  }
  if (input != 0) close(input);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(file, argv, envp);
  int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// The child's environment: this process's, with the temporary folder the
// run folder once there is one, so that whatever the child writes lies in
// this run's folder and goes with it.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  std::string run = rk::runFolderIfMade();
  for (char** e = environ; e && *e; ++e)
    if (run.empty() || std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  if (!run.empty()) env.push_back("TMPDIR=" + run);
  return env;
}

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

// What a child writes on standard error while a status line is on show: read
// from its pipe and said a line at a time, so that each message starts a
// line of its own and the status line is drawn again behind it.
constexpr size_t kRelayLineMax = 4096;  // a longer run of bytes without a line feed is said as it is

struct Relay {
  int fd = -1;  // the pipe's read end; -1 once it reached its end
  std::string partial;
};

std::map<pid_t, Relay>& relays() {
  static std::map<pid_t, Relay> r;
  return r;
}

int relayFd(pid_t pid) {
  auto it = relays().find(pid);
  return it == relays().end() ? -1 : it->second.fd;
}

void sayRelayed(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rkConsoleSay(line.c_str());
}

// Says the whole lines the pipe holds now; a pipe at its end is closed.
void relayAvailable(pid_t pid) {
  auto it = relays().find(pid);
  if (it == relays().end() || it->second.fd < 0) return;
  Relay& r = it->second;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(r.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      close(r.fd);
      r.fd = -1;
    }
    if (n <= 0) return;
    r.partial.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = r.partial.find('\n')) != std::string::npos || r.partial.size() >= kRelayLineMax;) {
      size_t cut = end == std::string::npos ? kRelayLineMax : end;
      sayRelayed(r.partial.substr(0, cut));
      r.partial.erase(0, end == std::string::npos ? cut : cut + 1);
    }
  }
}

// The child is gone: what it left in the pipe is said, a last line without
// its line feed too.
void relayEnd(pid_t pid) {
  relayAvailable(pid);
  auto it = relays().find(pid);
  if (it == relays().end()) return;
  if (!it->second.partial.empty()) sayRelayed(it->second.partial);
  if (it->second.fd >= 0) close(it->second.fd);
  relays().erase(it);
}

// Sleeps until the child may have ended, written to its relay pipe or the
// deadline passed: on a pidfd when the kernel has them, else in short steps.
void waitForChange(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return;
  rk::UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (pidfd.valid()) {
    struct pollfd p[2] = {{pidfd.get(), POLLIN, 0}, {relayFd(pid), POLLIN, 0}};
    poll(p, p[1].fd < 0 ? 1 : 2, static_cast<int>(std::min<int64_t>(left.count() + 1, INT32_MAX)));
    return;
  }
  std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
}

// A reaped child is no longer the one a signal's clean-up kills.
void forget(RkProcess* process) {
  if (rk::g_runningChild == process->pid) rk::g_runningChild = 0;
  process->pid = 0;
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
  std::vector<std::string> env = childEnvironment();
  std::vector<char*> envPointers;
  for (std::string& e : env) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);
  std::string file = programFile(program);
  if (file.empty()) return 0;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return 0;
  int relay[2] = {-1, -1};
  if (rk::statusRelayWanted() && pipe2(relay, O_CLOEXEC) != 0) relay[0] = relay[1] = -1;
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);  // no handler of ours runs in the child
  pid_t parent = getpid();
  // The child borrows this process's memory until its exec (it only makes
  // system calls): no copy of a large process's page tables, and no moment
  // at which the child counts this process's memory as its own.
  int parentErrno = errno;
  pid_t pid = vfork();
  if (pid == 0) becomeChild(file.c_str(), pointers.data(), envPointers.data(), parent, report[1], relay[1]);
  if (pid > 0) errno = parentErrno;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(report[1]);
  if (relay[1] >= 0) close(relay[1]);
  rk::UniqueFd relayRead(relay[0]);
  if (pid < 0) {
    close(report[0]);
    return 0;
  }
  setpgid(pid, pid);
  int error = 0;
  ssize_t n;
  do {
    n = read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    reapBlocking(pid, nullptr);
    return 0;
  }
  if (relayRead.valid()) {
    fcntl(relayRead.get(), F_SETFL, O_NONBLOCK);
    relays()[pid].fd = relayRead.release();
  }
  rk::g_runningChild = pid;
  out->pid = pid;
  return 1;
}

RK_PLAT_API int rkProcessWait(RkProcess* process, int64_t timeoutMs, int* exitCode) {
  if (!process || process->pid <= 0) return -1;
  pid_t pid = process->pid;
  if (timeoutMs < 0 && relayFd(pid) < 0) {
    int r = reapBlocking(pid, exitCode);
    if (r == 1) forget(process);
    return r;
  }
  // A child whose messages come through this process is never waited for
  // without reading them: a full pipe would stop it.
  auto deadline = timeoutMs < 0 ? std::chrono::steady_clock::time_point::max()
                                : std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    relayAvailable(pid);
    int r = reapNow(pid, exitCode);
    if (r != 0) {
      if (r == 1) {
        relayEnd(pid);
        forget(process);
      }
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
  relayEnd(pid);
  forget(process);
  return 1;
}
