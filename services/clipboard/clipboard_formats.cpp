// The clipboard formats of the embedding protocol: registered once at
// start-up, their ids kept for the process (0 until then), and the order in
// which a copy offers its formats.
#include <cstdint>

#include "RkSrvc32/clipboard.h"
#include "RkWin.h"
#include "RkWinUser.h"
#include "clipboard.h"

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

uint16_t nativeFormat() { return formatIds().native; }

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

RK_API int sysClipbGetFormat(uint8_t index) {
  const FormatIds& ids = formatIds();
  switch (index) {
    case 0: return ids.native;
    case 1: return ids.ownerLink;
    case 2: return ids.objectLink;
    default: return 0;
  }
}

RK_API int sysClipbGetNextFormat(uint16_t format) {
  const FormatIds& ids = formatIds();
  const uint16_t order[] = {ids.native, ids.ownerLink, CF_METAFILEPICT, CF_BITMAP, ids.objectLink, 0};
  if (format == 0) return order[0];
  for (size_t i = 0; i + 1 < sizeof order / sizeof order[0]; ++i) {
    if (order[i] == format) return order[i + 1];
  }
  return 0;
}
