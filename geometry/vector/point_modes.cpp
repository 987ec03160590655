// The point a command receives for the point the user indicated: the mode
// is dispatched here (the ribbon's mode for 0); modes without a search are
// answered at once, the others go to the element modes. The aperture box
// is built only for the modes that check against it, so that an offset or
// polar value typed as the "picked" point is never judged as a position.
#include <cmath>

#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkSys32/ribbon.h"
#include "RkSys32/windows.h"
#include "vector/point_modes.h"
#include "vector/vector_ops.h"

namespace rksnap {

namespace {

constexpr uint16_t kModeGrid = 2;
constexpr uint16_t kModeOffset = 9;
constexpr uint16_t kModePicked = 10;
constexpr uint16_t kModePolar = 11;
constexpr uint16_t kModeLastPoint = 12;
constexpr double kDegree = 0.017453292519943295;

bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The modes that search entities and may check the result against the box.
bool searchesEntities(uint16_t mode) {
  return (mode >= 3 && mode <= 8) || (mode >= 13 && mode <= kRkPointModeLast);
}

int offsetPoint(const Vector& base, const Vector& picked, Vector* result) {
  return tvsVclcDXDY(&base, &picked, result);
}

int polarPoint(const Vector& base, const Vector& picked, Vector* result) {
  double a = picked.y * kDegree;
  *result = {base.x + picked.x * std::cos(a), base.y + picked.x * std::sin(a)};
  return 1;
}

}  // namespace

bool buildApertureBox(PointQuery& q) {
  EnvCursorType cursor{};
  if (!tvsDbGetEnvCursorType(q.drawing, &cursor)) return false;
  if (cursor.type == 0) return true;
  POINT pixel{};
  if (!tvsWndConvLogToDev(q.window, &q.picked, &pixel)) return false;
  int32_t s = cursor.type;
  POINT low{pixel.x - s, pixel.y - s}, high{pixel.x + s, pixel.y + s};
  Vector a, b;
  if (!tvsWndConvDevToLog(q.window, low, &a) || !tvsWndConvDevToLog(q.window, high, &b)) return false;
  q.box.min = {std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
  q.box.max = {std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
  q.box.applies = true;
  return true;
}

bool insideBox(const PointQuery& q, const Vector& p) {
  return !q.box.applies || sysVclcCheckAreaPnt(&p, &q.box.min, &q.box.max);
}

}  // namespace rksnap

using namespace rksnap;

RK_API int tvsVclcPointMode(uint16_t mode, DrawWindowRecord* window, const Vector* picked, Vector* result,
                            const Vector* base) {
  if (!picked || !result || !base) return 0;
  if (mode == kRkPointModeRibbon) mode = static_cast<uint16_t>(sysKrnlGetRibbonPointMode());
  *result = *picked;
  PointQuery q{window, window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : DrawingId{0}, *picked, {}};
  if (q.drawing == 0) return 0;
  if (!finite(*picked)) return 0;
  switch (mode) {
    case kModeGrid: *result = GridSnapPoint(q.drawing, *picked); return 1;
    case kModeOffset: return offsetPoint(*base, *picked, result);
    case kModePicked: return 1;
    case kModePolar: return polarPoint(*base, *picked, result);
    case kModeLastPoint: return sysDbGetLastPoint(q.drawing, result) ? 1 : 0;
    default: break;
  }
  if (!searchesEntities(mode)) return 1;  // free point, and every number outside the modes
  if (!buildApertureBox(q)) return 0;
  return elementMode(mode, q, result);
}
