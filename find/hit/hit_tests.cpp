// The hit tests of entity find: an entity's cached extent box against a
// point (point and symbol entities only at their own position), inside a
// box, or meeting a box within a tolerance that keeps touching boxes met.
#include <cmath>

#include "RkDB32/extbox.h"
#include "RkFind32/hit_tests.h"
#include "RkKinds.h"

namespace {

constexpr double kPositionTol = 1e-6;  // a point or symbol is found at its own position

}  // namespace

RK_API int sysFindChkPoint(const EntRecord* ent, Vector p) {
  if (!ent) return 0;
  const ExtBox b = ent->box;
  if (ent->kind == kEntPont || ent->kind == kEntSymb) {
    return std::fabs(p.x - b.minX) <= kPositionTol && std::fabs(p.y - b.minY) <= kPositionTol ? 1 : 0;
  }
  return b.minX <= p.x && p.x <= b.maxX && b.minY <= p.y && p.y <= b.maxY ? 1 : 0;
}

RK_API int sysFindChkAreaInclude(const EntRecord* ent, Vector min, Vector max) {
  if (!ent) return 0;
  const ExtBox b = ent->box;
  return min.x <= b.minX && max.x >= b.maxX && min.y <= b.minY && max.y >= b.maxY ? 1 : 0;
}

RK_API int sysFindChkAreaCross(DbCtrl* db, EntRecord* ent, Vector min, Vector max) {
  if (!ent) return 0;
  ExtBox b = ent->box;
  if (!(ent->boxValid & 1) && !sysDbGetEntExtBox(db, &b, ent)) return 0;
  return rkBoxMeetsArea(b, min, max) ? 1 : 0;
}
