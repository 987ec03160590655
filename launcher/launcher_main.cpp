// The launcher's program body: the command line read into the job (one
// that names no pair refused with the usage), TMP set
// for the processes the engine starts (and TMPDIR, where the run folder
// goes, when the environment names no temporary folder at all), the
// instance checks, the run folder, the kernel library loaded by name
// around the engine's run, and the conversion's result as the exit code.
// Also the launcher's own strings.
#include <cstdint>
#include <string>

#include "RkPlatform.h"
#include "RkResources.h"
#include "RkRunFiles.h"
#include "launcher.h"

namespace launcher {

namespace {

constexpr const char* kKernelLibrary = "rksys32.dll";

HINSTANCE g_instance = nullptr;
HINSTANCE g_stringsOf = nullptr;

bool environmentHas(const char* name) { return GetEnvironmentVariableA(name, nullptr, 0) != 0; }

}  // namespace

HINSTANCE instance() { return g_instance; }

void registerStrings(HINSTANCE module) {
  if (!module || g_stringsOf == module) return;
  rk::res::addString(module, kStringCustomizeRunning, rkSjis("コマンドカスタマイズツールを実行中は、起動できません。"));
  rk::res::addString(module, kStringCaption, "T-Vorn Brisca");
  rk::res::addString(module, kStringBadCommandLine,
                     rkSjis("コマンドラインの指定が正しくありません。\nパス名が長すぎるか、使用できない文字を含んでいます。"));
  g_stringsOf = module;
}

void refuseCommandLine() {
  char text[kLauncherTextSize] = "";
  char caption[kLauncherTextSize] = "";
  LoadStringA(g_stringsOf, kStringBadCommandLine, text, sizeof text);
  LoadStringA(g_stringsOf, kStringCaption, caption, sizeof caption);
  MessageBoxA(nullptr, text, caption, MB_ICONHAND | MB_TASKMODAL);
}

}  // namespace launcher

using namespace launcher;

int LauncherMain(HINSTANCE instanceHandle, const char* commandLine) {
  try {
    g_instance = instanceHandle;
    registerStrings(instanceHandle);
    if (!fieldsFit(commandLine)) {
      refuseCommandLine();
      return 0;
    }
    Job job;
    std::string unknown;
    job.option = parseJob(commandLine ? commandLine : "", &job, &unknown);
    // A command line that names no conversion is said before anything
    // else, with the exit code of an empty one.
    std::string problem = commandLineProblem(job, unknown);
    if (!problem.empty()) {
      sayCommandLineProblem(problem);
      return kUsageResult;
    }
    if (!environmentHas("TMP") && !environmentHas("TEMP")) {
      SetEnvironmentVariableA("TMP", job.tempFolder);
      if (job.tempFolder[0] && !environmentHas("TMPDIR")) SetEnvironmentVariableA("TMPDIR", job.tempFolder);
    }
    if (ActivatePrevInstance()) {
      sayAnotherInstance();
      return 0;
    }
    if (!CheckCustomizeToolClosed()) return 0;
    char runFolder[kLauncherTextSize * 4];
    if (!rkGetRunFolder(runFolder, sizeof runFolder)) {
      sayRunFolderMissing();
      return 0;
    }
    HMODULE kernel = LoadLibraryA(kKernelLibrary);
    if (!kernel) {
      sayKernelMissing(kKernelLibrary);
      return 0;
    }
    uint16_t result = runEngine(instanceHandle, job);
    FreeLibrary(kernel);
    return result;
  } catch (...) {
    return 0;
  }
}
