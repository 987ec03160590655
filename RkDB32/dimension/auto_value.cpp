// The value a dimension measures from its points, by value kind: distances
// of two of its points (some doubled or scaled), the angle at point 1, or
// the arc length about point 1.
#include <cmath>

#include "RkDB32/value_text.h"
#include "RkEnti32/vector.h"
#include "RkLimits.h"

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr uint8_t kLastValueKind = 16;

// Points are numbered from 1.
double distance(const Vector* points, int a, int b) {
  double d = 0.0;
  tvsVclcDist(&points[a - 1], &points[b - 1], &d);
  return d;
}

double angleAtFirst(const Vector* points) { return tvsVclcAngle3P(&points[0], &points[1], &points[2]); }

double measure(uint8_t kind, const Vector* p) {
  switch (kind) {
    case 0: case 1: case 2: case 6: case 7: return distance(p, 3, 4);
    case 3: case 4: return distance(p, 4, 12);
    case 5: return 2.0 * distance(p, 3, 4);
    case 8: case 9: return angleAtFirst(p) * kRadiansToDegrees;
    case 10: case 11: case 12: return distance(p, 1, 2);
    case 13: case 16: return 2.0 * distance(p, 1, 2);
    case 14: return std::cos(kRkPi / 4) * distance(p, 1, 2);
    default: return angleAtFirst(p) * distance(p, 1, 2);  // 15: the arc length
  }
}

}  // namespace

RK_API uint8_t sysCalcDimnKindMeaning(uint8_t valueKind) {
  switch (valueKind) {
    case 19: case 23: return 10;
    case 22: return 16;
    default: return valueKind;
  }
}

RK_API int sysCalcDimnAutoValue(uint8_t valueKind, const Vector* points, double* value) {
  valueKind = sysCalcDimnKindMeaning(valueKind);
  if (!points || !value || valueKind > kLastValueKind) return 0;
  *value = measure(valueKind, points);
  return 1;
}
