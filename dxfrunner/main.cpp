// vantrel SOURCE DESTINATION ADJUSTMENT LOGSWITCH MODE: converts one DWG or
// DXF file through the engine; the destination file is the only result and
// the exit code is always 0. The arguments arrive as the file system's
// bytes and become engine texts here, once. Any other number of arguments
// converts nothing and prints the usage.
#include <string>
#include <vector>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "runner.h"

namespace {

constexpr int kArguments = 6;  // the program and five arguments

void sayUsage() {
  for (const char* line : {
           "usage: vantrel SOURCE DESTINATION ADJUSTMENT LOGSWITCH MODE",
           "Rewrites a DWG or DXF source as the DXF file DESTINATION through the DXF engine; Rakfel's DXF",
           "import and export start it. ADJUSTMENT above 0 adjusts text lengths, LOGSWITCH 1 keeps the",
           "engine's logs, MODE chooses the engine's settings (1 import, 101 import with paper space, -1",
           "export). The destination is the only result: the exit code is always 0.",
       })
    rkConsoleSay(line);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != kArguments) {
    sayUsage();
    return 0;
  }
  // Stopped by a signal: its run folder goes and the process ends.
  rkCleanUpOnSignals(nullptr);
  rkTestPause("runner");
  try {
    std::vector<std::string> texts;
    for (int i = 0; i < argc; ++i) texts.push_back(rk::enginePath(argv[i]));
    std::vector<const char*> engine;
    for (const std::string& t : texts) engine.push_back(t.c_str());
    InitInstance(argc, engine.data(), builtInEngine());
  } catch (...) {
    // Out of memory: the conversion failed, and its destination never appeared.
  }
  return 0;
}
