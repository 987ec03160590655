// Helpers shared by the region engine's files: tolerances, the frame turn,
// curve runs of outline elements and the point test on an outline, which
// the in/out split calls for the middle point of each piece.
#pragma once

#include <cmath>
#include <cstdint>

#include "RkEnti32/region.h"
#include "RkKinds.h"
#include "RkLimits.h"

namespace rkregion {

constexpr double kSnapTol = 1e-6;       // coordinates this close to an axis become 0
constexpr double kJoinStep = 0.0001;    // a record joins the scan this far below its top
constexpr double kRetireTol = 1e-6;     // a record retires once its bottom is this far above
constexpr double kFlatTol = 1e-6;       // a line this flat never crosses; tangency of a circle
constexpr double kOnTol = 1e-6;         // general on-figure tolerance of the split
constexpr double kOnLineTight = 1e-10;  // a piece lies on an outline line
constexpr double kEllipseDupTol = 0.001;  // duplicate points along an ellipse

inline bool isFinite(double v) { return std::isfinite(v); }
inline bool isFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The turned frame of a scan: p - origin turned by -angle.
struct Frame {
  Vector origin;
  double sinA;
  double cosA;
  Vector turn(const Vector& p) const {
    Vector d{p.x - origin.x, p.y - origin.y};
    return Vector{d.x * cosA + d.y * sinA, d.y * cosA - d.x * sinA};
  }
};

// The run of an arc or elliptic arc, counter-clockwise.
struct Run {
  Vector start;
  Vector end;
};
inline Run runOf(const Vector& start, const Vector& end, double direction) {
  return direction == 1.0 ? Run{start, end} : Run{end, start};
}

// 0 outside, 1 inside, 2 on the outline, along the scan line through p at
// the given angle; 0 as well when work memory cannot be had.
int popinPointInOutline(const Vector& p, uint16_t n, const SubEnt* outline, double scanAngle);

// The span test: p lies between the rightmost and the leftmost crossing of
// its horizontal with the outline (edges included; a notch between two
// spans of one horizontal passes too).
bool pointInSpan(const Vector& p, uint16_t n, const SubEnt* outline);

}  // namespace rkregion
