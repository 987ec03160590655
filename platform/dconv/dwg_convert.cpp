// dconv's DWG road: LibreDWG (WebAssembly, run by Node.js as a program of
// its own) reads the DWG and the script dwg/dwg2dxf.mjs of the program
// folder writes the DXF work file from what it read. Here: the version and
// password check of the source's head, the search for what the road needs
// (node along PATH, the script, the LibreDWG package beside it), the wait
// for node, and the clean-up that leaves no work file after a failure or a
// signal (which also ends node).
#include "dwg_convert.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "RkConsole.h"
#include "RkDxfEngine.h"
#include "RkPlatform.h"

namespace {

constexpr size_t kHeadBytes = 128;
constexpr size_t kFolderBytes = 4096;
constexpr size_t kCauseBytes = 512;
constexpr int kExitOk = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitUsage = 2;
constexpr int kExitUnwritable = 3;
constexpr int kExitPassword = 255;
constexpr const char* kNode = "node";
constexpr const char* kScript = "/dwg/dwg2dxf.mjs";
constexpr const char* kPackage = "/dwg/node_modules/@mlightcad/libredwg-web/wasm/libredwg-web.wasm";
constexpr const char* kSetupHint = "scripts/setup installs it";

int say(const char* source, const std::string& cause, int exitCode) {
  std::fprintf(stderr, "dconv: %s: %s\n", rk::displayPath(source).c_str(), cause.c_str());
  return exitCode;
}

std::string programFolder() {
  char folder[kFolderBytes];
  return rkGetProgramFolder(folder, sizeof folder) ? std::string(folder) : std::string(".");
}

bool present(const std::string& enginePath) {
  std::string native = rk::nativePath(enginePath);
  return !native.empty() && access(native.c_str(), R_OK) == 0;
}

// What the road lacks (empty when nothing).
std::string missingPart(const std::string& folder) {
  std::string shown = rk::displayPath(folder);
  if (!present(folder + kScript)) return "the DWG converter script " + shown + kScript + " is missing";
  if (!present(folder + kPackage))
    return "the LibreDWG package (@mlightcad/libredwg-web) is missing from " + shown + "/dwg/node_modules; " +
           kSetupHint;
  return {};
}

void removeWork(const std::string& nativeWork) {
  if (!nativeWork.empty()) unlink(nativeWork.c_str());
}

// Runs node on the script; its exit code as dconv's.
int runNode(const char* source, const char* work, const std::string& script) {
  std::string nativeWork = rk::nativePath(work);
  rkCleanUpOnSignals(nullptr);
  rkCleanUpFileOnSignals(nativeWork.c_str());
  // Engine texts, which reach node as the file system's paths.
  const char* argv[] = {kNode, script.c_str(), source, work, nullptr};
  RkProcess child;
  if (!rkProcessStart(argv, &child))
    return say(source, std::string("Node.js (node) is not found along PATH; ") + kSetupHint, kExitUnreadable);
  int exitCode = -1;
  int waited = rkProcessWait(&child, -1, &exitCode);
  rkCleanUpFileOnSignals(nullptr);
  if (waited == 1 && exitCode == kExitOk) {
    if (present(work)) return kExitOk;
    return say(source, "LibreDWG's converter ended without writing the work file", kExitUnwritable);
  }
  removeWork(nativeWork);
  if (waited != 1) {
    rkProcessKill(&child);
    return say(source, "the wait for LibreDWG's converter failed", kExitUnreadable);
  }
  // 1 and 3 come with the converter's own line on standard error.
  if (exitCode == kExitUnreadable || exitCode == kExitUnwritable || exitCode == kExitUsage) return exitCode;
  if (exitCode > 128) return say(source, "LibreDWG's converter was ended by signal " + std::to_string(exitCode - 128),
                                 kExitUnreadable);
  return say(source, "LibreDWG's converter failed (exit code " + std::to_string(exitCode) + ")", kExitUnreadable);
}

}  // namespace

bool readHead(const char* source, std::string& head, std::string& cause) {
  std::string native = rk::nativePath(source ? source : "");
  std::ifstream in(native, std::ios::binary);
  if (native.empty() || !in) {
    char problem[kCauseBytes] = "";
    rkFileReadProblem(source, problem, sizeof problem);
    cause = *problem ? problem : "the file cannot be opened";
    return false;
  }
  head.resize(kHeadBytes);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return true;
}

int convertDwg(const char* source, const char* work, const rk::dxf::DwgHead& head) {
  if (!head.readable) return say(source, rk::dxf::dwgRefusal(head), kExitUnreadable);
  if (head.password) return say(source, "the drawing is protected by a password", kExitPassword);
  std::string folder = programFolder();
  std::string missing = missingPart(folder);
  if (!missing.empty()) return say(source, missing, kExitUnreadable);
  return runNode(source, work, folder + kScript);
}
