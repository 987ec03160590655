// The user-defined character area of code page 932: lead bytes 0xF0 to
// 0xF9, each with the 188 trail bytes 0x40..0x7E and 0x80..0xFC in order.
#include "RkRtl32.h"

namespace {

constexpr int kFirstLead = 0xF0;
constexpr int kLeadCount = 10;
constexpr int kTrailsPerLead = 188;
constexpr int kLowTrails = 63;  // 0x40..0x7E

}  // namespace

RK_PLAT_API int GaijiGetAreaSize(HDC) { return kLeadCount * kTrailsPerLead; }

RK_PLAT_API uint16_t GaijiConvIndexToCode(HDC dc, int index) {
  if (index < 0 || index >= GaijiGetAreaSize(dc)) return 0;
  int lead = kFirstLead + index / kTrailsPerLead;
  int position = index % kTrailsPerLead;
  int trail = position < kLowTrails ? 0x40 + position : 0x80 + (position - kLowTrails);
  return static_cast<uint16_t>((lead << 8) | trail);
}
