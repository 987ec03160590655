// The plot parameters and the conversions onto the plot paper: a drawing
// point turned about the origin, scaled to paper millimetres and rounded
// to a pixel, with the clamping each caller needs; lengths; and the frame,
// physical page, offset and paper sizes of the plot device.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "RkMsgId.h"
#include "RkSrvc32/output.h"
#include "output_state.h"

namespace out {

namespace {

constexpr double kFrameTolerance = 1e-6;

const OutDeviceRecord& plotRecord() { return *recordOf(kPlot); }

// A pixel coordinate cut toward zero, held within the 32 bits a device
// coordinate has: a point far off the page (or none at all, NaN) must not
// wrap round onto it.
long pixel(double v) {
  double t = std::trunc(v);
  if (std::isnan(t)) return 0;
  return static_cast<long>(std::clamp(t, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Steps 1 to 3 of every conversion: the pixel, rounded half up and cut
// toward zero.
void convert(const Vector& p, long* px, long* py) {
  const PlotParameters& m = state().plot;
  double dx = p.x - m.originX, dy = p.y - m.originY;
  double c = std::cos(m.angle), s = std::sin(m.angle);
  double u = (dx * c - dy * s) * m.scale;
  double v = (dy * c + dx * s) * m.scale;
  *px = pixel(m.pixelsPerMmX * u + 0.5);
  *py = pixel(m.flipHeight - m.pixelsPerMmY * v + 0.5);
}

bool physicalKnown() { return plotRecord().physPageWidth != 0 && plotRecord().physPageHeight != 0; }

}  // namespace

bool plotSetUp() { return plotRecord().enabled == 1; }

void sysOutResetPlotParam() {
  const OutDeviceRecord& r = plotRecord();
  PlotParameters& m = state().plot;
  m.pixelsPerMmX = r.paperWidthMm > 0 ? r.deviceWidth / r.paperWidthMm : 0.0;
  m.pixelsPerMmY = r.paperHeightMm > 0 ? r.deviceHeight / r.paperHeightMm : 0.0;
  m.originX = m.originY = 0.0;
  m.scale = 1.0;
  m.angle = 0.0;
  m.flipHeight = r.deviceHeight;
}

}  // namespace out

using namespace out;

RK_API int tvsOutPlotSetParam(const Vector* origin, double scale, double angle) {
  // A scale of 0 or less would make every frame query divide by it.
  if (!plotSetUp() || !origin || !(scale > 0.0)) return 0;
  sysOutResetPlotParam();
  PlotParameters& m = state().plot;
  m.originX = origin->x;
  m.originY = origin->y;
  m.scale = scale;
  m.angle = angle;
  return 1;
}

RK_API int tvsOutPlotGetParam(Vector* origin, double* scale, double* angle) {
  if (!plotSetUp() || !origin || !scale || !angle) return 0;
  const PlotParameters& m = state().plot;
  *origin = {m.originX, m.originY};
  *scale = m.scale;
  *angle = m.angle;
  return 1;
}

RK_API int tvsOutPlotConvCoord(const Vector* point, POINT* device) {
  if (!plotSetUp() || !point || !device) return 0;
  const OutDeviceRecord& r = plotRecord();
  long x = 0, y = 0;
  convert(*point, &x, &y);
  if (x >= r.deviceWidth) x = static_cast<long>(std::trunc(r.deviceWidth)) - 1;
  if (y >= r.deviceHeight) y = static_cast<long>(std::trunc(r.deviceHeight)) - 1;
  if (x <= 0) x = 0;
  if (y <= 0) y = 0;
  *device = {static_cast<LONG>(x), static_cast<LONG>(y)};
  return 1;
}

RK_API int tvsOutPlotTtfConvCoord(const Vector* point, POINT* device) {
  if (!plotSetUp() || !point || !device) return 0;
  const OutDeviceRecord& r = plotRecord();
  long x = 0, y = 0;
  convert(*point, &x, &y);
  if (x >= r.deviceWidth) x = static_cast<long>(std::trunc(r.deviceWidth));
  if (y >= r.deviceHeight) y = static_cast<long>(std::trunc(r.deviceHeight));
  *device = {static_cast<LONG>(x), static_cast<LONG>(y)};
  return 1;
}

RK_API int tvsOutPlotWobjConvCoord(const Vector* point, POINT* device) {
  if (!plotSetUp() || !point || !device) return 0;
  long x = 0, y = 0;
  convert(*point, &x, &y);
  *device = {static_cast<LONG>(x), static_cast<LONG>(y)};
  return 1;
}

RK_API int tvsOutPlotConvCoordNoAdjust(const Vector* point, POINT* device) {
  if (!plotSetUp()) {
    warn(kMsgOutputSetupInvalid);
    return 0;
  }
  return tvsOutPlotWobjConvCoord(point, device);
}

RK_API int32_t tvsOutPlotConvDevLength(const void*, double length, uint8_t horizontal) {
  if (!plotSetUp()) return -1;
  const PlotParameters& m = state().plot;
  double w = m.scale * length;
  return static_cast<int32_t>(pixel((horizontal ? m.pixelsPerMmX : m.pixelsPerMmY) * w + 0.5));
}

RK_API int tvsOutPlotGetFrame(double out[4]) {
  if (!plotSetUp() || !out) return 0;
  const OutDeviceRecord& r = plotRecord();
  const PlotParameters& m = state().plot;
  out[0] = m.originX;
  out[1] = m.originY;
  out[2] = m.originX + r.paperWidthMm / m.scale;
  out[3] = m.originY + r.paperHeightMm / m.scale;
  return 1;
}

RK_API int tvsOutPlotGetDeviceOffset(double out[2]) {
  if (!plotSetUp() || !out || !physicalKnown()) return 0;
  const OutDeviceRecord& r = plotRecord();
  out[0] = r.physOffsetX * r.paperWidthMm / r.deviceWidth;
  out[1] = r.physOffsetY * r.paperHeightMm / r.deviceHeight;
  return 1;
}

RK_API int tvsOutPlotGetPhysPaperSize(double out[2]) {
  if (!plotSetUp() || !out || !physicalKnown()) return 0;
  const OutDeviceRecord& r = plotRecord();
  out[0] = r.physPageWidth * r.paperWidthMm / r.deviceWidth;
  out[1] = r.physPageHeight * r.paperHeightMm / r.deviceHeight;
  return 1;
}

RK_API int tvsOutPlotGetPhysFrame(double out[4]) {
  double frame[4], offset[2];
  if (!out || !tvsOutPlotGetFrame(frame) || !tvsOutPlotGetDeviceOffset(offset)) return 0;
  const OutDeviceRecord& r = plotRecord();
  double scale = state().plot.scale;
  // The offset is paper millimetres: in drawing units it is divided by the scale.
  out[0] = frame[0] - offset[0] / scale;
  out[1] = frame[1] - offset[1] / scale;
  out[2] = out[0] + r.physPageWidth * r.paperWidthMm / r.deviceWidth / scale;
  out[3] = out[1] + r.physPageHeight * r.paperHeightMm / r.deviceHeight / scale;
  return 1;
}

RK_API int tvsOutPlotGetPaperSize(double out[2]) {
  if (!plotSetUp() || !out) return 0;
  out[0] = plotRecord().paperWidthMm;
  out[1] = plotRecord().paperHeightMm;
  return 1;
}

RK_API int tvsOutPlotGetDevSize(int32_t out[2]) {
  if (!plotSetUp() || !out) return 0;
  out[0] = static_cast<int32_t>(std::trunc(plotRecord().deviceWidth));
  out[1] = static_cast<int32_t>(std::trunc(plotRecord().deviceHeight));
  return 1;
}

RK_API int tvsOutPlotGetRatio(double* out) {
  if (!plotSetUp() || !out || plotRecord().deviceHeight <= 0) return 0;
  *out = plotRecord().paperHeightMm / plotRecord().deviceHeight;
  return 1;
}

RK_API int sysOutCheckFrameSize(double width, double height, double scale) {
  if (scale == 0.0 || !plotSetUp()) return 0;
  const OutDeviceRecord& r = plotRecord();
  return std::fabs(width - r.paperWidthMm / scale) <= kFrameTolerance &&
                 std::fabs(height - r.paperHeightMm / scale) <= kFrameTolerance
             ? 1
             : 0;
}
