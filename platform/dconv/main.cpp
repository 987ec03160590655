// dconv: rewrites a DXF of a newer version as an AC1015 DXF, the way the
// runner vantrel asks it to: "dconv SOURCE WORK". Exit code 0 when WORK was
// written (completely: it appears only when finished), 1 when the source
// cannot be read, 2 for a wrong command line, 3 when WORK cannot be written.
// (255 would mean a password-protected source; DWG is not read here.)
#include <cstdio>
#include <string>

#include "RkDxfEngine.h"
#include "RkPlatform.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitUsage = 2;
constexpr int kExitUnwritable = 3;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dconv SOURCE WORK\n");
    return kExitUsage;
  }
  std::string error;
  // The arguments are the file system's bytes; the engine takes its own texts.
  std::string source = rk::enginePath(argv[1]), work = rk::enginePath(argv[2]);
  int32_t r = rk::dxf::downConvertFile(source.c_str(), work.c_str(), error);
  if (r == kDxfEngineOk) return kExitOk;
  std::fprintf(stderr, "dconv: %s: %s\n", argv[1], error.c_str());
  return r == kDxfEngineCannotWrite ? kExitUnwritable : kExitUnreadable;
}
