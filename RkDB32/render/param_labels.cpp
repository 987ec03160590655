// The parametric-dimension labels (kinds 44 and 45): drawn as a linear or
// radius dimension of one fixed style through the dimension lines routines,
// the parameter number in front of the text, never on a plot or a print.
// On screen the arrows keep 15 pixels whatever the paper scale; a preview
// bitmap takes the drawing's default terminal and text sizes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/default_styles.h"
#include "RkDB32/dimension_draw.h"
#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkDB32/text_draw.h"
#include "RkEnti32/vector.h"
#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/entity_draw.h"
#include "render/param_labels.h"
#include "render/text_settings.h"

namespace {

constexpr double kZero = 1e-6;
constexpr uint32_t kAllocFlags = 2;
constexpr uint16_t kModeNothing = 2;
constexpr uint16_t kModeCrossOnly = 3;
constexpr uint16_t kModeBothArrows = 1;

// The label's text attributes with the allocated text, freed on every return.
class LabelText {
 public:
  LabelText() = default;
  LabelText(const LabelText&) = delete;
  LabelText& operator=(const LabelText&) = delete;
  ~LabelText() { sysKrnlGlobalFreePtr(attr.text); }
  bool read(EntRecord* ent) { return sysDbGetStrAttr(ent, &attr) != 0; }
  // "#n " in front of the stored text.
  bool number(int32_t n) {
    size_t size = static_cast<size_t>(attr.textLength) + 15;
    auto* text = static_cast<char*>(sysKrnlGlobalAllocPtr(kAllocFlags, size));
    if (!text) return false;
    std::snprintf(text, size, "#%ld %s", static_cast<long>(n), attr.text ? attr.text : "");
    sysKrnlGlobalFreePtr(attr.text);
    attr.text = text;
    attr.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
    return true;
  }
  StrAttr attr{};
};

struct Label {
  Vector p[kRkDimnPoints] = {};
  int32_t number = 0;
  uint16_t mode = 0;
  DimnTermAttr term{};
  DimnTextAttr format{};
  DimnLlinAttr leader{};
  DimnBreakAttr broken{};
  DimnFormAttr form{};
};

bool readInts(EntRecord* ent, Label* l) {
  IntNode* n = dbIntAt(ent, 1);
  IntNode* m = dbIntAt(ent, 2);
  if (!n || !m) return false;
  l->number = static_cast<int32_t>(n->value);
  l->mode = static_cast<uint16_t>(m->value & 0xFFFF);
  return true;
}

// The text reads from left to right along d and stands off the line on the
// side of its upward normal.
void orientText(const Vector& d, StrAttr* text) {
  Vector u = tvsVclcUnitVec(&d);
  if (u.x < 0) u = {-u.x, -u.y};
  if (std::fabs(u.x) < kZero) u = {std::fabs(u.x), std::fabs(u.y)};
  text->direction = u;
  Vector n{-u.y, u.x};
  if (n.y < 0 || (n.x > 0 && std::fabs(n.y) < kZero)) n = {-n.x, -n.y};
  if (std::fabs(n.y) < kZero) {
    text->hOffset = -std::fabs(n.x);
    text->vOffset = 0;
  } else {
    text->hOffset = n.x;
    text->vOffset = n.y;
  }
}

// The arrows' lengths for the device; false when the paper scale cannot be read.
bool sizeFor(DbCtrl* db, Label* l, StrAttr* text) {
  EnvPScale ps{};
  if (!tvsDbGetEnvPScale(db->id, &ps)) return false;
  if (sysVgdiGetDevType() == kVgdiBitmap) {
    double lengths[2] = {l->term.length1, l->term.length2};
    dbSetParamDefaultSizes(db, lengths, text);
    l->term.length1 = lengths[0];
    l->term.length2 = lengths[1];
    return true;
  }
  // A factor of 0 or not a number would make the arrows endless: it counts as 1.
  double f = std::isfinite(ps.factor) && ps.factor != 0 ? ps.factor : 1.0;
  l->term.length1 /= f;
  l->term.length2 /= f;
  return true;
}

void drawText(HWND window, StrAttr* text, const Vector& at) {
  if (sysVgdiGetDevType() == kVgdiBitmap) {
    dbDrawTextString(window, text, &at, 0, 1, 1);
  } else {
    dbDrawTextString(window, text, &at, 0, 0, 0);
  }
}

// Steps 1 to 3 of both labels: the device, the switches, text and integers.
// 1 go on, 0 fail, -1 done (hidden).
int begin(HWND, DbCtrl* db, EntRecord* ent, LabelText* text, Label* l) {
  if (dbOnOutputDevice()) return -1;
  EnvDisplay display{};
  if (!db || !ent || !tvsDbGetEnvDisplay(db->id, &display)) return 0;
  if (!text->read(ent)) return 0;
  if (!readInts(ent, l)) return 0;
  if (l->number != 0 && !dbIsEntityVisible(db, ent, 0)) return -1;
  return 1;
}

}  // namespace

