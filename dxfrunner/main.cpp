// vantrel SOURCE DESTINATION ADJUSTMENT LOGSWITCH MODE: converts one DWG or
// DXF file through the engine; the destination file is the only result and
// the exit code is always 0.
#include "runner.h"

int main(int argc, char** argv) {
  InitInstance(argc, argv, builtInEngine());
  return 0;
}
