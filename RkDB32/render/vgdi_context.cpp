// The drawing context of the process, its half-degree sine and cosine
// tables (built when the library is loaded), the mapping of a rectangle onto
// a device size, the fitting of a rectangle to a device's proportions, the
// paper frame of plot and print devices and the three plain output flags.
#include <cmath>
#include <string>

#include "RkConsole.h"
#include "RkDB32/drawings.h"
#include "RkPlatform.h"
#include "RkSys32/windows.h"
#include "render/output_link.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfDegree = kPi / 360.0;

TrigTables sysVgdiBuildTrigTables() {
  TrigTables t;
  // Accumulating the step, as the tables have always been made.
  int i = 0;
  for (double a = 0.0; a < 2.0 * kPi && i < kTrigRoom; a += kHalfDegree, ++i) {
    t.sine[i] = std::sin(a);
    t.cosine[i] = std::cos(a);
  }
  return t;
}

}  // namespace

const TrigTables kTrigTables = sysVgdiBuildTrigTables();  // made at library load

int trigTableIndex(int index) { return ((index % kTrigEntries) + kTrigEntries) % kTrigEntries; }

constinit Context g_vgdiContext{};

Mapping makeMapping(const ExtBox& r, int32_t width, int32_t height, bool withOffsets) {
  Mapping m;
  m.width = width;
  m.height = height;
  m.sx = (r.maxX - r.minX) / width;
  m.sy = (r.maxY - r.minY) / height;
  m.ox = ((r.minX + r.maxX) - width * m.sx) / 2.0;
  m.oy = ((r.minY + r.maxY) - height * m.sy) / 2.0;
  if (!withOffsets) return m;
  // Offsets outside the device range would shift every point off the
  // device; they are left at 0 instead.
  double dx = roundHalfAway((r.minX - m.ox) / m.sx - 1.0);
  double dy = roundHalfAway((height - 1) - ((r.maxY - m.oy) / m.sy - 1.0));
  bool fits = dx >= kDeviceMin && dx <= kDeviceMax && dy >= kDeviceMin && dy <= kDeviceMax;
  m.dx = fits ? static_cast<int32_t>(dx) : 0;
  m.dy = fits ? static_cast<int32_t>(dy) : 0;
  return m;
}

ExtBox fitToDevice(const ExtBox& r, int32_t width, int32_t height) {
  double device = static_cast<double>(width) / height;
  double w = r.maxX - r.minX, h = r.maxY - r.minY;
  double rect = w / h;
  ExtBox out = r;
  if (rect < device) {
    double half = device * h / 2.0, centre = (r.minX + r.maxX) / 2.0;
    out.minX = centre - half;
    out.maxX = centre + half;
  } else if (rect > device) {
    double half = w / device / 2.0, centre = (r.minY + r.maxY) / 2.0;
    out.minY = centre - half;
    out.maxY = centre + half;
  }
  return out;
}

PaperFrame paperFrame() {
  PaperFrame f;
  double scale = 0.0, angle = 0.0;
  if (!outGetParam(&f.origin, &scale, &angle) || scale == 0.0) return f;
  f.valid = true;
  f.cosA = std::cos(angle);
  f.sinA = std::sin(angle);
  return f;
}

namespace {

double awayFromZero(double v) { return std::fabs(v) < kPaperTolerance ? kPaperTolerance : v; }

}  // namespace

Vector toPaper(const PaperFrame& f, const Vector& p) {
  if (!f.valid) return p;
  double x = p.x - f.origin.x, y = p.y - f.origin.y;
  return {awayFromZero(f.cosA * x - f.sinA * y), awayFromZero(f.cosA * y + f.sinA * x)};
}

Vector fromPaper(const PaperFrame& f, const Vector& p) {
  if (!f.valid) return p;
  return {f.cosA * p.x + f.sinA * p.y + f.origin.x, -f.sinA * p.x + f.cosA * p.y + f.origin.y};
}

DrawingId drawingOf(DrawWindowRecord* window) {
  return window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
}

bool windowView(DrawWindowRecord* window, ExtBox* out) {
  return window && tvsWndGetViewLogSize(window, &out->minX, &out->minY, &out->maxX, &out->maxY);
}

void warn(const char* what, const char* detail) {
  rkConsoleWarn((rk::sjisToUtf8(what ? what : "") + ": " + rk::sjisToUtf8(detail ? detail : "")).c_str());
}

}  // namespace rkvgdi

using rkvgdi::vgdi;

namespace {

uint32_t swapFlag(uint32_t rkvgdi::Context::*field, uint32_t value) {
  uint32_t previous = vgdi().*field;
  vgdi().*field = value;
  return previous;
}

}  // namespace

RK_API uint32_t sysVgdiGetMonoPrintFlag(void) { return vgdi().monoPrint; }
RK_API uint32_t sysVgdiSetMonoPrintFlag(uint32_t flag) { return swapFlag(&rkvgdi::Context::monoPrint, flag); }
RK_API uint32_t sysVgdiGetWhiteColorFlag(void) { return vgdi().whiteColor; }
RK_API uint32_t sysVgdiSetWhiteColorFlag(uint32_t flag) { return swapFlag(&rkvgdi::Context::whiteColor, flag); }
RK_API uint32_t sysVgdiGetTextSizeFlag(void) { return vgdi().textSize; }
RK_API uint32_t sysVgdiSetTextSizeFlag(uint32_t flag) { return swapFlag(&rkvgdi::Context::textSize, flag); }
