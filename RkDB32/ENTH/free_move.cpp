// The free move export: each point of one entity taken relative to a base
// point, scaled, turned and set relative to a target point. Scales outside
// the supported range and non-finite inputs are refused before any change.
#include <cmath>

#include "ENTH/motion.h"
#include "RkDB32/motion.h"

namespace {

constexpr double kMinMoveScale = 1e-6;
constexpr double kMaxMoveScale = 1e15;

bool finite(const Vector* v) { return v && std::isfinite(v->x) && std::isfinite(v->y); }

}  // namespace

RK_API int tvsEnthMoveFree(const EntityHndl* h, const Vector* base, const Vector* target, double scale,
                           double angle) {
  // Written so that a NaN scale fails the test too.
  if (!(scale >= kMinMoveScale && scale <= kMaxMoveScale)) return 0;
  if (!std::isfinite(angle) || !finite(base) || !finite(target)) return 0;
  rkdb::Motion m{rkdb::MotionKind::kMove, *base, *target};
  m.scale = scale;
  m.angle = angle;
  return rkdb::runMotion(m, h);
}
