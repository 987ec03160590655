// The shelf of a leader text: a leader whose last segment has no length
// gets a horizontal shelf as long as the text's first line is wide.
#include <cmath>
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/extbox.h"
#include "DB/store.h"
#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "RkSys32.h"
#include "RkWin.h"

namespace {

using rkdb::chainAt;

// The bytes of the first line of a text with its line break, or the whole text.
size_t firstLineBytes(const char* text, size_t n, bool* breaks) {
  *breaks = false;
  for (size_t i = 0; i < n;) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1C && i + 1 < n && text[i + 1] == 'n') {
      *breaks = true;
      return i + 2;
    }
    i += (c == 0x1C || IsDBCSLeadByte(c)) && i + 1 < n ? 2 : 1;
  }
  return n;
}

// The length of the shelf for the text of the leader.
double shelfLength(DrawingId id, const StrAttr& s, double factor) {
  size_t n = strnlen(s.text, s.textLength);
  if (n == 0) return 1.0;
  bool breaks = false;
  size_t first = firstLineBytes(s.text, n, &breaks);
  StrAttr line = s;
  line.textLength = static_cast<uint16_t>(first);  // the measurement stops after the first line
  double width = 0.0;
  sysCalcTextVolume(id, nullptr, &width, nullptr, &line, 0, 1, 0);
  if (breaks && width == 0.0) return 1.0;
  if (std::fabs(width) < kRkGeomTol) return static_cast<double>(first) * factor * s.width;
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
