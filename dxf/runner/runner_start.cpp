// The runner start shared by the DXF import and export: no shell, no
// quoting, the arguments as a vector; a run past the deadline is killed.
#include "runner/runner_start.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "RkConsole.h"
#include "RkDXF32/import_steps.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkWin.h"

namespace rk::dxfrun {

namespace {

constexpr const char* kRunnerName = "vantrel";
constexpr int64_t kRunnerSliceMs = 20;  // how soon a cancel reaches the runner
constexpr int64_t kRunnerGraceMs = 2000;  // for the runner to remove its own files

int waitRunner(RkProcess* child) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(dxfRunnerTimeoutMs());
  for (;;) {
    int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int64_t slice = left < kRunnerSliceMs ? (left > 0 ? left : 0) : kRunnerSliceMs;
    int exitCode = 0;
    int waited = rkProcessWait(child, slice, &exitCode);
    if (waited == 1) return 1;
    if (waited < 0 || left <= kRunnerSliceMs) break;
    if (rkPollPending && !rkPoll()) {
      rkProcessStop(child, kRunnerGraceMs);
      return kRunnerCancelled;
    }
  }
  rkProcessKill(child);
  return -1;
}

}  // namespace

int runRunner(const char* source, const char* target, const char* mode) {
  char folder[MAX_PATH] = {};
  if (!sysKrnlGetModulePathName(folder, sizeof folder)) return 0;
  std::string program = std::string(folder) + "/" + kRunnerName;
  const char* argv[] = {program.c_str(), source, target, "0", "0", mode, nullptr};
  if (rkCancelRequested()) return kRunnerCancelled;
  RkProcess child{};
  if (!rkProcessStart(argv, &child)) return 0;
  return waitRunner(&child);
}

}  // namespace rk::dxfrun
