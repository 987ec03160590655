// The drag images: one entity drawn by its kind's drawer (which applies the
// drag transform itself while the drag switch is on), in the selection
// colour when it is selected; a text being placed; and a plain text file
// cut into lines (tabs expanded, double-byte characters kept whole) and
// drawn upwards from the placement point.
#include <cmath>
#include <string>

#include "RkDB32/calc.h"
#include "RkDB32/cursors.h"
#include "RkDB32/default_styles.h"
#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/text_draw.h"
#include "RkEnti32/vector.h"
#include "calc/text_lines.h"
#include "render/entity_draw.h"

namespace {

constexpr uint8_t kColourSelected = 25;
constexpr double kHalfPi = 1.5707963267948966;

}  // namespace

RK_API int sysDbDrawFigCursor(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (ent->flags & (kEntFlagSelected | kEntFlagPartSelected)) {
    if (ent->flags & kEntFlagVirtual) dbSetPlainPen(0, kColourSelected, db->environment.clineType);
    else dbSetPlainPen(ent->pen1, kColourSelected, ent->lineType);
  } else {
    dbSetEntPen(db, ent, 1);
  }
  EntityDrawer drawer = dbKindDrawer(ent->kind);
  if (drawer && !drawer(window, db, ent)) return 0;
  return 1;
}

RK_API int sysDbDrawTextCursor(HWND window, StrAttr* attr, const Vector* position, int numberFlag) {
  dbDrawTextString(window, attr, position, numberFlag, 1, 0);
  return 1;
}

RK_API int sysDbDrawTextFileCursor(HWND window, const char* text, const StrAttr* attr, const Vector* position) {
  DrawingId id = tvsDbGetIdFromWnd(window);
  EnvPScale ps{};
  DefText def{};
  if (!id || !attr || !text || !tvsDbGetEnvPScale(id, &ps) || !tvsDbGetDefText(id, &def)) return 0;
  double height = 0, width = 0;
  if (sysCalcFileVolume(id, text, &height, &width) < 0) return 0;
  double pitch = (attr->height + attr->lineSpacing) * ps.factor;
  // A zero pitch would divide by zero: no line then stands above another.
  long n = pitch != 0 && std::isfinite(height / pitch) ? static_cast<long>(height / pitch) : 0;
  Vector origin = position ? *position : Vector{0, 0};
  Vector east{1.0, 0.0};
  Vector along = tvsVclcRotVec(sysVclcCalcAtan(&attr->direction) + kHalfPi, &east);
  rkcalc::TextLines lines(text, def.tab, def.length, rkcalc::EofMark::kEndsLine);
  std::string line;
  for (long k = 1; lines.next(line); ++k) {
    if (rkcalc::isBlankLine(line)) continue;
    StrAttr copy = *attr;
    copy.text = line.data();
    copy.textLength = static_cast<uint16_t>(line.size() + 1);
    double d = static_cast<double>(n - k) * pitch;
    Vector at{origin.x + along.x * d, origin.y + along.y * d};
    dbDrawTextString(window, &copy, &at, 0, 1, 0);
  }
  return 1;
}
