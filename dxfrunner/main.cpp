// vantrel SOURCE DESTINATION ADJUSTMENT LOGSWITCH MODE: converts one DWG or
// DXF file through the engine; the destination file is the only result and
// the exit code is always 0.
#include "runner.h"

int main(int argc, char** argv) {
  try {
    InitInstance(argc, argv, builtInEngine());
  } catch (...) {
    // Out of memory: the conversion failed, and its destination never appeared.
  }
  return 0;
}
