// The user's cancel of an unattended run: SIGINT, SIGTERM and SIGHUP set
// a flag that the long jobs' poll reports (a second signal ends the
// process at once, its run folder removed); a child program's own clean-up
// on those signals; the stop of a child that is given a moment to clean
// up; the tests' pauses.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "platform_internal.h"

extern "C" {
__attribute__((visibility("default"))) volatile int rkPollPending = 0;
}

namespace rk {
void statusPoll();
// The running child of rkProcessStart (0 none), for a clean-up on a signal.
volatile pid_t g_runningChild = 0;
}  // namespace rk

namespace {

constexpr int kCancelSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kFolderMax = 4096;
constexpr std::chrono::milliseconds kPauseSlice{10};

volatile sig_atomic_t g_cancelSignal = 0;
char g_cleanFolder[kFolderMax] = "";
char g_cleanFile[kFolderMax] = "";

// Sets a path the handler reads, with the handled signals held back.
void setCleanPath(char* target, const std::string& path) {
  sigset_t set, old;
  sigemptyset(&set);
  for (int s : kCancelSignals) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, &old);
  target[0] = 0;
  if (path.size() < kFolderMax) std::memcpy(target, path.c_str(), path.size() + 1);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Async-signal-safe: what this process leaves when a signal ends it goes
// first (its run folder, the named files still in the making).
void removeRunFiles() {
  if (rk::g_runFolderOwner != getpid()) return;
  for (const char* file : rk::g_outsideFiles)
    if (file[0]) unlink(file);
  for (const char* folder : rk::g_runFolders)
    if (folder[0]) rk::removeTree(folder);
}

void endBySignal(int signal) {
  removeRunFiles();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void onCancelSignal(int signal) {
  if (g_cancelSignal != 0) endBySignal(signal);
  g_cancelSignal = signal;
  rkPollPending = 1;
}

void onCleanUpSignal(int signal) {
  pid_t child = rk::g_runningChild;
  if (child > 0) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
  }
  if (g_cleanFile[0]) unlink(g_cleanFile);
  if (g_cleanFolder[0]) rk::removeTree(g_cleanFolder);
  endBySignal(signal);
}

void install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kCancelSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int s : kCancelSignals) sigaction(s, &action, nullptr);
}

}  // namespace

RK_PLAT_API int rkPoll(void) {
  rk::statusPoll();
  return g_cancelSignal != 0 ? 0 : 1;
}

RK_PLAT_API void rkCancelOnSignals(void) { install(onCancelSignal); }

RK_PLAT_API int rkCancelRequested(void) { return g_cancelSignal; }

RK_PLAT_API void rkCleanUpOnSignals(const char* engineFolder) {
  setCleanPath(g_cleanFolder, engineFolder ? rk::nativePath(engineFolder) : std::string());
  install(onCleanUpSignal);
}

RK_PLAT_API void rkCleanUpFileOnSignals(const char* nativePath) {
  setCleanPath(g_cleanFile, nativePath ? nativePath : "");
}

RK_PLAT_API int rkProcessStop(RkProcess* process, int64_t graceMs) {
  if (!process || process->pid <= 0) return 0;
  pid_t pid = process->pid;
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  int exitCode = 0;
  if (rkProcessWait(process, graceMs, &exitCode) == 1) return 1;
  return rkProcessKill(process);
}

RK_PLAT_API void rkTestPause(const char* point) {
  const char* setting = std::getenv("RK_TEST_PAUSE");
  if (!point || !setting) return;
  const char* colon = std::strchr(setting, ':');
  if (!colon || static_cast<size_t>(colon - setting) != std::strlen(point) ||
      std::strncmp(setting, point, std::strlen(point)) != 0)
    return;
  rkConsoleSay((std::string("paused at ") + point).c_str());  // the test waits for this line
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(colon + 1));
  while (std::chrono::steady_clock::now() < until && g_cancelSignal == 0) std::this_thread::sleep_for(kPauseSlice);
}
