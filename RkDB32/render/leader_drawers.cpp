// The drawers of the leader kinds: the leader line (a polyline with an end
// mark at its tip), the leader text (a leader whose underline carries the
// first line of the text, the further lines hanging below it, each
// underlined), the balloon (a circle with a text and a leader to its tip)
// and the marker (a circle with a text). Lines take the pen of the first
// attribute set, texts that of the second. Also the splitter of a leader
// text into its first line and the rest.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/environment.h"
#include "RkDB32/font_type.h"
#include "RkDB32/settings.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "render/dimension_lines.h"
#include "render/entity_draw.h"
#include "render/text_settings.h"

namespace rkannot {

namespace {

constexpr uint32_t kAllocZeroed = 66;
constexpr uint8_t kControl = 0x1C;
constexpr uint8_t kLineBreak = 'n';
constexpr size_t kLtexTextMax = kRkLtexTextSize - 1;
constexpr size_t kLineBufferSize = 255;  // one line of a leader text and its zero
constexpr uint8_t kJustifyLeft = 1;
constexpr uint8_t kJustifyRight = 7;
constexpr int kLeaderPoints = 3;

Vector add(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
Vector mul(double k, const Vector& v) { return {k * v.x, k * v.y}; }
Vector unit(const Vector& v) { return tvsVclcUnitVec(&v); }

// The text attributes of an entity, their text copy freed on leaving.
struct EntityText {
  StrAttr s{};
  bool ok;
  explicit EntityText(EntRecord* e) : ok(sysDbGetStrAttr(e, &s) != 0) {}
  ~EntityText() {
    if (s.text) sysKrnlGlobalFreePtr(s.text);
  }
  EntityText(const EntityText&) = delete;
  EntityText& operator=(const EntityText&) = delete;
};

// A block of the kernel's memory, freed on leaving.
struct Block {
  void* p;
  explicit Block(size_t bytes) : p(sysKrnlGlobalAllocPtr(kAllocZeroed, bytes)) {}
  ~Block() { sysKrnlGlobalFreePtr(p); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
};

bool windowsFont(uint8_t font) {
  char face[kRkPathSize] = {};
  uint8_t type = kRkFontStroke;
  return sysFontGetType(font, face, &type) == font && type == kRkFontWindows;
}

// The absolute paper-scale factor of the window's drawing; false when it cannot be read.
bool readScale(HWND window, DrawingId* id, double* f) {
  EnvPScale scale{};
  *id = drawingOf(window);
  if (!*id || !tvsDbGetEnvPScale(*id, &scale)) return false;
  *f = std::fabs(scale.factor);
  return true;
}

struct TextExtent {
  double H = 0.0;
  double W = 0.0;
};

// A leader text as it is measured: a Windows font on a plot or print
// device at paper scale 1, the sizes then times |f|; the drawing's own
// paper scale is never changed for a measurement.
TextExtent measure(DrawingId id, const StrAttr& text, bool windows, double f) {
  TextExtent e;
  bool unscaled = windows && dbOnOutputDevice();
  sysCalcTextVolume(id, &e.H, &e.W, nullptr, &text, 1, unscaled ? 0 : 1, 0);
  if (unscaled) {
    e.H *= f;
    e.W *= f;
  }
  return e;
}

// Replaces the text copy of the attributes by `text` (a new allocation when its length differs).
bool takeText(StrAttr* s, const char* text) {
  size_t n = std::strlen(text);
  if (!s->text || s->textLength != n + 1) {
    auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(kAllocZeroed, n + 1));
    if (!copy) return false;
    if (s->text) sysKrnlGlobalFreePtr(s->text);
    s->text = copy;
  }
  std::memcpy(s->text, text, n + 1);
  s->textLength = static_cast<uint16_t>(n + 1);
  return true;
}

// The text of the entity's second attribute set, drawn when the filter and the pass take it.
int drawTextPart(HWND window, DbCtrl* db, EntRecord* ent, StrAttr* text, const Vector& at) {
  if (!sysDbCheckBlnk(ent, &db->blank, 2)) return 1;
  if (!dbDragOn() && !dbDrawFramedText(db, ent, text, &at, 0)) return 1;
  dbSetEntPen(db, ent, 2);
  if (dbInPenPass(ent, 2)) dbDrawTextString(window, text, &at, kRkTextPlain, 1, 0);
  return 1;
}

bool linesShown(DbCtrl* db, EntRecord* ent) { return sysDbCheckBlnk(ent, &db->blank, 1) && dbInPenPass(ent, 1); }

void dragPoint(Vector* p) {
  if (dbDragOn()) dbTransformPoint(p);
}

// ---------------------------------------------------------------- leader text
struct LeaderText {
  Vector tip, bend, end;  // points 1 to 3
  double markLength;      // real 7, times |f|
  uint8_t mark;           // integer 1, byte 0
};

bool readLeaderText(EntRecord* ent, double f, LeaderText* l) {
  double r7;
  IntNode* i1 = dbIntAt(ent, 1);
  if (!dbReadPoint(ent, 1, &l->tip) || !dbReadPoint(ent, 2, &l->bend) || !dbReadPoint(ent, 3, &l->end) ||
      !dbReadReal(ent, 7, &r7) || !i1) {
    return false;
  }
  l->markLength = f * r7;
  l->mark = rkIntByte(i1, 0);
  return true;
}

// While dragging: the underline as long as the text, the text justified to
// the side it runs to, turned to read from left to right and lifted by the
// annotation offset.
void dragLeaderText(LeaderText* l, StrAttr* s, double W, double offset, Vector* U) {
  dbTransformPoint(&l->tip);
  dbTransformPoint(&l->bend);
  dbTransformPoint(&l->end);
  *U = add(l->bend, mul(W, unit(sub(l->end, l->bend))));
  Vector run = sub(*U, l->bend);
  bool left = run.x <= -kTol || (std::fabs(run.x) < kTol && run.y < 0);
  s->refPosition = left ? kJustifyRight : kJustifyLeft;
  Vector d = unit(run);
  if (std::fabs(d.x) < kTol) {
    d = {std::fabs(d.x), std::fabs(d.y)};
  } else if (d.x < 0) {
    d = {-d.x, -d.y};
  }
  s->direction = d;
  Vector n = tvsVclcRotVec(kRkHalfPi, &d);
  s->hOffset = n.x * offset;
  s->vOffset = n.y * offset;
}

// The reference point: the bend, moved down the text's normal so that the
// first of n + 1 lines stands on the underline.
Vector textReference(const StrAttr& s, const Vector& bend, uint16_t breaks, double T, bool windows, double f) {
  if (breaks == 0) return bend;
  double n = breaks, ls = f * s.lineSpacing;
  double total = windows ? T : (n + 1) * (s.height + s.lineSpacing) * f - ls;
  double down = n * ls + (total - n * ls) * n / (n + 1);
  Vector normal = tvsVclcRotVec(kRkHalfPi, &s.direction);
  return sub(bend, mul(down, normal));
}

}  // namespace

}  // namespace rkannot

using namespace rkannot;

RK_API uint16_t dbSplitLtexText(const char* text, char* firstLine, char* whole) {
  if (firstLine) firstLine[0] = '\0';
  if (whole) whole[0] = '\0';
  if (!text || !firstLine || !whole) return 0;
  char work[kRkLtexTextSize] = {};
  size_t n = cutBetweenCharacters(text, kLtexTextMax);
  std::memcpy(work, text, n);
  uint16_t breaks = 0;
  size_t i = 0;
  while (i < n) {
    auto c = static_cast<unsigned char>(work[i]);
    size_t unit = (c == kControl || IsDBCSLeadByte(c)) && i + 1 < n ? 2 : 1;
    std::memcpy(whole + i, work + i, unit);
    bool lineBreak = c == kControl && unit == 2 && work[i + 1] == kLineBreak;
    i += unit;
    if (lineBreak && breaks++ == 0) {
      std::memcpy(firstLine, work, i);
      firstLine[i] = '\0';
    }
  }
  whole[n] = '\0';
  return breaks;
}

RK_API int dbDrawLtexUnderlines(DrawingId id, const StrAttr* text, double scale, const Vector* points,
                                uint8_t fontType) {
  if (!text || !points) return 0;
  Block buffer(kLineBufferSize);
  auto* line = static_cast<char*>(buffer.p);
  if (!line) return 0;
  bool windows = fontType == kRkFontWindows;
  double angle = sysVclcCalcAtan(&text->direction);
  const Vector& start = points[0];
  const Vector& base = points[1];
  const char* t = text->text ? text->text : "";
  size_t n = rktext::textBytes(*text);
  double y = start.y;
  size_t i = 0, lineNumber = 0;
  while (i <= n) {
    size_t from = i;
    bool lineBreak = false;
    while (i < n) {
      auto c = static_cast<unsigned char>(t[i]);
      size_t unit = (c == kControl || IsDBCSLeadByte(c)) && i + 1 < n ? 2 : 1;
      if (c == kControl && unit == 2 && t[i + 1] == kLineBreak) {
        lineBreak = true;
        break;
      }
      i += unit;
    }
    size_t bytes = std::min(i - from, kLineBufferSize - 1);
    bool underlined = lineNumber > 0 && (lineBreak || bytes > 0);
    if (underlined) {
      std::memcpy(line, t + from, bytes);
      line[bytes] = '\0';
      StrAttr one = *text;
      one.text = line;
      one.textLength = static_cast<uint16_t>(bytes + 1);
      TextExtent e = measure(id, one, windows, scale);
      y -= windows ? text->lineSpacing * scale + e.H : (text->height + text->lineSpacing) * scale;
      Vector a{start.x, y}, b{start.x + e.W, y};
      Vector ta = tvsVclcTransVec(&a, &base, &base, 1.0, angle), tb = tvsVclcTransVec(&b, &base, &base, 1.0, angle);
      sysVgdiDrawLine(&ta, &tb);
    }
    ++lineNumber;
    if (!lineBreak) break;
    i += 2;
  }
  return 1;
}

RK_API int dbDrawLlin(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  rktext::TextDrawingScope scope(db->id);
  DrawingId id;
  double f;
  IntNode* i0 = dbIntAt(ent, 0);
  double markLength;
  if (!readScale(window, &id, &f)) return 0;
  if (!i0 || !dbReadReal(ent, 0, &markLength)) return 0;
  uint16_t n = rkIntLow(i0);
  if (n > ent->pointCount) return 0;  // a count the chain does not hold is a broken entity
  if (n < 2) return 1;                // no line and no tip to mark
  Block block(sizeof(Vector) * n);
  auto* points = static_cast<Vector*>(block.p);
  if (!points) return 0;
  PointNode* p = ent->points;
  for (uint16_t k = 0; k < n; ++k, p = p->next) {
    if (!p) return 0;
    points[k] = {p->x, p->y};
    dragPoint(&points[k]);
  }
  if (!dbInPenPass(ent, 1)) return 1;
  Emitter out;
  out.polyline(points, n);
  out.mark(points[0], points[1], f * markLength, rkIntByte(i0, 2));
  return 1;
}

RK_API int dbDrawBaln(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!dbIsEntityVisible(db, ent, 1)) return 1;
  rktext::TextDrawingScope scope(db->id);
  DrawingId id;
  double f, diameter, markLength;
  Vector tip, centre;
  IntNode* i1 = dbIntAt(ent, 1);
  if (!readScale(window, &id, &f)) return 0;
  if (!dbReadPoint(ent, 1, &tip) || !dbReadPoint(ent, 2, &centre) || !dbReadReal(ent, 7, &diameter) ||
      !dbReadReal(ent, 8, &markLength) || !i1) {
    return 0;
  }
  EntityText text(ent);
  if (!text.ok) return 0;
  text.s.direction = {1.0, 0.0};  // balloon texts are always horizontal
  dragPoint(&tip);
  dragPoint(&centre);
  double r = f * diameter * 0.5, d = std::hypot(tip.x - centre.x, tip.y - centre.y);
  if (linesShown(db, ent)) {
    Emitter out;
    if (d > r) {
      Vector q = mul(1.0 / d, add(mul(r, tip), mul(d - r, centre)));
      const Vector leader[2] = {tip, q};
      out.polyline(leader, 2);
      out.mark(tip, q, f * markLength, rkIntByte(i1, 0));
    }
    out.circle(centre, r);
  }
  return drawTextPart(window, db, ent, &text.s, centre);
}

