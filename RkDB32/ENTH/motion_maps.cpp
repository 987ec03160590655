// What a motion does to one point, one free vector, one axis angle and one
// text direction: the geometry kernel's mirrors and transform, and the two
// text rules (plain: the mirror image reversed, or simply turned; readable:
// reduced so that the text reads from left to right or upward).
#include <cmath>

#include "ENTH/motion.h"
#include "RkEnti32/vector.h"
#include "RkLimits.h"

namespace rkdb {

namespace {

// Above this magnitude an angle is first reduced by a remainder, so that
// the whole-turn loops below stay short for any finite value.
constexpr double kAngleLoopLimit = 1024.0;
// The readable rule's upper end: a full turn less a hair.
constexpr double kReadableFullTurn = 6.283185307178586;
// Below this a turn angle or a direction angle counts as none.
constexpr double kNoTurn = kRkGeomTol;

Vector turn(const Vector& v, double by) { return tvsVclcRotVec(by, &v); }

double preReduced(double v) { return std::fabs(v) > kAngleLoopLimit ? std::fmod(v, kRkTwoPi) : v; }

// The start of the readable rule: where the direction would point after
// the motion, before the reduction.
double readableStart(const Motion& m, double theta) {
  switch (m.kind) {
    case MotionKind::kMirrorLine: return 2.0 * m.axisAngle - theta - kRkPi;
    case MotionKind::kMirrorHorz: return kRkPi - theta;
    case MotionKind::kMirrorVert: return kRkTwoPi - theta;
    case MotionKind::kMove: break;
  }
  return theta + m.angle;
}

}  // namespace

double wrapAngle(double value, double bound) {
  if (!std::isfinite(value)) return value;
  value = preReduced(value);
  while (value < -bound) value += kRkTwoPi;
  while (value > bound) value -= kRkTwoPi;
  return value;
}

double readableAngle(double b) {
  if (!std::isfinite(b)) return b;
  b = preReduced(b);
  while (b < 0.0) b += kRkTwoPi;
  while (b > kReadableFullTurn) b -= kRkTwoPi;
  if (b > kRkThreeHalfPi) b -= kRkTwoPi;
  if (b > kRkHalfPi) b -= kRkPi;
  return b;
}

Vector movePoint(const Motion& m, const Vector& p) {
  switch (m.kind) {
    case MotionKind::kMirrorLine: return tvsVclcMirrorVec(&p, &m.a1, &m.a2);
    case MotionKind::kMirrorHorz: return tvsVclcMiHorzVec(&p, &m.a1);
    case MotionKind::kMirrorVert: return tvsVclcMiVertVec(&p, &m.a1);
    case MotionKind::kMove: break;
  }
  return tvsVclcTransVec(&p, &m.a1, &m.a2, m.scale, m.angle);
}

Vector moveVector(const Motion& m, const Vector& v) {
  static constexpr Vector kOrigin{0.0, 0.0};
  switch (m.kind) {
    case MotionKind::kMirrorLine: {
      Vector d = tvsVclcSubVec(&m.a2, &m.a1);
      return tvsVclcMirrorVec(&v, &kOrigin, &d);
    }
    case MotionKind::kMirrorHorz: return tvsVclcMiHorzVec(&v, &kOrigin);
    case MotionKind::kMirrorVert: return tvsVclcMiVertVec(&v, &kOrigin);
    case MotionKind::kMove: break;
  }
  return turn(v, m.angle);
}

double movedAxisAngle(const Motion& m, double theta) {
  double v = theta + m.angle;
  switch (m.kind) {
    case MotionKind::kMirrorLine: v = 2.0 * m.axisAngle - theta + kRkPi; break;
    case MotionKind::kMirrorHorz: v = kRkPi - theta; break;
    case MotionKind::kMirrorVert: v = kRkTwoPi - theta; break;
    case MotionKind::kMove: break;
  }
  return wrapAngle(v, kRkTwoPi);
}

Vector plainDirection(const Motion& m, const Vector& dir) {
  double theta = sysVclcCalcAtan(&dir);
  switch (m.kind) {
    case MotionKind::kMirrorLine: return turn(dir, 2.0 * m.axisAngle - 2.0 * theta - kRkPi);
    case MotionKind::kMirrorHorz: return turn(dir, kRkPi - 2.0 * theta);
    case MotionKind::kMirrorVert: return std::fabs(theta) < kNoTurn ? dir : turn(dir, kRkTwoPi - 2.0 * theta);
    case MotionKind::kMove: break;
  }
  return std::fabs(m.angle) >= kNoTurn ? turn(dir, m.angle) : dir;
}

Vector readableDirection(const Motion& m, const Vector& dir) {
  double theta = sysVclcCalcAtan(&dir);
  if (m.kind == MotionKind::kMirrorVert && std::fabs(theta) < kNoTurn) return dir;
  return turn(dir, readableAngle(readableStart(m, theta)) - theta);
}

}  // namespace rkdb
