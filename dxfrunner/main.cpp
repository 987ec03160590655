// vantrel SOURCE DESTINATION ADJUSTMENT LOGSWITCH MODE: converts one DWG or
// DXF file through the engine; the destination file is the only result and
// the exit code is always 0.
#include "RkConsole.h"
#include "runner.h"

int main(int argc, char** argv) {
  // Stopped by a signal before its run folder exists: nothing to remove.
  rkCleanUpOnSignals(nullptr);
  rkTestPause("runner");
  try {
    InitInstance(argc, argv, builtInEngine());
  } catch (...) {
    // Out of memory: the conversion failed, and its destination never appeared.
  }
  return 0;
}
