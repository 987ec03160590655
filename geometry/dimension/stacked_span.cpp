// The span of a stacked linear dimension (value kind 2): one interval less
// when the span is the level's multiple of the stack head's interval.
// Reads the entity's level and intervals through the database's handles.
#include <cmath>

#include "RkDB32/attributes.h"
#include "RkDB32/dimension_chains.h"
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkHandles.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

constexpr uint16_t kCodeLevel = 116;     // stack level of a dimension
constexpr uint16_t kCodeInterval = 521;  // dimension interval
constexpr uint8_t kNoLevel = 255;

}  // namespace

RK_API void sysFgclcDstdSpan(DrawingId id, EntRecord* ent, double* span, uint8_t level) {
  if (!span) return;
  EntityHndl h{};
  unsigned n = level;
  if (ent) {
    DbCtrl* db = sysDbGetCtrlPtr(id);
    if (!db) return;
    h.db = db;
    h.ent = ent;
    n = tvsEnthGetByte(&h, kCodeLevel);
    double own = 0.0;
    if (n == kNoLevel || n < 2 || !tvsEnthGetReal(&h, kCodeInterval, &own)) return;
  } else if (!tvsEnthGetLast(id, &h)) {
    return;
  }
  if (n == 0) return;  // no level to divide the span by
  EntityHndl top{};
  double interval = 0.0;
  if (!sysEnthGetDstdTop(&h, &top) || !tvsEnthGetReal(&top, kCodeInterval, &interval)) return;
  if (std::fabs(*span / n - interval) < kTol) putReal(span, *span - interval);
}
