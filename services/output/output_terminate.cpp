// The end of the output services: the printer handles closed, the output
// flags (pen colours, white, mono print) written back to the "Out"
// settings only when this process set the devices up and so read them
// first, and the settings blocks freed.
#include "RkDB32/colours.h"
#include "RkDB32/vgdi.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "output_state.h"

using namespace out;

RK_API void sysOutTerminate(void) {
  OutputState& s = state();
  // A process that never read the flags must not overwrite the user's
  // stored ones with the device's defaults.
  if (s.initialised) {
    sysKrnlWriteProfileInt("Out", "PENNO", static_cast<int>(sysVgdiGetPenColorFlag()));
    sysKrnlWriteProfileInt("Out", "White", static_cast<int>(sysVgdiGetWhiteColorFlag()));
    sysKrnlWriteProfileInt("Out", "Mono", static_cast<int>(sysVgdiGetMonoPrintFlag()));
  }
  for (OutDeviceRecord& r : s.devices) {
    freeRecord(&r);
    r = OutDeviceRecord{};
  }
  s.initialised = false;
}
