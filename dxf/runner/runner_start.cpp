// The runner start shared by the DXF import and export: no shell, no
// quoting, the arguments as a vector; a run past the deadline is killed.
#include "runner/runner_start.h"

#include <string>

#include "RkDXF32/import_steps.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkWin.h"

namespace rk::dxfrun {

namespace {
constexpr const char* kRunnerName = "vantrel";
}

int runRunner(const char* source, const char* target, const char* mode) {
  char folder[MAX_PATH] = {};
  if (!sysKrnlGetModulePathName(folder, sizeof folder)) return 0;
  std::string program = std::string(folder) + "/" + kRunnerName;
  const char* argv[] = {program.c_str(), source, target, "0", "0", mode, nullptr};
  RkProcess child{};
  if (!rkProcessStart(argv, &child)) return 0;
  int exitCode = 0;
  int waited = rkProcessWait(&child, dxfRunnerTimeoutMs(), &exitCode);
  if (waited == 1) return 1;
  rkProcessKill(&child);
  return -1;
}

}  // namespace rk::dxfrun