RK_API int dbDrawMakr(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!dbIsEntityVisible(db, ent, 1)) return 1;
  rktext::TextDrawingScope scope(db->id);
  DrawingId id;
  double f, diameter;
  Vector centre;
  if (!readScale(window, &id, &f)) return 0;
  if (!dbReadPoint(ent, 1, &centre) || !dbReadReal(ent, 7, &diameter)) return 0;
  EntityText text(ent);
  if (!text.ok) return 0;
  text.s.direction = {1.0, 0.0};
  dragPoint(&centre);
  if (linesShown(db, ent)) Emitter().circle(centre, f * diameter * 0.5);
  return drawTextPart(window, db, ent, &text.s, centre);
}

RK_API int dbDrawLtex(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!dbIsEntityVisible(db, ent, 1)) return 1;
  rktext::TextDrawingScope scope(db->id);
  DrawingId id;
  double f;
  if (!readScale(window, &id, &f)) return 0;
  EnvAnnotate annotate{0, 1.0};
  double offset = tvsDbGetEnvAnnotate(id, &annotate) ? annotate.offset : 1.0;
  LeaderText l;
  if (!readLeaderText(ent, f, &l)) return 0;
  EntityText text(ent);
  if (!text.ok) return 0;
  StrAttr& s = text.s;
  char first[kRkLtexTextSize], whole[kRkLtexTextSize];
  uint16_t breaks = dbSplitLtexText(s.text, first, whole);
  if (!takeText(&s, whole)) return 0;
  bool windows = windowsFont(s.font);
  StrAttr firstLine = s;
  firstLine.text = first;
  firstLine.textLength = static_cast<uint16_t>(std::strlen(first) + 1);
  TextExtent firstExtent = measure(id, firstLine, windows, f);
  TextExtent all = measure(id, s, windows, f);
  double W = all.W;
  Vector U = breaks && firstExtent.W == 0.0 ? l.bend : l.end;
  if (dbDragOn()) dragLeaderText(&l, &s, W, offset, &U);
  if (s.refPosition == kJustifyLeft && breaks) W = firstExtent.W;  // the first line's width, as measured above
  Vector reference = textReference(s, l.bend, breaks, all.H, windows, f);
  if (windows) U = add(l.bend, mul(W, unit(sub(U, l.bend))));
  if (linesShown(db, ent)) {
    Emitter out;
    const Vector leader[kLeaderPoints] = {l.tip, l.bend, U};
    out.polyline(leader, kLeaderPoints);
    out.mark(l.tip, l.bend, l.markLength, l.mark);
    if (breaks) {
      Vector start = l.bend;
      if (s.refPosition == kJustifyRight) start.x -= W;
      const Vector under[2] = {start, l.bend};
      if (!dbDrawLtexUnderlines(id, &s, f, under, windows ? kRkFontWindows : kRkFontStroke)) return 0;
    }
  }
  return drawTextPart(window, db, ent, &s, reference);
}
