// The fill drawer: a fill entity's pattern kind, origin and pattern values
// (as many as the kind has) are gathered from its chains and handed with
// its boundary sub-entities to the hatch engine, in the pen the dispatcher
// chose. A real chain shorter than the kind needs fails the draw.
#include <vector>

#include "RkDB32/hatch.h"
#include "render/entity_draw.h"
#include "render/hatch_core.h"

int dbDrawFill(HWND, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent || db->id == 0 || ent->pointCount < 1 || ent->intCount < 1) return 0;
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  Vector origin{};
  IntNode* i0 = dbIntAt(ent, 0);
  if (!dbReadPoint(ent, 0, &origin) || !i0) return 0;
  uint8_t kind = rkIntByte(i0, 0);
  size_t n = rkhatch::realCount(kind);
  std::vector<double> values(n);
  if (n && !ent->realCount) return 0;
  for (size_t i = 0; i < n; ++i) {
    if (!dbReadReal(ent, static_cast<int>(i), &values[i])) return 0;
  }
  if (!dbInPenPass(ent, 1)) return 1;
  return dbHatchFill(db->id, kind, &origin, ent->subs, ent->subCount, n ? values.data() : nullptr);
}
