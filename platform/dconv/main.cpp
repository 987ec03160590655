// dconv: rewrites a source the engine reads only converted as an AC1015 DXF,
// the way the runner vantrel asks it to: "dconv SOURCE WORK". A DXF of a
// newer version is down-converted by the engine; a DWG goes to LibreDWG.
// Exit code 0 when WORK was written (completely), 1 when the source cannot
// be read, 2 for a wrong command line, 3 when WORK cannot be written, 255
// for a DWG protected by a password. No failure leaves WORK behind.
#include <cstdio>
#include <string>

#include "RkDxfEngine.h"
#include "RkPlatform.h"
#include "dwg_convert.h"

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
  std::string head, error;
  // The arguments are the file system's bytes; the engine takes its own texts.
  std::string source = rk::enginePath(argv[1]), work = rk::enginePath(argv[2]);
  if (!readHead(source.c_str(), head, error)) {
    std::fprintf(stderr, "dconv: %s: %s\n", argv[1], error.c_str());
    return kExitUnreadable;
  }
  rk::dxf::DwgHead dwg = rk::dxf::dwgHeadOf(head);
  if (dwg.isDwg) return convertDwg(source.c_str(), work.c_str(), dwg);
  int32_t r = rk::dxf::downConvertFile(source.c_str(), work.c_str(), error);
  if (r == kDxfEngineOk) return kExitOk;
  std::fprintf(stderr, "dconv: %s: %s\n", argv[1], error.c_str());
  return r == kDxfEngineCannotWrite ? kExitUnwritable : kExitUnreadable;
}
