// Changing the pattern kind of a stored fill: the kind byte is written and
// the pattern reals are made again for the new kind from the drawing's fill
// defaults (kinds without reals keep none and take the origin as their
// reference point). Relies on the store's take and release rules.
#include "DB/store.h"
#include "RkDB32/default_styles.h"
#include "RkDB32/fill_reset.h"

namespace {

constexpr uint8_t kPatternKinds = 13;
constexpr uint16_t kMostReals = 5;

// The defaults of the kind in the order of its pattern reals.
uint16_t defaultsOf(const DefFill& d, uint8_t kind, double* out) {
  auto copy = [out](const double* v, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) out[i] = v[i];
    return n;
  };
  switch (kind) {
    case 1: return copy(d.single[0], 2);
    case 2: {
      const double* c = d.cross[0];  // angle 1, interval 1, angle 2, interval 2
      const double ordered[] = {c[0], c[2], c[1], c[3]};
      return copy(ordered, 4);
    }
    case 3: return copy(d.dbl, 3);
    case 8: return copy(d.earth, 2);
    case 10: return copy(d.cylinder, 3);
    case 12: return copy(d.stackBrick, 5);
    case 13: return copy(d.runBrick, 5);
    default: return 0;
  }
}

}  // namespace

RK_API int sysDbResetFillData(DbCtrl* db, EntRecord* fill, uint8_t kind) {
  using namespace rkdb;
  if (!db || !fill || kind > kPatternKinds) return 0;
  IntNode* i0 = chainAt(fill->ints, fill->intCount, 0);
  if (!i0) return 0;
  if (rkIntByte(i0, 0) == kind) return 1;
  DefFill defaults{};
  if (!tvsDbGetDefFill(db->id, 0, &defaults)) return 0;
  double values[kMostReals];
  uint16_t n = defaultsOf(defaults, kind, values);
  RealNode* fresh = nullptr;
  if (n && !(fresh = takeNodes(drawingHome(db), db->reals, n))) {
    dbShowOutOfMemory();
    return 0;
  }
  RealNode* r = fresh;
  for (uint16_t i = 0; i < n; ++i, r = r->next) r->value = values[i];
  // The old chain is looked up after the take: a correction may have moved it.
  if (!releaseNow(db->reals, fill->reals, fill->realCount)) return 0;
  commitRun(db->reals, fresh, n);
  fill->reals = fresh;
  fill->realCount = n;
  rkSetIntByte(chainAt(fill->ints, fill->intCount, 0), 0, kind);
  if (kind > 3) {
    if (PointNode* p = chainAt(fill->points, fill->pointCount, 0)) p->x = p->y = 0.0;
  }
  fill->boxValid = 0;
  return 1;
}
