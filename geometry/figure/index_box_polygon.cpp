// The index-angle snap, rectangles and regular polygons: pure constructions
// over caller-owned points.
#include <cmath>

#include "RkEnti32/construct.h"
#include "figure/figure_ops.h"

namespace {

using rkgeo::add;

// Snap adjustments needed at most to undo rounding of the closed form.
constexpr int kSnapAdjust = 4;

// A NaN fails both comparisons, so it is refused along with angles beyond one full turn either
// way.
bool angleInRange(double angle) { return angle >= -kRkTwoPi && angle <= kRkTwoPi; }

// The index angle theta snaps to: the nearest first + k step (a half step
// goes up); directions past the last index angle before a full turn snap
// back to first.
double snappedAngle(double theta, double first, double step) {
  double half = step / 2, limit = first + kRkTwoPi;
  // j is the smallest count of half steps that puts first + j * half above theta, and at least 1,
  // so a theta below first snaps to first. With first 0 and a step of 90 degrees, 44 gives j = 1
  // and snaps to 0, while 45 gives j = 2 and 130 gives j = 3, which both snap to 90.
  double j = std::fmax(1.0, std::floor((theta - first) / half) + 1.0);
  for (int i = 0; i < kSnapAdjust && j > 1.0 && theta < first + (j - 1.0) * half; ++i) j -= 1.0;
  for (int i = 0; i < kSnapAdjust && !(theta < first + j * half); ++i) j += 1.0;
  // With the same numbers 320 gives j = 8, whose bound is the full turn, so the result is 0 and
  // not 360.
  if (first + j * half >= limit) return first;
  return first + std::floor(j / 2.0) * step;
}

// Angle 0 puts the first corner straight above the centre and the others follow counter-clockwise;
// corners needs room for n points.
int polygon(double cornerRadius, uint16_t n, double angle, const Vector* centre, Vector* corners) {
  if (!centre || !corners || n <= 2) return 0;
  if (!rkgeo::usableRadius(cornerRadius) || !angleInRange(angle)) return 0;
  auto corner = [&](int i) {
    double t = angle + kRkTwoPi * i / n;
    return add(*centre, {-cornerRadius * std::sin(t), cornerRadius * std::cos(t)});
  };
  // Neighbouring corners too close to tell apart are refused before anything is written.
  if (rkgeo::coincide(corner(0), corner(1))) return 0;
  for (int i = 0; i < n; ++i) corners[i] = corner(i);
  return 1;
}

}  // namespace

RK_API void sysFgclcGetIndexPoint(const Vector* base, Vector* point, double start, double step) {
  if (!base || !point || !(step > 0) || !std::isfinite(step) || !std::isfinite(start)) return;
  // A start of 100 degrees with a step of 30 becomes 10; a start below the step, negative ones
  // included, stays as it is.
  double first = start >= step ? std::fmod(start, step) : start;
  Vector east{base->x + 1.0, base->y};
  double theta = tvsVclcAngle3P(base, &east, point);
  double r = snappedAngle(theta, first, step);
  Vector q{base->x + std::cos(r), base->y + std::sin(r)};
  Vector foot;
  // The point moves square onto the line through base at the snapped angle, so its distance from
  // base is not kept.
  tvsVclcPerLin(base, &q, point, &foot);
  *point = foot;
}

RK_API int tvsFgclcBox1(double width, double height, double angle, const Vector* centre, Vector* corners) {
  if (!centre || !corners || !angleInRange(angle)) return 0;
  double c = std::cos(angle), s = std::sin(angle), w = width / 2, h = height / 2;
  const Vector local[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
  for (int i = 0; i < 4; ++i)
    corners[i] = add(*centre, {local[i].x * c - local[i].y * s, local[i].x * s + local[i].y * c});
  return 1;
}

RK_API int tvsFgclcBox2(const Vector* corner1, const Vector* corner2, Vector* corners) {
  if (!corner1 || !corner2 || !corners || rkgeo::coincide(*corner1, *corner2)) return 0;
  // The extremes are taken before any corner is written, so corners may overlap the two input
  // points.
  double x0 = std::fmin(corner1->x, corner2->x), x1 = std::fmax(corner1->x, corner2->x);
  double y0 = std::fmin(corner1->y, corner2->y), y1 = std::fmax(corner1->y, corner2->y);
  corners[0] = {x0, y0};
  corners[1] = {x1, y0};
  corners[2] = {x1, y1};
  corners[3] = {x0, y1};
  return 1;
}

RK_API int tvsFgclcPol1(double radius, uint16_t n, double angle, const Vector* centre, Vector* corners) {
  // Tested ahead of the division, since n = 0 has no pi / n and n = 2 has a cosine of practically
  // zero. The radius here reaches the middle of a side: a square with radius 1 gets a corner
  // radius of about 1.414.
  if (n <= 2) return 0;
  return polygon(radius / std::cos(kRkPi / n), n, angle, centre, corners);
}

RK_API int tvsFgclcPol2(double radius, uint16_t n, double angle, const Vector* centre, Vector* corners) {
  return polygon(radius, n, angle, centre, corners);
}
