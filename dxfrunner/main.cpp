// vantrel SOURCE DESTINATION ADJUSTMENT LOGSWITCH MODE: converts one DWG or
// DXF file through the engine; the destination file is the only result and
// the exit code is always 0. The arguments arrive as the file system's
// bytes and become engine texts here, once.
#include <string>
#include <vector>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "runner.h"

int main(int argc, char** argv) {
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
