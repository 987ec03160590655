// The end of the output services: the output flags (pen colours, white,
// mono print) written back to the "Out" settings, only when this process
// set the devices up and so read them first.
#include "RkDB32/colours.h"
#include "RkDB32/vgdi.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "output_state.h"

namespace out {

namespace {

constexpr const char* kOutSection = "Out";

}  // namespace

bool& devicesInitialised() {
  static bool initialised = false;
  return initialised;
}

}  // namespace out

using namespace out;

RK_API void sysOutTerminate(void) {
  if (!devicesInitialised()) return;
  sysKrnlWriteProfileInt(kOutSection, "PENNO", static_cast<int>(sysVgdiGetPenColorFlag()));
  sysKrnlWriteProfileInt(kOutSection, "White", static_cast<int>(sysVgdiGetWhiteColorFlag()));
  sysKrnlWriteProfileInt(kOutSection, "Mono", static_cast<int>(sysVgdiGetMonoPrintFlag()));
  devicesInitialised() = false;
}
