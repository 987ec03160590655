// Logical points and lengths to device pixels and back for the open call:
// the kernel's view conversion on view windows, the output services' plot
// conversion on plot and print devices (lengths there are millimetres on
// paper), the own mapping of memory bitmaps and metafiles.
#include <cmath>
#include <limits>

#include "RkSys32/windows.h"
#include "render/output_link.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMaxScreenLength = 65536.0;

bool pixelsPerInchAxis(int axis) { return axis == LOGPIXELSX || axis == LOGPIXELSY; }

}  // namespace

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysVgdiConvCoord(const Vector* logical, POINT* device) {
  if (!logical || !device) return 0;
  Context& c = vgdi();
  switch (c.kind) {
    case kVgdiView: return c.window && tvsWndConvLogToDev(c.window, logical, device) ? 1 : 0;
    case kVgdiPlot:
    case kVgdiPrint: return outConvCoord(logical, device);
    default: return ownConvert(c.map, *logical, device);
  }
}

RK_API double sysVgdiConvLogLength(int deviceLength, int axis) {
  Context& c = vgdi();
  double d = std::fabs(static_cast<double>(deviceLength));
  if (!isOutputKind(c.kind)) return d * c.map.sx;
  if (!pixelsPerInchAxis(axis)) return -1.0;
  int perInch = GetDeviceCaps(c.dc, axis);
  return perInch > 0 ? d * kMmPerInch / perInch : -1.0;
}

RK_API int32_t sysVgdiConvDevLength(double length, int axis) {
  Context& c = vgdi();
  double v;
  if (!isOutputKind(c.kind)) {
    if (c.map.sx == 0.0) return -1;
    v = std::fabs(length) / c.map.sx;
    if (!(v <= kMaxScreenLength)) return -1;
  } else {
    if (!pixelsPerInchAxis(axis)) return -1;
    v = GetDeviceCaps(c.dc, axis) * std::fabs(length) * (1.0 / kMmPerInch);
    if (!(v <= std::numeric_limits<int32_t>::max() - 1)) return -1;
  }
  return static_cast<int32_t>(v + 0.5);
}
