// The three mirror exports: about the line through two points, about a
// horizontal and about a vertical line through a base point. Each refuses
// an axis it cannot mirror in and hands the rest to the motion dispatch.
#include <cmath>

#include "ENTH/motion.h"
#include "RkDB32/motion.h"
#include "RkEnti32/vector.h"

namespace {

bool finite(const Vector* v) { return v && std::isfinite(v->x) && std::isfinite(v->y); }

int mirror(rkdb::MotionKind kind, const EntityHndl* h, const Vector* a1, const Vector* a2) {
  rkdb::Motion m{kind, *a1, *a2};
  if (kind == rkdb::MotionKind::kMirrorLine) m.axisAngle = tvsVclcAngle2P(a1, a2);
  return rkdb::runMotion(m, h);
}

}  // namespace

RK_API int tvsEnthMoveMirror(const EntityHndl* h, const Vector* axis1, const Vector* axis2) {
  // Two equal points give no line to mirror in.
  if (!finite(axis1) || !finite(axis2) || sysVclcCheckEquPnt(axis1, axis2)) return 0;
  return mirror(rkdb::MotionKind::kMirrorLine, h, axis1, axis2);
}

RK_API int tvsEnthMoveMiHorz(const EntityHndl* h, const Vector* base) {
  if (!finite(base)) return 0;
  return mirror(rkdb::MotionKind::kMirrorHorz, h, base, base);
}

RK_API int tvsEnthMoveMiVert(const EntityHndl* h, const Vector* base) {
  if (!finite(base)) return 0;
  return mirror(rkdb::MotionKind::kMirrorVert, h, base, base);
}
