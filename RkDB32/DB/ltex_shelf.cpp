// The shelf of a leader text: a leader whose last segment has no length
// gets a horizontal shelf as long as the text's first line is wide.
#include <cmath>
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/extbox.h"
#include "DB/store.h"
#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/dimension_draw.h"
#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "RkSys32.h"

namespace {

using rkdb::chainAt;

// The length of the shelf for the text of the leader: the width of its
// first line (with its break), or of the whole text when it has none.
double shelfLength(DrawingId id, const StrAttr& s, double factor) {
  size_t n = strnlen(s.text, s.textLength);
  if (n == 0) return 1.0;
  char first[kRkLtexTextSize], whole[kRkLtexTextSize];
  bool breaks = dbSplitLtexText(s.text, first, whole) != 0;
  StrAttr line = s;
  if (breaks) {
    line.text = first;
    line.textLength = static_cast<uint16_t>(std::strlen(first) + 1);
  }
  size_t measured = strnlen(line.text, line.textLength);
  double width = 0.0;
  sysCalcTextVolume(id, nullptr, &width, nullptr, &line, 0, 1, 0);
  if (breaks && width == 0.0) return 1.0;
  if (std::fabs(width) < kRkGeomTol) return static_cast<double>(measured) * factor * s.width;
  return width;
}

}  // namespace

RK_API void sysDbSetLtexRefPoint(DrawingId id, EntRecord* e) {
  EnvPScale scale{};
  if (!e || e->kind != kEntLtex || !tvsDbGetEnvPScale(id, &scale)) return;
  PointNode* p1 = chainAt(e->points, e->pointCount, 1);
  PointNode* p2 = chainAt(e->points, e->pointCount, 2);
  PointNode* p3 = chainAt(e->points, e->pointCount, 3);
  if (!p1 || !p2 || !p3) return;
  Vector shelfStart{p2->x, p2->y}, shelfEnd{p3->x, p3->y};
  if (!sysVclcCheckEquPnt(&shelfStart, &shelfEnd)) return;  // only a shelf without length is placed
  StrAttr s{};
  if (!sysDbGetStrAttr(e, &s)) return;
  double length = shelfLength(id, s, scale.factor);
  sysKrnlGlobalFreePtr(s.text);
  p3->x = p2->x + length;  // the shelf runs along (1, 0)
  p3->y = p2->y;
}
