// The papers our driver offers, and what a printer answers about them
// (DeviceCapabilitiesA): the codes, the names in 64-byte entries and the
// sizes in tenths of a millimetre, in one order.
#include <cstring>

#include "print_internal.h"

namespace rk::print {

namespace {

constexpr size_t kPaperNameBytes = 64;

}  // namespace

// Built on the first call and never changed, so the pointers paperByCode hands out stay good. The
// order here is the order of every DeviceCapabilitiesA answer.
const std::vector<Paper>& paperList() {
  static const std::vector<Paper> papers = {
      {DMPAPER_A3, "A3", 2970, 4200},     {DMPAPER_A4, "A4", 2100, 2970},       {DMPAPER_A5, "A5", 1480, 2100},
      {DMPAPER_B4, "B4", 2570, 3640},     {DMPAPER_B5, "B5", 1820, 2570},       {DMPAPER_LETTER, "Letter", 2159, 2794},
      {DMPAPER_LEGAL, "Legal", 2159, 3556},
  };
  return papers;
}

// Null for a code outside the list, DMPAPER_USER included; settingsFromDevMode then keeps the size
// the block itself names.
const Paper* paperByCode(short code) {
  for (const Paper& p : paperList())
    if (p.code == code) return &p;
  return nullptr;
}

}  // namespace rk::print

using namespace rk::print;

RK_PLAT_API int DeviceCapabilitiesA(const char* device, const char* port, WORD capability, char* output,
                                    const DEVMODEA*) {
  (void)port;
  if (!findPrinter(device)) return -1;
  const std::vector<Paper>& papers = paperList();
  int count = static_cast<int>(papers.size());
  // A call without a buffer tells the caller how much to allocate: seven papers need 14 bytes of
  // codes or 448 bytes of names. The buffer's size is never passed in, so the caller must provide
  // for the full count.
  if (!output) return capability == DC_PAPERS || capability == DC_PAPERNAMES || capability == DC_PAPERSIZE ? count : -1;
  for (int i = 0; i < count; ++i) {
    const Paper& p = papers[static_cast<size_t>(i)];
    switch (capability) {
      case DC_PAPERS: {
        WORD code = static_cast<WORD>(p.code);
        std::memcpy(output + i * sizeof(WORD), &code, sizeof code);
        break;
      }
      case DC_PAPERNAMES: {
        // Entries sit at fixed steps, so the third name starts at byte 128. The zero fill and the
        // copy limit of 63 bytes keep each entry terminated.
        char* entry = output + static_cast<size_t>(i) * kPaperNameBytes;
        std::memset(entry, 0, kPaperNameBytes);
        std::strncpy(entry, p.name, kPaperNameBytes - 1);
        break;
      }
      case DC_PAPERSIZE: {
        POINT size{p.widthTenths, p.lengthTenths};
        std::memcpy(output + i * sizeof(POINT), &size, sizeof size);
        break;
      }
      // Reached on the first paper, so an unknown capability writes nothing.
      default: return -1;
    }
  }
  return count;
}
