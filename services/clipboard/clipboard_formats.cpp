// The clipboard formats of the embedding protocol: registered once at
// start-up, their ids kept for the process (0 until then).
#include <cstdint>

#include "RkSrvc32/clipboard.h"
#include "RkWin.h"

namespace clipb {

namespace {

struct FormatIds {
  uint16_t native = 0;
  uint16_t ownerLink = 0;
  uint16_t objectLink = 0;
};

FormatIds& formatIds() {
  static FormatIds ids;
  return ids;
}

uint16_t registered(const char* name) { return static_cast<uint16_t>(RegisterClipboardFormatA(name)); }

}  // namespace

}  // namespace clipb

using namespace clipb;

RK_API int sysClipbInit(void) {
  FormatIds& ids = formatIds();
  ids.objectLink = registered("ObjectLink");
  ids.ownerLink = registered("OwnerLink");
  ids.native = registered("Native");
  return 1;
}

RK_API int sysClipbTerm(void) { return 1; }
