// The stroke ends of terminal marks (see term_angles.h).
#include "render/term_angles.h"

#include <cmath>

#include "RkEnti32/vector.h"
#include "RkLimits.h"

namespace {

constexpr uint8_t kMarkArrow = 1;
constexpr uint8_t kMarkSlash = 2;
constexpr double kArrowWing = 0.17453292519943295;  // 10 degrees
constexpr double kSlashWing = 0.7853981633974483;   // 45 degrees
constexpr double kAuxiliaryReach = 100.0;           // the auxiliary point along (1, 0)

}  // namespace

void dbCalcTermAngles(Vector out[2], const Vector segment[2], double length, uint8_t kind) {
  const Vector& tip = segment[0];
  Vector aux{tip.x + kAuxiliaryReach, tip.y};
  // The auxiliary point lies due right of the tip, so the angle at the tip is the segment's
  // direction measured from the x axis.
  double a = tvsVclcAngle3P(&tip, &aux, &segment[1]);
  if (a == kRkTwoPi) a = 0.0;
  double wings[2] = {a, a};
  if (kind == kMarkArrow) {
    wings[0] = a + kArrowWing;
    wings[1] = a - kArrowWing;
  } else if (kind == kMarkSlash) {
    wings[0] = a + kSlashWing;
    // Half a turn separates the two ends, so they form one stroke through the tip: direction 0 and
    // length 2 give about (1.41, 1.41) and (-1.41, -1.41) from it.
    wings[1] = a + kSlashWing + kRkPi;
  }
  for (int i = 0; i < 2; ++i) out[i] = {tip.x + length * std::cos(wings[i]), tip.y + length * std::sin(wings[i])};
}
