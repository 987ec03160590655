// The whole-dimension passes: the regeneration after a transform, which
// runs the kind's rebuild as a full regeneration (or the radius family's
// text placement), and the move of a leader-placed text by a change of the
// drawing's annotation offset.
#include <cmath>

#include "RkDB32/access.h"
#include "RkDB32/attributes.h"
#include "RkDB32/dimension.h"
#include "RkDB32/dimension_blocks.h"
#include "RkEnti32/vector.h"
#include "dimension/dimension_handlers.h"
#include "dimension/rebuild.h"

using namespace rkdimn;

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr uint16_t kFigureDistanceReal = 7;

bool isSet(const EntityHndl* h) { return h && h->db && h->ent; }

// Hands the entity's stored figure distance back to the rebuild under its own code, so the value
// going in is the one already there. K must be at most 9 or exactly 15, since the last return
// takes whatever the tests leave.
uint16_t regenerate(DbCtrl* db, EntRecord* e, uint8_t K) {
  RealNode* figure = sysDbGetEntReal(e, kFigureDistanceReal);
  if (!figure) return kRebuildFailed;
  double distance = figure->value;
  if (K <= 4 || K == 6) return dimnRebuildDiml(db, e, kCodeFigureDistance, &distance);
  if (K == 5) return dimnRebuildDims(db, e, kCodeFigureDistance, &distance);
  if (K == 7) return dimnRebuildDimo(db, e, kCodeFigureDistance, &distance);
  if (K == 15) return dimnRebuildDimk(db, e, kCodeFigureDistance, &distance);
  return dimnRebuildDima(db, e, kCodeFigureDistance, &distance);  // 8, 9
}

uint16_t replaceRadiusText(DbCtrl* db, EntRecord* e) {
  Work w;
  if (!readWork(db, e, &w)) return kRebuildFailed;
  // readWork has put a free anchor at its standard place and kept its offset in D. The anchor goes
  // back here because dimnPlaceTextDimr measures D again from the points and would otherwise pick
  // up the standard offset.
  keepFreeAnchor(w);
  return dimnPlaceTextDimr(w);
}

}  // namespace

RK_API int tvsEnthResetDimnData(const EntityHndl* h) {
  uint8_t K = 0;
  if (!isSet(h) || !sysEnthGetDimnKind(h, &K) || !valueKindFits(h->ent, K)) return 0;
  uint16_t r = K <= 9 || K == 15 ? regenerate(h->db, h->ent, K) : replaceRadiusText(h->db, h->ent);
  return r == kRebuildDone ? 1 : 0;
}

RK_API int sysEnthResetDimnOffset(const EntityHndl* h, double oldOffset) {
  uint8_t K = 0;
  if (!isSet(h) || !sysEnthGetDimnKind(h, &K)) return 0;
  uint8_t L = tvsEnthGetByte(h, kCodeLeaderMode);
  if (L == kRkAttrByteFailed) return 0;
  if (L <= 1) return 1;
  double A = annotationOffset(h->db->id);
  if (std::fabs(A - oldOffset) < kTol) return 1;
  Vector dir{};
  double v = 0.0, hz = 0.0;
  if (!tvsEnthGetVector(h, 601, &dir) || !tvsEnthGetReal(h, 506, &v) || !tvsEnthGetReal(h, 507, &hz)) return 0;
  Vector unit = tvsVclcUnitVec(&dir);
  Vector n = tvsVclcRotVec(kQuarterTurn, &unit);
  uint8_t anchor = tvsEnthGetByte(h, kCodeFreeAnchor);
  bool free = anchor != 0 && anchor != kRkAttrByteFailed;
  // For text that is not free, a normal pointing down is turned over, and so is a level one
  // pointing to positive x.
  if (!free && (n.y < 0 || (n.x > 0 && std::fabs(n.y) < kTol))) n = {-n.x, -n.y};
  // Takes the old offset out along the normal and puts the new one in. With n = (0, 1), an old
  // offset of 1, a new one of 2.5 and v = 4, v becomes 5.5 and hz stays.
  hz = hz - oldOffset * n.x + A * n.x;
  v = v - oldOffset * n.y + A * n.y;
  return tvsEnthSetReal(h, 506, &v) && tvsEnthSetReal(h, 507, &hz) ? 1 : 0;
}