void dbSetParamDimnStyle(uint8_t kind, DimnTermAttr* term, DimnTextAttr* format, DimnLlinAttr* leader,
                         DimnBreakAttr* broken, DimnFormAttr* form) {
  double length = sysVgdiConvLogLength(15, 90);
  *term = {length, length, kind == kEntParaml ? kRkMarkNone : kRkMarkArrow,
           kind == kEntParaml ? kRkMarkArrow : kRkMarkNone};
  *format = {};
  format->format[kRkFormatDecimals] = 6;
  *leader = {0, 0.0, kRkMarkNone};
  *broken = {0.0, 0};
  *form = {0.0, 0.0, 1, 1, 1};
}

void dbSetParamDefaultSizes(DbCtrl* db, double* lengths, StrAttr* text) {
  DefDimension d{};
  DefDimnText t{};
  if (tvsDbGetDefDimension(db->id, &d)) lengths[0] = lengths[1] = d.termLength;
  if (tvsDbGetDefDimnText(db->id, &t)) {
    text->height = t.height;
    text->width = t.width;
  }
}

int dbDrawParaml(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db) return 0;
  rktext::TextDrawingScope scope(db->id);
  LabelText text;
  Label l;
  int r = begin(window, db, ent, &text, &l);
  if (r <= 0) return r < 0 ? 1 : 0;
  Vector P[7];
  for (int k = 1; k <= 6; ++k) {
    if (!dbReadPoint(ent, k, &P[k])) return 0;
  }
  if (l.mode == kModeNothing) return 1;
  if (l.mode == kModeCrossOnly) {
    dbDrawCrossMark(window, &P[1]);
    return 1;
  }
  Vector* p = l.p;
  p[0] = p[6] = P[2];
  p[1] = p[7] = P[3];
  p[2] = p[4] = p[8] = P[4];
  p[3] = p[5] = p[9] = P[5];
  p[10] = P[6];
  dbSetParamDimnStyle(kEntParaml, &l.term, &l.format, &l.leader, &l.broken, &l.form);
  if (l.mode == kModeBothArrows) l.term.mark1 = kRkMarkArrow;
  if (l.number != 0 && !text.number(l.number)) return 0;
  if (dbDragOn()) {
    dbDragDimnPoints(0, p, 13);
    orientText(tvsVclcSubVec(&p[3], &p[2]), &text.attr);
  }
  if (!sizeFor(db, &l, &text.attr)) return 0;
  dbDrawDimlLines(window, kEntParaml, p, &l.term, &l.leader, &l.broken, &l.form, &l.format, &text.attr);
  drawText(window, &text.attr, p[10]);
  if (l.mode == kModeBothArrows) dbDrawCrossMark(window, &P[1]);
  return 1;
}

int dbDrawParamr(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db) return 0;
  rktext::TextDrawingScope scope(db->id);
  LabelText text;
  Label l;
  int r = begin(window, db, ent, &text, &l);
  if (r <= 0) return r < 0 ? 1 : 0;
  Vector* p = l.p;
  for (int k = 1; k <= 3; ++k) {
    if (!dbReadPoint(ent, k, &p[k - 1])) return 0;
  }
  if (l.mode == kModeNothing) return 1;
  dbSetParamDimnStyle(kEntParamr, &l.term, &l.format, &l.leader, &l.broken, &l.form);
  if (l.number != 0 && !text.number(l.number)) return 0;
  if (dbDragOn()) {
    dbDragDimnPoints(10, p, 4);
    orientText(tvsVclcSubVec(&p[1], &p[0]), &text.attr);
  }
  if (!sizeFor(db, &l, &text.attr)) return 0;
  dbDrawDimrLines(window, 10, p, &l.term, &l.leader, &l.broken, &l.form, &l.format, &text.attr);
  drawText(window, &text.attr, p[2]);
  return 1;
}
